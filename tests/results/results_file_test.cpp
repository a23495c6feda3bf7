// The results file: each record pushed to the file as it comes, a JSON array
// whole after every record, and write failures that stop the run.

#include "results/results_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>

#include "text/fatal_error.h"

namespace velor::results {
namespace {

// The file made, or a failure naming why not.
std::unique_ptr<ResultsFile> Made(Outcome<std::unique_ptr<ResultsFile>> made) {
  if (!made) {
    ADD_FAILURE() << made.refusal().reason;
    return nullptr;
  }
  return std::move(*made);
}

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
  auto file = Made(ResultsFile::Create(Path("r.json"), ResultsFormat::kJson));
  ASSERT_TRUE(file);
  EXPECT_EQ(nlohmann::json::parse(Read(Path("r.json"))), nlohmann::json::array());
  file->PortAnalysed(Port(1, 1), {});
  EXPECT_EQ(nlohmann::json::parse(Read(Path("r.json"))).size(), 1U);
  file->PortAnalysed(Port(1, 2), {});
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
  auto csv = Made(ResultsFile::Create(Path("r.csv"), ResultsFormat::kCsv));
  auto lines = Made(ResultsFile::Create(Path("r.jsonl"), ResultsFormat::kJsonLines));
  ASSERT_TRUE(csv && lines);
  EXPECT_EQ(Read(Path("r.csv")).find("record,data_set,"), 0U);
  EXPECT_EQ(Read(Path("r.jsonl")), "");
  csv->PortAnalysed(Port(1, 1), {});
  lines->PortAnalysed(Port(1, 1), {});
  const std::string csv_text = Read(Path("r.csv"));
  EXPECT_EQ(csv_text.substr(csv_text.find("\r\n") + 2, 9), "port,1,1,");
  EXPECT_EQ(csv_text.back(), '\n');
  const std::string jsonl = Read(Path("r.jsonl"));
  EXPECT_EQ(jsonl.back(), '\n');
  EXPECT_EQ(nlohmann::json::parse(jsonl)["QL"], 1001.0);
}

TEST_F(ResultsFileTest, AFileThatCannotBeMadeOrWrittenSaysSo) {
  const auto refused = ResultsFile::Create(Path("no/such/folder/r.csv"), ResultsFormat::kCsv);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.refusal().reason.find("cannot create the results file " +
                                          Path("no/such/folder/r.csv") + ": "),
            std::string::npos);
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  auto full = Made(ResultsFile::Create("/dev/full", ResultsFormat::kJsonLines));
  ASSERT_TRUE(full);
  try {
    full->PortAnalysed(Port(1, 1), {});
    ADD_FAILURE() << "a write to a full device went unnoticed";
  } catch (const FatalError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot write the results file /dev/full: No space left on device");
  }
}

// A write that falls short (here the file size limit, as a full disk would)
// leaves the file as it was after the last whole record, in every form, and
// stops the run.
TEST_F(ResultsFileTest, AShortWriteCutsTheFileBackToTheLastWholeRecord) {
  struct Case {
    const char* name;
    ResultsFormat format;
  };
  const Case cases[] = {{"r.csv", ResultsFormat::kCsv},
                        {"r.json", ResultsFormat::kJson},
                        {"r.jsonl", ResultsFormat::kJsonLines}};
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = Made(ResultsFile::Create(Path(c.name), c.format));
    ASSERT_TRUE(file);
    file->PortAnalysed(Port(1, 1), {});
    const std::string one = Read(Path(c.name));
    // Room for a part of the next record only.
    struct rlimit limit = old_limit;
    limit.rlim_cur = one.size() + 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::string stop;
    try {
      file->PortAnalysed(Port(1, 2), {});
    } catch (const FatalError& e) {
      stop = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    EXPECT_EQ(stop, "cannot write the results file " + Path(c.name) + ": File too large");
    EXPECT_EQ(Read(Path(c.name)), one);
    file.reset();
    EXPECT_EQ(Read(Path(c.name)), one);
  }
  ::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(nlohmann::json::parse(Read(Path("r.json"))).size(), 1U);
}

// Each record goes to the file in one write, the array's end with it: a
// run killed between two records leaves a whole array, however long the
// record (here a long folder path).
TEST_F(ResultsFileTest, ALongRecordIsWrittenWhole) {
  auto file = Made(ResultsFile::Create(Path("r.json"), ResultsFormat::kJson));
  ASSERT_TRUE(file);
  PortRecord long_one = Port(1, 1);
  long_one.file = "/" + std::string(100000, 'd') + "/a.s1p";
  file->PortAnalysed(long_one, {});
  const nlohmann::json records = nlohmann::json::parse(Read(Path("r.json")));
  EXPECT_EQ(records.at(0)["file"], long_one.file);
}

TEST_F(ResultsFileTest, AFileRemovedDuringTheRunStopsIt) {
  auto file = Made(ResultsFile::Create(Path("r.csv"), ResultsFormat::kCsv));
  ASSERT_TRUE(file);
  fs::remove(Path("r.csv"));
  try {
    file->PortAnalysed(Port(1, 1), {});
    ADD_FAILURE() << "a record written into a removed file went unnoticed";
  } catch (const FatalError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write the results file " + Path("r.csv") +
                                         ": the file was removed during the run");
  }
}

// Another run's results, or its report, are locked: this run is refused and
// the file keeps every byte.
TEST_F(ResultsFileTest, AFileAnotherRunHoldsIsLeftWhole) {
  std::ofstream(Path("r.csv"), std::ios::binary) << "the other run's rows\r\n";
  const int fd = ::open(Path("r.csv").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  const auto refused = ResultsFile::Create(Path("r.csv"), ResultsFormat::kCsv);
  ::close(fd);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.refusal().reason,
            "cannot create the results file " + Path("r.csv") +
                ": another run is writing it (wait for that run to end, or name another "
                "results file)");
  EXPECT_EQ(Read(Path("r.csv")), "the other run's rows\r\n");
}

TEST_F(ResultsFileTest, AStreamGetsTheArraysEndWhenItCloses) {
  std::ostringstream out;
  auto file = Made(ResultsFile::OnStream(out, "standard output", ResultsFormat::kJson));
  ASSERT_TRUE(file);
  file->PortAnalysed(Port(1, 1), {});
  file->PortAnalysed(Port(1, 2), {});
  file->Close();
  EXPECT_EQ(nlohmann::json::parse(out.str()).size(), 2U);
}

}  // namespace
}  // namespace velor::results
