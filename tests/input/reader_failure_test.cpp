// The measurement reader on files it cannot use: refusals with their path,
// line and reason, read again or given up, cancelled file choices, files
// that cannot be opened, end early or hold too many points.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/shortened_path.h"
#include "reader_fixture.h"

namespace velor::testing {
namespace {

std::string Points(int count, int values_per_line) {
  std::string text = "# GHZ S RI R 50\n";
  for (int i = 1; i <= count; ++i) {
    text += std::to_string(i);
    for (int v = 1; v < values_per_line; ++v) text += " 0." + std::to_string(v);
    text += '\n';
  }
  return text;
}

// The frequency of point i, or 0 where the port's arrays do not reach it.
double FrequencyOrZero(const MeasurementSet& set, std::size_t i) {
  return i < set.FREQ.size() ? set.FREQ[i] : 0.0;
}

TEST_F(ReaderTest, LinesThatAreNoNumbersAreRefused) {
  using Kind = FileRefusal::Kind;
  struct Case {
    const char* file;
    int input_type;
    std::int64_t line;
    const char* reason;
  };
  const Case cases[] = {
      {"bad_value.txt", 1, 2, "'oops' is not a number"},
      // no option line: after the rewind the "!" lines are read as data
      {"comments_no_option.txt", 1, 1, "'!' is not a number"},
      {"comments_no_option.txt", 2, 1, "'!' is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    state = std::make_unique<ProgramState>();
    platform.text_lines.clear();
    Load(c.input_type, false, {Fixture(c.file)}, {kGiveUp});
    const FileRefusal expected{Fixture(c.file), c.line, c.reason, Kind::kNotNumbers, 1};
    ASSERT_EQ(refusals.size(), 1U);
    EXPECT_EQ(refusals[0], expected) << refusals[0].Message();
    EXPECT_EQ(outcome.end, LoadEnd::kRefused);
    EXPECT_EQ(outcome.refusal, expected);
    // The reader only echoes: the refusal is the driver's to show.
    EXPECT_EQ(platform.text_lines, FileNameEcho(1, Fixture(c.file)));
  }
}

TEST_F(ReaderTest, ReadingAgainTakesACorrectedFileWithNothingOfTheFirstAttempt) {
  const std::string bad = Fixture("bad_value.txt");
  const std::string good = Fixture("empty_value.txt");
  Load(1, false, {bad, good}, {kReadAgain});

  EXPECT_EQ(outcome.end, LoadEnd::kRead);
  // The load still names the file that was refused on the way.
  ASSERT_TRUE(outcome.refusal.has_value());
  EXPECT_EQ(outcome.refusal->path, bad);
  ASSERT_EQ(platform.file_requests.size(), 2U);
  EXPECT_EQ(platform.file_requests[1].proposed_name, bad);
  std::vector<std::string> expected = FileNameEcho(1, bad);
  for (const std::string& line : FileNameEcho(1, good)) expected.push_back(line);
  EXPECT_EQ(platform.text_lines, expected);

  // "1,,0.5": the empty value leaves DATARE(1) as the load began, not as the
  // failed file's first point (0.7) left it.
  const MeasurementSet& port = Port(1);
  EXPECT_EQ(port.NPOINTS, 2);
  EXPECT_EQ(port.FREQ[1], 1.0);
  EXPECT_EQ(port.DATARE[1], 0.0F);
  EXPECT_EQ(port.DATAIM[1], 0.5F);
  EXPECT_EQ(port.FREQ[2], 2.0);
  EXPECT_EQ(port.DATARE[2], 0.25F);
  EXPECT_EQ(FrequencyOrZero(port, 3), 0.0);
  EXPECT_EQ(port.DATAFILE.view().substr(0, 20), "empty_value     .txt");
}

TEST_F(ReaderTest, RetryAfterAnOptionLineForgetsItsWords) {
  // The retried file has no option line: its values are not converted by
  // the first file's "MA" and the unit goes back to blanks.
  const std::string bad = MakeFile("bad.s1p", "# MHZ S MA R 50\n1 0.5 90\n2 x 0\n");
  Load(4, false, {bad, Fixture("plain.txt")}, {kReadAgain});
  EXPECT_EQ(Port(1).NPOINTS, 3);
  EXPECT_EQ(Port(1).DATARE[1], 0.25F);
  EXPECT_EQ(Port(1).DATAIM[1], -0.75F);
  EXPECT_EQ(state->measurement.FUNIT.view(), "   ");
  EXPECT_EQ(state->reader.OPTION[3].view(), "   ");
}

TEST_F(ReaderTest, GivingUpOrCancellingStopsATwoPortLoad) {
  struct Case {
    const char* name;
    std::vector<std::optional<std::string>> files;
    std::vector<AfterRefusal> answers;
    int dialogs;
    bool port1_read;
    LoadEnd end;
  };
  const std::string good = Fixture("plain.txt");
  const std::string bad = Fixture("bad_value.txt");
  const Case cases[] = {
      {"give up in port 1", {bad}, {kGiveUp}, 1, false, LoadEnd::kRefused},
      {"give up in port 2", {good, bad}, {kGiveUp}, 2, true, LoadEnd::kRefused},
      {"cancel for port 1", {std::nullopt}, {}, 1, false, LoadEnd::kCancelled},
      {"cancel for port 2", {good, std::nullopt}, {}, 2, true, LoadEnd::kCancelled},
      {"cancel after reading again",
       {bad, std::nullopt},
       {kReadAgain},
       2,
       false,
       LoadEnd::kCancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state = std::make_unique<ProgramState>();
    platform.file_requests.clear();
    platform.text_lines.clear();
    platform.file_answers.assign(c.files.begin(), c.files.end());
    refusal_answers.assign(c.answers.begin(), c.answers.end());
    state->settings.INPUTTYPE = 1;
    state->settings.TWOPORT = true;
    LoadScripted();

    EXPECT_EQ(outcome.end, c.end);
    EXPECT_EQ(static_cast<int>(platform.file_requests.size()), c.dialogs);
    EXPECT_TRUE(platform.file_answers.empty());
    EXPECT_TRUE(refusal_answers.empty());
    EXPECT_EQ(Port(1).NPOINTS, c.port1_read ? 3 : 0);
    const bool cancelled_dialog = !c.files.back().has_value();
    EXPECT_EQ(platform.text_lines.back() == " file loading was cancelled", cancelled_dialog);
    // The last file refused in the load, whatever the answer to it.
    EXPECT_EQ(outcome.refusal.has_value(), !c.answers.empty());
    if (outcome.refusal) {
      EXPECT_EQ(outcome.refusal->path, bad);
    }
  }
}

TEST_F(ReaderTest, TwoPortFileWithAValueThatIsNoNumberIsRefusedForBothPorts) {
  // "11 12 13 14 15 16 17 X 19": both ports come from the one reading, so
  // Retry asks for another file.
  const std::string bad = Fixture("bad_s22.s2p");
  Load(5, true, {bad, Fixture("sentinels.s2p")}, {kReadAgain});
  EXPECT_EQ(platform.file_requests.size(), 2U);
  const FileRefusal expected{bad, 3, "'X' is not a number", FileRefusal::Kind::kContent, 1};
  ASSERT_EQ(refusals.size(), 1U);
  EXPECT_EQ(refusals[0], expected);
  EXPECT_EQ(refusals[0].Message(), bad + " line 3: 'X' is not a number");
  EXPECT_EQ(Port(1).NPOINTS, 5);
  EXPECT_EQ(Port(2).NPOINTS, 5);
}

TEST_F(ReaderTest, FileThatCannotBeOpenedIsNamedWithTheReason) {
  const std::string missing = MakeFile("here.txt", "") + ".missing";
  Load(1, false, {missing, Fixture("plain.txt")}, {kReadAgain});

  const FileRefusal expected{missing, 0, "cannot open the file: No such file or directory",
                             FileRefusal::Kind::kUnreadable, 1};
  ASSERT_EQ(refusals.size(), 1U);
  EXPECT_EQ(refusals[0], expected);
  EXPECT_EQ(Port(1).NPOINTS, 3);
  EXPECT_FALSE(Cancelled());
}

TEST_F(ReaderTest, FolderChosenAsFileIsRefused) {
  const std::string folder = std::string(VELOR_FIXTURES) + "/input";
  Load(1, false, {folder}, {kGiveUp});
  ASSERT_EQ(refusals.size(), 1U);
  EXPECT_EQ(refusals[0].path, folder);
  EXPECT_EQ(refusals[0].line, 0);
  EXPECT_TRUE(refusals[0].reason.starts_with("cannot open the file: ")) << refusals[0].reason;
  EXPECT_EQ(refusals[0].kind, FileRefusal::Kind::kUnreadable);
  EXPECT_EQ(Port(1).NPOINTS, 0);
}

TEST_F(ReaderTest, FileEndingBeforeItsFirstDataLineHasNoPoints) {
  struct Case {
    const char* file;
    int input_type;
  };
  const Case cases[] = {
      {"empty.txt", 1},
      {"comments_only.s1p", 4},
      {"option_only.s1p", 4},
      {"empty.txt", 3},
      // fewer than three header lines after the rewind
      {"lotus_short.prn", 3},
      {"option_only.s1p", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " as type " + std::to_string(c.input_type));
    state = std::make_unique<ProgramState>();
    Load(c.input_type, c.input_type == 5, {Fixture(c.file)});
    EXPECT_EQ(outcome.end, LoadEnd::kRead);
    EXPECT_FALSE(outcome.refusal.has_value());
    EXPECT_EQ(Port(1).NPOINTS, 0);
    EXPECT_EQ(FrequencyOrZero(Port(1), 1), 0.0);
    EXPECT_NE(Port(1).DATAFILE.view().substr(0, 4), "    ");
  }
  EXPECT_TRUE(platform.message_boxes.empty());
}

TEST_F(ReaderTest, ShortLotusFileEchoesTheHeaderLinesItHas) {
  const std::string path = Fixture("lotus_short.prn");
  Load(3, false, {path});
  std::vector<std::string> expected = FileNameEcho(1, path);
  expected.push_back(" INPUT FILE HEADER:");
  expected.push_back(" " + FixedText<72>("title line").str());
  expected.push_back(" " + FixedText<72>("Freq Re Im").str());
  EXPECT_EQ(platform.text_lines, expected);
}

TEST_F(ReaderTest, HoldsExactly99999PointsAndRefusesMore) {
  const std::string full = MakeFile("full.s1p", Points(MAXPOINTS, 3));
  Load(4, false, {full});
  EXPECT_EQ(Port(1).NPOINTS, MAXPOINTS);
  EXPECT_EQ(Port(1).FREQ[MAXPOINTS], static_cast<double>(MAXPOINTS));
  EXPECT_EQ(Port(1).DATAIM[MAXPOINTS], 0.2F);

  // One point more: the file is refused, not cut; Retry lets the user choose
  // another file.
  const std::string over = MakeFile("over.s1p", Points(MAXPOINTS + 1, 3));
  state = std::make_unique<ProgramState>();
  Load(4, false, {over, Fixture("ri_ghz.s1p")}, {kReadAgain});
  const FileRefusal expected{over, 100001, "more than 99999 points", FileRefusal::Kind::kContent,
                             1};
  ASSERT_EQ(refusals.size(), 1U);
  EXPECT_EQ(refusals[0], expected);
  EXPECT_EQ(Port(1).NPOINTS, 2);
  EXPECT_EQ(FrequencyOrZero(Port(1), 3), 0.0);
}

TEST_F(ReaderTest, TwoPortFileWithTooManyPointsIsRefused) {
  const std::string over = MakeFile("over.s2p", Points(MAXPOINTS + 1, 9));
  Load(5, true, {over}, {kGiveUp});
  ASSERT_EQ(refusals.size(), 1U);
  EXPECT_EQ(refusals[0].reason, "more than 99999 points");
  EXPECT_EQ(outcome.end, LoadEnd::kRefused);
}

TEST_F(ReaderTest, PathLongerThan60CharactersIsOpenedWhole) {
  const std::string path = MakeFile(
      "a_rather_long_folder_for_the_measurements/of_the_second_resonator/res_long_name.s1p",
      "# GHZ S RI R 50\n1 0.5 0.25\n");
  ASSERT_GT(path.size(), 60U);
  Load(4, false, {path});

  EXPECT_TRUE(platform.message_boxes.empty());
  EXPECT_EQ(Port(1).NPOINTS, 1);
  EXPECT_EQ(Port(1).DATAFILE.view().substr(0, 20), "res_long_name   .s1p");
  // The echo cuts the path at a folder and keeps the file's name.
  const std::string cut = ShortenedPath(path, 60);
  EXPECT_TRUE(cut.ends_with(".../of_the_second_resonator/res_long_name.s1p")) << cut;
  const std::string shown(FixedText<60>(cut).view());  // blank-padded
  EXPECT_EQ(state->reader.PORTFILE[1].view(), shown);
  EXPECT_EQ(platform.text_lines[1] + platform.text_lines[2].substr(1),
            " INPUT PORT 1 FILE NAME= " + shown);
}

TEST_F(ReaderTest, ReadsFilesWithAnyBytesAndLineEnds) {
  struct Case {
    const char* name;
    std::string content;
    int points;
    bool read_error;
  };
  const Case cases[] = {
      {"crlf", "# GHZ S RI R 50\r\n1 0.5 0.25\r\n2 0.5 0.25\r\n", 2, false},
      {"no final line end", "1 0.5 0.25\n2 0.5 0.25", 2, false},
      {"nul bytes", std::string("1 0.5 0.25\n\0\0\0\n", 16), 1, true},
      {"binary",
       "\x7f"
       "ELF\x02\x01\x01\n\xff\xfe",
       0, true},
      {"option line longer than 72 columns",
       "# GHZ S RI R 50" + std::string(100, ' ') + "! x\n1 0.5 0.25\n", 1, false},
      {"lone hash", "#\n1 0.5 0.25\n", 1, false},
      {"data line of 100000 characters", "1 0.5" + std::string(100000, ' ') + "0.25\n", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state = std::make_unique<ProgramState>();
    const std::string path = MakeFile("bytes.txt", c.content);
    if (c.read_error) {
      Load(4, false, {path}, {kGiveUp});
      EXPECT_EQ(refusals.size(), 1U);
    } else {
      Load(4, false, {path});
      EXPECT_EQ(Port(1).NPOINTS, c.points);
    }
  }
}

}  // namespace
}  // namespace velor::testing
