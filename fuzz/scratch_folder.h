#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace velor::fuzz {

// A folder of files that a fuzz target rewrites with every input, for code
// that reads files by path, named after the process so that parallel
// fuzzers never share it. It lies under VELOR_FUZZ_SCRATCH when that is set,
// else in memory (/dev/shm) where the system offers that, else under the
// temporary folder: on a disk, rewriting a file thousands of times a second
// waits for the disk. libFuzzer often ends without running destructors, so
// whoever runs the fuzzer removes the folder: scripts/fuzz points
// VELOR_FUZZ_SCRATCH at a folder of its own and removes it afterwards.
class ScratchFolder {
 public:
  ScratchFolder() : folder_(Base() / ("velor-fuzz-" + std::to_string(::getpid()))) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) Die("cannot create " + folder_.string() + ": " + error.message());
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // Replaces the contents of the file `name` with the bytes; returns its path.
  std::string Write(const std::string& name, const std::uint8_t* data, std::size_t size) const {
    const std::string path = Path(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) Die("cannot write " + path);
    return path;
  }

 private:
  static std::filesystem::path Base() {
    if (const char* chosen = std::getenv("VELOR_FUZZ_SCRATCH"); chosen && *chosen) return chosen;
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0) {
      return "/dev/shm";
    }
    return std::filesystem::temp_directory_path();
  }

  [[noreturn]] static void Die(const std::string& message) {
    std::fprintf(stderr, "fuzz harness: %s\n", message.c_str());
    std::abort();
  }

  std::filesystem::path folder_;
};

}  // namespace velor::fuzz
