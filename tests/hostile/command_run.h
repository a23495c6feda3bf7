/*
 * Wraps each test in a fresh folder: SetUp empties and enters it, the helpers write and read files
 * there, and TearDown returns to the old folder and deletes it.
 */
#pragma once

// Runs the velor command in-process, in a scratch folder of its own that
// becomes the current folder (the report file name is relative, like the
// setup dialog's default).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/command_run.h"

namespace velor::testing {

class ScratchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name keep the folders of different tests apart, so tests running side by side
    // do not clear each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("velor-hostile-" + std::string(info->test_suite_name()) + "-" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_dir_);
    std::error_code ignored;
    // Gives back owner rights that a test may have taken from the folder, which could block its
    // removal.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }

  // An absolute name replaces dir_ under the / operator, so a result of Path can be passed to
  // Write or Read.
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // A file that cannot be opened reads as an empty string.
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static CommandResult RunVelor(const std::vector<std::string>& args) { return RunCommand(args); }

  std::filesystem::path dir_;
  std::filesystem::path old_dir_;
};

}  // namespace velor::testing
