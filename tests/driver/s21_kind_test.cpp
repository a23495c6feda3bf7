// The transmission and notch kinds in the run loop that every kind shares:
// files asked for, records handed on, the report file kept whole per file.

#include "driver/s21_kind.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "driver/divori.h"
#include "s21/s21_record.h"
#include "support/scripted_platform.h"
#include "text/fatal_error.h"

namespace velor {
namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& name) {
  return std::string(VELOR_FIXTURES) + "/s21/" + name;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps the records; throws on the record numbered `fail_at` (0: never).
class Records final : public ResultsObserver {
 public:
  explicit Records(int fail_at = 0) : fail_at_(fail_at) {}
  void PortAnalysed(const PortRecord&, const TraceSource&) override {}
  void AveragesFormed(const AveragesRecord&) override {}
  void S21Analysed(const S21Record& record, const TraceSource& trace) override {
    if (static_cast<int>(records.size()) + 1 == fail_at_) {
      throw FatalError("Cannot write the results file r.csv: No space left on device");
    }
    records.push_back(record);
    points.push_back(trace().frequency.size());
  }
  std::vector<S21Record> records;
  std::vector<std::size_t> points;

 private:
  int fail_at_;
};

class S21KindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("velor-s21-kind-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    state_ = std::make_unique<ProgramState>();
    state_->resonator.kind = ResonanceKind::kNotch;
    state_->resonator.report_file = (dir_ / "OUT.DAT").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::unique_ptr<ProgramState> state_;
};

// The run asks for S21 files; a file it cannot read is named in the text
// window and read again from the next choice (Retry); it stops at No. Each
// fitted file gets the next plot window, its record and its block in the
// report, in CR LF.
TEST_F(S21KindTest, AsksForFilesAndReportsEachFitted) {
  testing::ScriptedPlatform platform;
  platform.file_answers = {Fixture("notch.txt"), Fixture("missing.txt"), Fixture("notch.txt")};
  platform.message_box_answers = {platform::kYes, platform::kRetry, platform::kNo};
  Records records;
  state_->results_observer = &records;
  const RunEnd end = DIVORI(*state_, platform, 10);
  EXPECT_FALSE(end.refusal);
  ASSERT_EQ(platform.file_requests.size(), 3u);
  EXPECT_EQ(platform.file_requests[0].filter_pattern, "*.s2p *.txt *.dat *.csv");
  EXPECT_EQ(platform.file_requests[1].proposed_name, Fixture("notch.txt"));
  // The file that could not be read has its record too, without a fit.
  ASSERT_EQ(records.records.size(), 3u);
  EXPECT_EQ(records.records[0].data_set, 1);
  EXPECT_EQ(records.records[1].data_set, 2);
  EXPECT_FALSE(records.records[1].fit);
  EXPECT_EQ(records.records[1].file, Fixture("missing.txt"));
  EXPECT_EQ(records.records[1].fit_failure.rfind("THE FILE COULD NOT BE READ", 0), 0u);
  EXPECT_NE(records.records[1].fit_failure.find("cannot open"), std::string::npos)
      << records.records[1].fit_failure;
  EXPECT_EQ(records.records[2].data_set, 2);
  EXPECT_EQ(records.records[0].plot_number, 10);
  EXPECT_EQ(records.records[2].plot_number, 11);
  EXPECT_EQ(records.points[0], 201u);
  bool named_missing = false;
  for (const std::string& line : platform.text_lines) {
    named_missing = named_missing || line.find("missing.txt") != std::string::npos;
  }
  EXPECT_TRUE(named_missing);

  const std::string report = ReadAll(dir_ / "OUT.DAT");
  std::size_t blocks = 0;
  for (std::size_t at = report.find("NOTCH RESONATOR"); at != std::string::npos;
       at = report.find("NOTCH RESONATOR", at + 1)) {
    ++blocks;
  }
  EXPECT_EQ(blocks, 2u);
  EXPECT_NE(report.find("Qc_abs"), std::string::npos);
  EXPECT_EQ(report.find("missing.txt"), std::string::npos);
  // Every line ends in CR LF.
  for (std::size_t at = report.find('\n'); at != std::string::npos;
       at = report.find('\n', at + 1)) {
    ASSERT_TRUE(at > 0 && report[at - 1] == '\r') << "a line without CR at byte " << at;
  }
}

// Giving up on a file the reader refused ends the run at it, as for the
// classic kind; the files finished before keep their records.
TEST_F(S21KindTest, GivingUpOnARefusedFileEndsTheRun) {
  testing::ScriptedPlatform platform;
  platform.file_answers = {Fixture("notch.txt"), Fixture("missing.txt")};
  platform.message_box_answers = {platform::kYes, platform::kAbort};
  Records records;
  state_->results_observer = &records;
  const RunEnd end = DIVORI(*state_, platform);
  ASSERT_TRUE(end.refusal);
  EXPECT_EQ(end.refusal->path, Fixture("missing.txt"));
  ASSERT_EQ(records.records.size(), 2u);
  EXPECT_TRUE(records.records[0].fit);
  EXPECT_FALSE(records.records[1].fit);
}

// A run stopped part-way keeps the reports of the files finished and drops
// the part of the file it stopped at; a run that finished nothing leaves no
// report behind.
TEST_F(S21KindTest, AStoppedRunKeepsOnlyTheFilesFinished) {
  testing::ScriptedPlatform platform;
  platform.file_answers = {Fixture("notch.txt"), Fixture("notch.txt")};
  platform.message_box_answers = {platform::kYes};
  Records fails_second(2);
  state_->results_observer = &fails_second;
  EXPECT_THROW(DIVORI(*state_, platform), FatalError);
  const std::string whole = ReadAll(dir_ / "OUT.DAT");
  EXPECT_EQ(whole.find("NOTCH RESONATOR"), whole.rfind("NOTCH RESONATOR"));
  EXPECT_NE(whole.find("NOTCH RESONATOR"), std::string::npos);

  fs::remove(dir_ / "OUT.DAT");
  platform.file_answers = {Fixture("notch.txt")};
  Records fails_first(1);
  state_->results_observer = &fails_first;
  EXPECT_THROW(DIVORI(*state_, platform), FatalError);
  EXPECT_FALSE(fs::exists(dir_ / "OUT.DAT"));
}

// A blank report name is asked of the user; refusing ends the run before
// any file is read.
TEST_F(S21KindTest, ABlankReportNameIsAskedFor) {
  testing::ScriptedPlatform platform;
  state_->resonator.report_file = " ";
  platform.report_file_answers = {(dir_ / "asked.dat").string()};
  platform.file_answers = {Fixture("notch.txt")};
  platform.message_box_answers = {platform::kNo};
  DIVORI(*state_, platform);
  EXPECT_NE(ReadAll(dir_ / "asked.dat").find("NOTCH RESONATOR"), std::string::npos);
  platform.report_file_answers = {std::nullopt};
  platform.file_answers = {Fixture("notch.txt")};
  EXPECT_THROW(DIVORI(*state_, platform), FatalError);
}

}  // namespace
}  // namespace velor
