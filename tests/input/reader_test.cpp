// The main paths of the measurement reader: each input type read from small
// fixture files, with the text-window echoes character for character.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader_fixture.h"

namespace velor::testing {
namespace {

struct Point {
  double freq;
  float re;
  float im;
};

// The port holds exactly these points, and nothing after them.
void ExpectPoints(const MeasurementSet& set, const std::vector<Point>& points,
                  float tolerance = 0.0F) {
  ASSERT_EQ(set.NPOINTS, static_cast<int>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i + 1));
    EXPECT_EQ(set.FREQ[i + 1], points[i].freq);
    EXPECT_NEAR(set.DATARE[i + 1], points[i].re, tolerance);
    EXPECT_NEAR(set.DATAIM[i + 1], points[i].im, tolerance);
  }
  const std::size_t next = points.size() + 1;
  if (next < set.FREQ.size()) {
    EXPECT_EQ(set.FREQ[next], 0.0);
    EXPECT_EQ(set.DATARE[next], 0.0F);
    EXPECT_EQ(set.DATAIM[next], 0.0F);
  }
}

std::string DataFile(std::string_view first20) {
  return std::string(first20) + std::string(20, ' ');
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(ReaderTest, PlainFileIsReadFromItsFirstLine) {
  const std::string path = Fixture("plain.txt");
  Load(1, false, {path});

  EXPECT_FALSE(Cancelled());
  EXPECT_EQ(platform.file_requests.size(), 1U);
  EXPECT_EQ(platform.text_lines, FileNameEcho(1, path));
  ExpectPoints(Port(1), {{1.5, 0.25F, -0.75F}, {2.5, 0.125F, 0.5F}, {3.5, -0.5F, 0.0625F}});
  EXPECT_EQ(state->measurement.FUNIT.view(), "   ");
  EXPECT_EQ(Port(1).DATAFILE.view(), DataFile("plain           .txt"));
  // The scan took the first data line as header line 1 before the rewind.
  EXPECT_EQ(state->reader.HEADER[1].view(), FixedText<72>("1.5 0.25 -0.75").view());
  EXPECT_EQ(state->reader.PORTFILE[1].view(), FixedText<60>(path).view());
}

TEST_F(ReaderTest, FileNameEchoSplitsAt79Columns) {
  const std::string path = Fixture("plain.txt");
  Load(1, false, {path});
  ASSERT_EQ(platform.text_lines.size(), 3U);
  EXPECT_EQ(platform.text_lines[0], " ");
  EXPECT_EQ(platform.text_lines[1].size(), 79U);
  EXPECT_EQ(platform.text_lines[1].substr(0, 25), " INPUT PORT 1 FILE NAME= ");
  EXPECT_EQ(platform.text_lines[2].size(), 7U);
}

TEST_F(ReaderTest, ImpedanceFileWithCommasTabsAndBlankLines) {
  Load(2, false, {Fixture("impedance.txt")});
  ExpectPoints(Port(1), {{100.5, 50.25F, -3.5F}, {200.5, 49.75F, 3.25F}, {300.5, 48.5F, -1.5F}});
  EXPECT_TRUE(platform.message_boxes.empty());
}

TEST_F(ReaderTest, LineWithTwoNumbersShiftsTheLaterPoints) {
  // "1 0.5" then "2 0.75 0.125": the first point takes its third number from
  // the second line, whose rest is passed over.
  Load(1, false, {Fixture("two_numbers.txt")});
  ExpectPoints(Port(1), {{1.0, 0.5F, 2.0F}, {3.0, 0.5F, 0.5F}});
}

TEST_F(ReaderTest, LotusFileEchoesItsThreeHeaderLines) {
  struct Case {
    const char* file;
    std::vector<const char*> header;
    std::vector<Point> points;
  };
  const Case cases[] = {
      {"lotus.prn",
       {"\"HP 8753 ASCII export\"", "\"Freq\",\"Re\",\"Im\"", "\"Lotus 123\""},
       {{1000.5, 20.25F, -4.5F}, {1001.5, 21.25F, -3.5F}}},
      // a "!" line is passed over by the scan but is a header line after the rewind
      {"lotus_comment.prn",
       {"! instrument note", "\"Freq\",\"Re\",\"Im\"", "third header line"},
       {{1000.5, 20.25F, -4.5F}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    state = std::make_unique<ProgramState>();
    platform.text_lines.clear();
    const std::string path = Fixture(c.file);
    Load(3, false, {path});

    std::vector<std::string> expected = FileNameEcho(1, path);
    expected.push_back(" INPUT FILE HEADER:");
    for (int k = 0; k < 3; ++k) {
      // Each header line is shown whole: 72 columns after the leading blank.
      expected.push_back(" " + FixedText<72>(c.header[static_cast<std::size_t>(k)]).str());
      EXPECT_EQ(state->reader.HEADER[static_cast<std::size_t>(k + 1)].trimmed(), c.header[k]);
    }
    EXPECT_EQ(platform.text_lines, expected);
    ExpectPoints(Port(1), c.points);
  }
}

TEST_F(ReaderTest, TouchstoneOnePortFormatsAndUnits) {
  // Decibel and magnitude-angle values are compared within 1e-5: the exact
  // 32-bit conversion has tests of its own.
  struct Case {
    const char* file;
    std::vector<std::string> option_echo;
    const char* funit;
    std::vector<Point> points;
    float tolerance;
  };
  const Case cases[] = {
      // comments, then the option line; columns after the third are passed over
      {"ri_ghz.s1p",
       {" Touchstone S format definition:", "GHZ  S    RI   R    50 "},
       "GHZ",
       {{2.4, 0.5F, -0.25F}, {2.5, 0.75F, 0.125F}},
       0.0F},
      {"ma_mhz.s1p",
       {" Touchstone S format definition:", "MHZ  S    MA   R    50."},
       "MHZ",
       {{100.0, 0.0F, 0.5F}, {200.0, -2.0F, 0.0F}},
       1e-5F},
      {"db_hz.s1p",
       {" Touchstone S format definition:", "HZ   S    DB   R    50 "},
       "HZ ",
       {{100.0, 0.1F, 0.0F}, {200.0, 0.0F, 1.0F}},
       1e-5F},
      // "ma" is read as "MA", and a line says so; the unit keeps its case
      {"lower_case.s1p",
       {" Touchstone S format definition:", "GHz  S    ma   R    75 ", " Read as: GHZ S MA R 75"},
       "GHz",
       {{2.5, 0.0F, 0.5F}},
       1e-5F},
      // normalised impedances: S11 = (z - 1) / (z + 1)
      {"impedance_header.s1p",
       {" Touchstone S format definition:", "GHZ  Z    RI   R    50 ",
        " Read as: GHZ Z RI R 50, Z converted to S"},
       "GHZ",
       {{1.0, -0.6875F / 2.3125F, 0.5F / 2.3125F}},
       1e-6F},
      // a word right after "#": the echo shows the words shifted by one slot,
      // the line after it how they were read
      {"word_after_hash.s1p",
       {" Touchstone S format definition:", "S    RI   R    50      ", " Read as: GHZ S RI R 50"},
       "GHZ",
       {{1.0, 0.5F, 0.25F}},
       0.0F},
      // more comment lines than the header area holds
      {"many_comments.s1p",
       {" Touchstone S format definition:", "MHZ  S    RI   R    50 "},
       "MHZ",
       {{10.0, 0.5F, 0.25F}},
       0.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    state = std::make_unique<ProgramState>();
    platform.text_lines.clear();
    const std::string path = Fixture(c.file);
    Load(4, false, {path});

    EXPECT_EQ(platform.text_lines, Concat(FileNameEcho(1, path), c.option_echo));
    EXPECT_EQ(state->measurement.FUNIT.view(), c.funit);
    ExpectPoints(Port(1), c.points, c.tolerance);
    EXPECT_TRUE(platform.message_boxes.empty());
  }
}

TEST_F(ReaderTest, MoreCommentLinesThanTheHeaderAreaHolds) {
  Load(4, false, {Fixture("many_comments.s1p")});
  EXPECT_EQ(state->reader.HEADER[6].trimmed(), "! 6");
  EXPECT_EQ(state->reader.LINE.trimmed(), "# MHZ S RI R 50");
}

TEST_F(ReaderTest, TwoPortTouchstoneFileFillsBothPortsFromOneDialog) {
  const std::string path = Fixture("sentinels.s2p");
  Load(5, true, {path});

  EXPECT_EQ(platform.file_requests.size(), 1U);
  // Nothing is printed for port 2.
  EXPECT_EQ(platform.text_lines, Concat(FileNameEcho(1, path), {" Touchstone S format definition:",
                                                                "GHZ  S    RI   R    50 "}));
  ExpectPoints(Port(1), {{1, 2, 3}, {11, 12, 13}, {21, 22, 23}, {31, 32, 33}, {41, 42, 43}});
  ExpectPoints(Port(2), {{1, 8, 9}, {11, 18, 19}, {21, 28, 29}, {31, 38, 39}, {41, 48, 49}});
  EXPECT_EQ(Port(1).DATAFILE.view(), DataFile("sentinels       .s2p"));
  EXPECT_EQ(Port(2).DATAFILE, Port(1).DATAFILE);
  EXPECT_EQ(state->measurement.FUNIT.view(), "GHZ");
  EXPECT_TRUE(platform.message_boxes.empty());
}

TEST_F(ReaderTest, TwoPortTouchstoneFileReadAsOnePort) {
  for (int type : {4, 5}) {
    SCOPED_TRACE(type);
    state = std::make_unique<ProgramState>();
    Load(type, false, {Fixture("sentinels.s2p")});
    ExpectPoints(Port(1), {{1, 2, 3}, {11, 12, 13}, {21, 22, 23}, {31, 32, 33}, {41, 42, 43}});
    ExpectPoints(Port(2), {});
  }
  EXPECT_EQ(platform.file_requests.size(), 2U);
}

TEST_F(ReaderTest, TwoPortFileWithoutOptionLineKeepsTheFirstPointOfPort2) {
  // Port 2 passes over the option line only; without one, the first line
  // after the comments is a point of both ports.
  Load(5, true, {Fixture("no_option.s2p")});
  ExpectPoints(Port(1), {{1, 2, 3}, {11, 12, 13}});
  ExpectPoints(Port(2), {{1, 8, 9}, {11, 18, 19}});
}

TEST_F(ReaderTest, TwoPortRunFromTwoFiles) {
  const std::string port1 = Fixture("plain.txt");
  const std::string port2 = Fixture("impedance_header.s1p");
  Load(1, true, {port1, port2});

  EXPECT_EQ(platform.file_requests.size(), 2U);
  // The second dialog proposes the file chosen first.
  EXPECT_EQ(platform.file_requests[1].proposed_name, port1);
  EXPECT_EQ(platform.text_lines,
            Concat(Concat(FileNameEcho(1, port1), FileNameEcho(2, port2)),
                   {" Touchstone S format definition:", "GHZ  Z    RI   R    50 ",
                    " Not a supported Touchstone header"}));
  ExpectPoints(Port(1), {{1.5, 0.25F, -0.75F}, {2.5, 0.125F, 0.5F}, {3.5, -0.5F, 0.0625F}});
  ExpectPoints(Port(2), {{1.0, 0.5F, 0.25F}});
  EXPECT_EQ(Port(2).DATAFILE.view(), DataFile("impedance_header.s1p"));
  // The unit comes from the points stored last: those of port 2.
  EXPECT_EQ(state->measurement.FUNIT.view(), "GHZ");
}

TEST_F(ReaderTest, QuoteLinesAreCommentsForPort1Only) {
  const std::string path = Fixture("quoted.s1p");
  Load(4, false, {path});
  ExpectPoints(Port(1), {{1.0, 0.5F, 0.25F}});
  EXPECT_EQ(state->measurement.FUNIT.view(), "GHZ");

  // For port 2 the file is rewound at the first quote line, which is no number.
  state = std::make_unique<ProgramState>();
  Load(4, true, {Fixture("plain.txt"), path}, {kGiveUp});
  EXPECT_EQ(refusals.size(), 1U);
  EXPECT_TRUE(Cancelled());
}

TEST_F(ReaderTest, EachLoadStartsFromZeroedArrays) {
  Load(5, true, {Fixture("sentinels.s2p")});
  ASSERT_EQ(Port(2).NPOINTS, 5);

  Load(1, false, {Fixture("two_numbers.txt")});
  ExpectPoints(Port(1), {{1.0, 0.5F, 2.0F}, {3.0, 0.5F, 0.5F}});
  EXPECT_EQ(state->measurement.FUNIT.view(), "   ");
  // Port 2 is not read in a one-port run: zeroed arrays, old count and name.
  EXPECT_EQ(Port(2).NPOINTS, 5);
  EXPECT_EQ(Port(2).DATAFILE.view(), DataFile("sentinels       .s2p"));
  for (std::size_t i = 1; i < Port(2).FREQ.size(); ++i) {
    ASSERT_EQ(Port(2).FREQ[i], 0.0) << i;
    ASSERT_EQ(Port(2).DATARE[i], 0.0F) << i;
    ASSERT_EQ(Port(2).DATAIM[i], 0.0F) << i;
  }
}

}  // namespace
}  // namespace velor::testing
