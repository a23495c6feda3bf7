// The results file: each record pushed to the file as it comes, a JSON array
// whole after every record, and write failures that stop the run.

#include "results/results_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "text/fatal_error.h"

namespace velor::results {
namespace {

namespace fs = std::filesystem;

class ResultsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("velor-results-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static PortRecord Port(int data_set, int port) {
    PortRecord r;
    r.data_set = data_set;
    r.port = port;
    r.result.QL = 1000.0F + static_cast<float>(port);
    return r;
  }
  fs::path dir_;
};

TEST_F(ResultsFileTest, AJsonArrayIsWholeAfterEveryRecord) {
  std::string error;
  auto file = ResultsFile::Create(Path("r.json"), ResultsFormat::kJson, error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(nlohmann::json::parse(Read(Path("r.json"))), nlohmann::json::array());
  file->PortAnalysed(Port(1, 1));
  EXPECT_EQ(nlohmann::json::parse(Read(Path("r.json"))).size(), 1U);
  file->PortAnalysed(Port(1, 2));
  file->AveragesFormed(AveragesRecord{});
  // Not closed: a run stopped here leaves a whole array.
  const nlohmann::json records = nlohmann::json::parse(Read(Path("r.json")));
  ASSERT_EQ(records.size(), 3U);
  EXPECT_EQ(records[1]["QL"], 1002.0);
  EXPECT_EQ(records[2]["record"], "averages");
  file->Close();
  EXPECT_EQ(nlohmann::json::parse(Read(Path("r.json"))), records);
}

TEST_F(ResultsFileTest, CsvAndJsonLinesGrowByOneLinePerRecord) {
  std::string error;
  auto csv = ResultsFile::Create(Path("r.csv"), ResultsFormat::kCsv, error);
  auto lines = ResultsFile::Create(Path("r.jsonl"), ResultsFormat::kJsonLines, error);
  ASSERT_TRUE(csv && lines) << error;
  EXPECT_EQ(Read(Path("r.csv")).find("record,data_set,"), 0U);
  EXPECT_EQ(Read(Path("r.jsonl")), "");
  csv->PortAnalysed(Port(1, 1));
  lines->PortAnalysed(Port(1, 1));
  const std::string csv_text = Read(Path("r.csv"));
  EXPECT_EQ(csv_text.substr(csv_text.find("\r\n") + 2, 9), "port,1,1,");
  EXPECT_EQ(csv_text.back(), '\n');
  const std::string jsonl = Read(Path("r.jsonl"));
  EXPECT_EQ(jsonl.back(), '\n');
  EXPECT_EQ(nlohmann::json::parse(jsonl)["QL"], 1001.0);
}

TEST_F(ResultsFileTest, AFileThatCannotBeMadeOrWrittenSaysSo) {
  std::string error;
  EXPECT_FALSE(ResultsFile::Create(Path("no/such/folder/r.csv"), ResultsFormat::kCsv, error));
  EXPECT_NE(error.find("cannot create the results file " + Path("no/such/folder/r.csv") + ": "),
            std::string::npos);
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  auto full = ResultsFile::Create("/dev/full", ResultsFormat::kJsonLines, error);
  ASSERT_TRUE(full) << error;
  try {
    full->PortAnalysed(Port(1, 1));
    ADD_FAILURE() << "a write to a full device went unnoticed";
  } catch (const FatalError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot write the results file /dev/full: No space left on device");
  }
}

}  // namespace
}  // namespace velor::results
