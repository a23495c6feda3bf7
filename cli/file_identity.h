#pragma once

#include <sys/types.h>

#include <filesystem>
#include <system_error>

namespace velor::platform::headless {

// A path made absolute as the system will resolve it: the current folder in
// front of a relative path, "." and empty components dropped, ".." kept. A
// ".." after a symbolic link leads where the link's target says, not where
// the text suggests, so it is never folded by hand.
std::filesystem::path SystemAbsolutePath(const std::filesystem::path& path, std::error_code& ec);

// Where a name or an open descriptor leads once the system has followed the
// links: a regular file (device and inode), something else (a device, a
// pipe, a folder), or nothing yet (then the resolved path it would have).
struct FilePlace {
  enum class Kind { kMissing, kRegular, kOther };
  Kind kind = Kind::kOther;
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;    // the file's type bits, for a file that exists
  dev_t special = 0;  // the device a device file stands for
  std::filesystem::path resolved;
};

FilePlace PlaceOfPath(const std::filesystem::path& path);
FilePlace PlaceOfDescriptor(int fd);

}  // namespace velor::platform::headless
