// The run of the S21 kinds that the command and the desktop share: files
// asked for, records handed on, the report file kept whole per file.

#include "driver/s21_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
  void PortAnalysed(const PortRecord&) override {}
  void AveragesFormed(const AveragesRecord&) override {}
  void S21Analysed(const S21Record& record, const S21SweepSpans& sweep) override {
    if (static_cast<int>(records.size()) + 1 == fail_at_) {
      throw FatalError("Cannot write the results file r.csv: No space left on device");
    }
    records.push_back(record);
    points.push_back(sweep.f.size());
  }
  std::vector<S21Record> records;
  std::vector<std::size_t> points;

 private:
  int fail_at_;
};

class S21RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("velor-s21-run-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  S21RunSettings Settings(bool report) const {
    S21RunSettings settings;
    settings.kind = ResonanceKind::kNotch;
    settings.report = report;
    settings.report_file = (dir_ / "OUT.DAT").string();
    settings.first_plot = 10;
    return settings;
  }

  fs::path dir_;
};

// The interactive run asks for S21 files, names a file it cannot read in the
// text window and goes on, and stops at No; each fitted file gets the next
// plot window, its record and its block in the report, in CR LF.
TEST_F(S21RunTest, AsksForFilesAndReportsEachFitted) {
  testing::ScriptedPlatform platform;
  platform.file_answers = {Fixture("notch.txt"), Fixture("missing.txt"), Fixture("notch.txt")};
  platform.message_box_answers = {platform::kYes, platform::kYes, platform::kNo};
  Records records;
  {
    S21Run run(Settings(true), platform, &records);
    RunS21Files(run, platform);
    EXPECT_EQ(run.last_plot(), 11);
    run.Finish();
  }
  ASSERT_EQ(platform.file_requests.size(), 3u);
  EXPECT_EQ(platform.file_requests[0].filter_pattern, "*.s2p *.txt *.dat *.csv");
  EXPECT_TRUE(platform.file_requests[0].file_must_exist);
  EXPECT_EQ(platform.file_requests[1].proposed_name, Fixture("notch.txt"));
  ASSERT_EQ(records.records.size(), 2u);
  EXPECT_EQ(records.records[0].data_set, 1);
  EXPECT_EQ(records.records[1].data_set, 3);
  EXPECT_EQ(records.records[0].plot_number, 10);
  EXPECT_EQ(records.records[1].plot_number, 11);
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

// A run stopped part-way keeps the reports of the files finished and drops
// the part of the file it stopped at; a run that finished nothing leaves no
// report behind.
TEST_F(S21RunTest, AStoppedRunKeepsOnlyTheFilesFinished) {
  testing::ScriptedPlatform platform;
  Records fails_second(2);
  {
    S21Run run(Settings(true), platform, &fails_second);
    run.AnalyseFile(Fixture("notch.txt"));
    const std::string whole = ReadAll(dir_ / "OUT.DAT");
    EXPECT_NE(whole.find("NOTCH RESONATOR"), std::string::npos);
    EXPECT_THROW(run.AnalyseFile(Fixture("notch.txt")), FatalError);
    EXPECT_EQ(ReadAll(dir_ / "OUT.DAT"), whole);
  }
  Records fails_first(1);
  {
    S21Run run(Settings(true), platform, &fails_first);
    EXPECT_THROW(run.AnalyseFile(Fixture("notch.txt")), FatalError);
  }
  EXPECT_FALSE(fs::exists(dir_ / "OUT.DAT"));
}

// A blank report name is asked of the user; refusing ends the run before
// any file is read.
TEST_F(S21RunTest, ABlankReportNameIsAskedFor) {
  testing::ScriptedPlatform platform;
  S21RunSettings settings = Settings(true);
  settings.report_file.clear();
  platform.report_file_answers = {(dir_ / "asked.dat").string()};
  {
    S21Run run(settings, platform, nullptr);
    run.AnalyseFile(Fixture("notch.txt"));
    run.Finish();
  }
  EXPECT_NE(ReadAll(dir_ / "asked.dat").find("NOTCH RESONATOR"), std::string::npos);
  platform.report_file_answers = {std::nullopt};
  EXPECT_THROW({ S21Run refused(settings, platform, nullptr); }, FatalError);
}

}  // namespace
}  // namespace velor
