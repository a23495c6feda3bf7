#pragma once

// What the reader's tests share: a fresh program state, the scripted
// platform, scripted answers to the reader's refusals, the fixture files and
// a temporary folder for files made on the spot.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/program_state.h"
#include "input/reader.h"
#include "support/scripted_platform.h"

namespace velor::testing {

inline constexpr AfterRefusal kGiveUp = AfterRefusal::kGiveUp;
inline constexpr AfterRefusal kReadAgain = AfterRefusal::kReadAgain;

class ReaderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!temp_dir_.empty()) std::filesystem::remove_all(temp_dir_);
  }

  static std::string Fixture(std::string_view name) {
    return std::string(VELOR_FIXTURES) + "/input/" + std::string(name);
  }

  // A file made for this test only, in a folder of its own; `name` may hold
  // sub-folders.
  std::string MakeFile(const std::string& name, std::string_view content) {
    if (temp_dir_.empty()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      temp_dir_ = std::filesystem::temp_directory_path() /
                  ("velor_input_" + std::string(info->test_suite_name()) + "_" + info->name());
      std::filesystem::remove_all(temp_dir_);
    }
    const std::filesystem::path path = temp_dir_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  // Runs one load with the input type, the port count, the file dialog's
  // answers (nullopt: cancel) and the answers to the refusals, in order.
  // `refusals` then holds the files refused in this load, `outcome` how it
  // ended.
  void Load(int input_type, bool two_port, std::initializer_list<std::optional<std::string>> files,
            std::initializer_list<AfterRefusal> answers = {}) {
    state->settings.INPUTTYPE = input_type;
    state->settings.TWOPORT = two_port;
    state->settings.ONEPORT = !two_port;
    platform.file_answers.assign(files.begin(), files.end());
    refusal_answers.assign(answers.begin(), answers.end());
    LoadScripted();
    EXPECT_TRUE(platform.file_answers.empty()) << "file dialogs not shown";
    EXPECT_TRUE(refusal_answers.empty()) << "fewer refusals than answers";
  }

  // Runs one load with the settings, scripts and answers as they are.
  void LoadScripted() {
    refusals.clear();
    const RefusalQuestion ask = [this](const FileRefusal& refusal) {
      refusals.push_back(refusal);
      if (refusal_answers.empty()) {
        ADD_FAILURE() << "unexpected refusal: " << refusal.Message();
        return kGiveUp;
      }
      const AfterRefusal answer = refusal_answers.front();
      refusal_answers.pop_front();
      return answer;
    };
    outcome = LOAD(state->settings, state->measurement, state->reader, state->file, platform, ask);
  }

  const MeasurementSet& Port(int iport) const { return state->measurement.PORTDATA[iport]; }
  bool Cancelled() const { return !outcome.read(); }

  // The file-name echo: one 84-character text split at 79 columns.
  static std::vector<std::string> FileNameEcho(int iport, std::string_view path) {
    const std::string line =
        " INPUT PORT " + std::to_string(iport) + " FILE NAME= " + FixedText<60>(path).str();
    // append(), not " " + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on the latter.
    return {" ", line.substr(0, 79), std::string(" ").append(line, 79)};
  }

  std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
  // The reader shows no message box of its own: none is scripted.
  ScriptedPlatform platform;
  std::deque<AfterRefusal> refusal_answers;
  std::vector<FileRefusal> refusals;
  LoadOutcome outcome;

 private:
  std::filesystem::path temp_dir_;
};

}  // namespace velor::testing
