// The transmission sweep: Touchstone files through the Touchstone reader,
// files of columns through the column reader, and what both refuse.

#include "input/s21_sweep_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

namespace velor {
namespace {

using C = std::complex<double>;

const double kDegree = std::numbers::pi / 180.0;

// A file read in one form: its first frequency and S21 as read, the unit and
// the reading note.
struct FormCase {
  const char* name;
  std::string text;
  bool use_s12;
  double f0;
  C s21;
  const char* unit;
  const char* note;
};

class S21SweepFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  // A file made for this test only, in a folder of its own.
  std::string Write(const std::string& name, const std::string& text) {
    if (folder_.empty()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      folder_ = std::filesystem::temp_directory_path() / ("velor_s21_" + std::string(info->name()));
      std::filesystem::remove_all(folder_);
      std::filesystem::create_directories(folder_);
    }
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // The sweep read from a file of `text`; none, with the refusal reported as
  // a failure, when it is refused.
  std::optional<S21SweepData> Read(const std::string& name, const std::string& text, bool use_s12) {
    Outcome<S21SweepData> read = ReadS21Sweep(Write(name, text), use_s12);
    if (read) return std::move(*read);
    ADD_FAILURE() << "refused, line " << read.refusal().line << ": " << read.refusal().reason;
    return std::nullopt;
  }

  void ExpectRead(const FormCase& c) {
    SCOPED_TRACE(c.name);
    const std::optional<S21SweepData> read = Read(c.name, c.text, c.use_s12);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->f.size(), 2u);
    EXPECT_EQ(read->f[0], c.f0);
    EXPECT_NEAR(std::abs(read->s21[0] - c.s21), 0.0, 1e-12);
    EXPECT_EQ(read->frequency_unit, c.unit);
    EXPECT_EQ(read->reading_note, c.note);
  }

  void ExpectRefused(const std::string& name, const std::string& text, bool use_s12,
                     std::int64_t line, const std::string& reason) {
    const Outcome<S21SweepData> read = ReadS21Sweep(Write(name, text), use_s12);
    ASSERT_FALSE(read) << "read " << read->f.size() << " points";
    EXPECT_EQ(read.refusal().line, line);
    EXPECT_NE(read.refusal().reason.find(reason), std::string::npos) << read.refusal().reason;
  }

 private:
  std::filesystem::path folder_;
};

// Every two-port point holds the same pairs: S11 = 1 2, S21 = 3 4, S12 = 5 6,
// S22 = 7 8 (in the file's order: 11, 21, 12, 22).
const std::string kTwoPortPoints = "1 1 2 3 4 5 6 7 8\n2 1 2 3 4 5 6 7 8\n";

TEST_F(S21SweepFileTest, TouchstoneFilesAreReadAsTheTouchstoneReaderReadsThem) {
  const C ma = std::polar(3.0, 4 * kDegree);
  const std::string v2 =
      "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
      "[Number of Frequencies] 2\n[Network Data]\n";
  const std::string z = "# HZ Z RI R 50\n1 1 0 1 0 0 0 1 0\n2 1 0 1 0 0 0 1 0\n";
  const char* z_note = "Read as: HZ Z RI R 50, Z converted to S";
  const FormCase cases[] = {
      {"ri.s2p", "# MHZ S RI R 50\n" + kTwoPortPoints, false, 1e6, {3, 4}, "Hz", ""},
      {"ri.S2P", "# MHZ S RI R 50\n" + kTwoPortPoints, true, 1e6, {5, 6}, "Hz", ""},
      {"ma.s2p", "! comment\n# KHZ S MA R 50\n" + kTwoPortPoints, false, 1e3, ma, "Hz", ""},
      {"db.s2p", "# HZ S DB R 50\n1 1 2 -20 90 5 6 7 8\n2 1 2 3 4 5 6 7 8\n", false, 1.0,
       std::polar(0.1, 90 * kDegree), "Hz", ""},
      // Words left out take the published defaults, and say so.
      {"no-unit.s2p",
       "# S RI R 50\n" + kTwoPortPoints,
       false,
       1e9,
       {3, 4},
       "Hz",
       "Read as: GHZ S RI R 50"},
      {"two-words.s2p",
       "# hz ri\n" + kTwoPortPoints,
       false,
       1.0,
       {3, 4},
       "Hz",
       "Read as: HZ S RI R 50"},
      {"bare.s2p", "#\n" + kTwoPortPoints, false, 1e9, ma, "Hz", "Read as: GHZ S MA R 50"},
      // Without option line: real and imaginary parts, the unit unsaid.
      {"none.s2p", kTwoPortPoints, false, 1.0, {3, 4}, "", ""},
      {"bom.s2p",
       "\xEF\xBB\xBF! made by an analyser\n# GHZ S RI R 50\n" + kTwoPortPoints,
       false,
       1e9,
       {3, 4},
       "Hz",
       ""},
      {"noise.s2p",
       "# GHZ S RI R 50\n" + kTwoPortPoints + "! noise\n1 1.5 0.5 30 0.3\n",
       false,
       1e9,
       {3, 4},
       "Hz",
       ""},
      // Version 2.0 with the pairs in the order 11, 12, 21, 22.
      {"v2.s2p", v2 + "1 1 2 5 6 3 4 7 8\n2 1 2 5 6 3 4 7 8\n[End]\n", true, 1e9, {5, 6}, "Hz", ""},
      // Normalised Z with z12 = 0: S21 = 0.5, S12 = 0.
      {"z.s2p", z, false, 1.0, {0.5, 0}, "Hz", z_note},
      {"z12.s2p", z, true, 1.0, {0, 0}, "Hz", z_note},
  };
  for (const FormCase& c : cases) ExpectRead(c);
}

TEST_F(S21SweepFileTest, TwoPortFilesGiveS11AndS22BesideTheTransmission) {
  struct Case {
    const char* name;
    std::string text;
    C s11, s22;
  };
  const Case cases[] = {
      {"ri.s2p", "# GHZ S RI R 50\n" + kTwoPortPoints, {1, 2}, {7, 8}},
      {"ma.s2p", "# GHZ S MA R 50\n" + kTwoPortPoints, std::polar(1.0, 2 * kDegree),
       std::polar(7.0, 8 * kDegree)},
      {"z.s2p", "# HZ Z RI R 50\n1 1 0 1 0 0 0 1 0\n", {0, 0}, {0, 0}},
      {"columns.txt", kTwoPortPoints, {1, 2}, {7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<S21SweepData> read = Read(c.name, c.text, false);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->s11.size(), read->f.size());
    ASSERT_EQ(read->s22.size(), read->f.size());
    EXPECT_NEAR(std::abs(read->s11.back() - c.s11), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(read->s22.back() - c.s22), 0.0, 1e-12);
  }
}

TEST_F(S21SweepFileTest, ColumnsAreReadInTheFormTheFileSays) {
  const C ri{0.25, -0.5};
  const C db = std::polar(0.1, 90 * kDegree);
  const std::string points = "1.5 0.25 -0.5\n2.5 1 2\n";
  const std::string db_points = "1.5 -20 90\n2.5 -20 1\n";
  const FormCase cases[] = {
      {"plain.txt", "1.5 0.25 -0.5 ! a comment\n\n2.5, 1,\t2\n", false, 1.5, ri, "", ""},
      // The free-form number syntax, as every data line of the reader takes it.
      {"syntax.txt", "+1.5D0 .25 -5e-1\n2.5 1 2\n", false, 1.5, ri, "", ""},
      {"bom.txt", "\xEF\xBB\xBF" + points, false, 1.5, ri, "", ""},
      // Comment lines and an option line whose data format holds for the
      // values; its unit is a label.
      {"header.txt", "\"quoted\n! comment\n# GHZ S db R 50\n" + db_points, false, 1.5, db, "GHZ",
       ""},
      // '#' lines that are no option line are comments; one that heads the
      // columns may say their form, as numpy's savetxt writes it.
      {"savetxt.txt", "# f_Hz Re(S21) Im(S21)\n" + points, false, 1.5, ri, "",
       "columns read as f, Re, Im (heading 'f_Hz Re(S21) Im(S21)')"},
      {"savetxt-db.txt", "# measured 2024-05-01\n# freq dB deg\n" + db_points, false, 1.5, db, "",
       "columns read as f, dB, degrees (heading 'freq dB deg')"},
      {"remark.txt", "# measured on the cold stage\n" + points + "# end\n", false, 1.5, ri, "", ""},
      // A heading of columns: what it names, or what the values settle (a
      // negative magnitude is in dB, an angle beyond 2 pi in degrees).
      {"heading-ri.txt", "Frequency (Hz), Re(S21), Im(S21)\n" + points, false, 1.5, ri, "",
       "columns read as f, Re, Im (heading 'Frequency (Hz), Re(S21), Im(S21)')"},
      {"heading-values.txt", "freq\tmag\tphase\n" + db_points, false, 1.5, db, "",
       "columns read as f, dB, degrees (heading 'freq mag phase')"},
      {"heading-words.txt", "f_GHz S21_linmag S21_phase_rad\n1.5 0.5 1\n2.5 0.5 1\n", false, 1.5,
       std::polar(0.5, 1.0), "",
       "columns read as f, magnitude, radians (heading 'f_GHz S21_linmag S21_phase_rad')"},
      // An option line says the form whatever a heading after it holds.
      {"option-heading.txt", "# HZ S MA R 50\nfreq mag phase\n1.5 0.5 90\n2.5 1 2\n", false, 1.5,
       std::polar(0.5, 90 * kDegree), "HZ", ""},
      // The nine numbers of a two-port file: S21 (or S12) from its pairs.
      {"two-port.txt", kTwoPortPoints, false, 1, {3, 4}, "", ""},
      {"two-port-s12.txt", kTwoPortPoints, true, 1, {5, 6}, "", ""},
      {"two-port-db.dat", "# HZ S DB R 50\n" + kTwoPortPoints, false, 1,
       std::polar(std::pow(10.0, 0.15), 4 * kDegree), "HZ", ""},
  };
  for (const FormCase& c : cases) ExpectRead(c);
}

TEST_F(S21SweepFileTest, RefusalsNameTheLineAndTheReason) {
  struct Case {
    const char* name;
    std::string text;
    bool use_s12;
    std::int64_t line;
    const char* reason;
  };
  const Case cases[] = {
      // Touchstone files.
      {"one.s1p", "# GHZ S RI R 50\n1 0.5 0.5\n", false, 2, "a one-port file holds no S21"},
      {"one.S1P", "# GHZ S RI R 50\n1 0.5 0.5\n", true, 2, "a one-port file holds no S12"},
      {"one-port.s2p", "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 1\n", false, 3,
       "a one-port file holds no S21"},
      {"four.s4p", "# GHZ S RI R 50\n1 1 2 3 4 5 6 7 8\n", false, 2, "a 4-port file"},
      {"partial.s2p", "# GHZ S RI\n1 1 2 3 4\n", false, 2, "5 numbers where a point needs 9"},
      {"falling.s2p", "# GHZ S RI R 50\n2 1 2 3 4 5 6 7 8\n1 1 2 3 4 5 6 7 8\n", false, 3,
       "the frequencies must rise"},
      {"huge-db.s2p", "# HZ S DB R 50\n1 1 2 7000 0 5 6 7 8\n", false, 2,
       "no finite S-parameter equivalent"},
      {"h.s2p", "# GHZ H RI R 50\n" + kTwoPortPoints, false, 1, "H parameters cannot be read"},
      {"empty.s2p", "! nothing\n", false, 0, "no data points"},
      // Files of columns.
      {"word.txt", "1 2 3\n2 x 3\n", false, 2, "'x' is not a number"},
      {"repeat.txt", "1 2 3\n2 2*3\n", false, 2, "'2*3' is not a number"},
      {"overflow.txt", "1 2 3\n1e400 2 3\n", false, 2, "'1e400' is out of range"},
      {"overflow-db.txt", "# HZ S DB R 50\n1 -3 0\n2 7000 0\n", false, 3, "'7000' is out of range"},
      {"short.txt", "1 2 3\n2 3\n", false, 2, "2 numbers where a point needs 3"},
      {"first.txt", "1 2 3 4\n", false, 1, "4 numbers where a point needs 3 (f Re Im) or 9"},
      {"falling.txt", "2 2 3\n1 2 3\n", false, 2, "the frequencies must rise"},
      {"late-option.txt", "1 2 3\n# GHZ S RI R 50\n2 2 3\n", false, 2,
       "an option line after the data"},
      {"z-option.txt", "# GHZ Z RI R 50\n1 2 3\n", false, 1,
       "the option line does not give S-parameters"},
      {"format.txt", "# GHZ S XY R 50\n1 2 3\n", false, 1, "'XY' is not a data format"},
      // A heading that leaves the form open, with values that do not settle it.
      {"open-db.txt", "freq mag phase\n1 0.5 10\n2 0.5 20\n", false, 1,
       "the heading 'freq mag phase' does not say whether the magnitude is in dB or linear"},
      {"open-db-comment.txt", "# freq mag phase\n1 0.5 10\n2 0.5 20\n", false, 1,
       "does not say whether the magnitude is in dB or linear"},
      {"open-rad.txt", "freq dB phase\n1 -3 1\n2 -3 2\n", false, 1,
       "does not say whether the phase is in degrees or radians"},
      {"no-form.txt", "f a b\n1 2 3\n", false, 1,
       "names neither Re and Im nor a magnitude and phase"},
      {"empty.txt", "! nothing\n# nor here\n", false, 0, "no data points"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(c.name, c.text, c.use_s12, c.line, c.reason);
  }
}

TEST_F(S21SweepFileTest, QuotesOfTheFileAreEscapedAndCut) {
  const std::string long_word((1 << 20) - 100, 'x');  // within the line bound
  // A megabyte heading that settles the form, and one that does not.
  const std::optional<S21SweepData> read =
      Read("long.txt", "freq dB deg " + long_word + "\n1 -3 10\n2 -3 20\n", false);
  ASSERT_TRUE(read);
  EXPECT_LT(read->reading_note.size(), 200u);
  EXPECT_NE(read->reading_note.find("…"), std::string::npos) << read->reading_note;

  const Outcome<S21SweepData> open =
      ReadS21Sweep(Write("open.txt", "freq \x1b[2J mag " + long_word + "\n1 0.5 10\n"), false);
  ASSERT_FALSE(open);
  EXPECT_LT(open.refusal().reason.size(), 400u);
  EXPECT_NE(open.refusal().reason.find("\\x1b[2J"), std::string::npos) << open.refusal().reason;

  const Outcome<S21SweepData> word =
      ReadS21Sweep(Write("word.txt", "1 2 3\n2 " + long_word + " 3\n"), false);
  ASSERT_FALSE(word);
  EXPECT_LT(word.refusal().reason.size(), 400u);
}

TEST_F(S21SweepFileTest, HoldsUpTo99999PointsAndRefusesMore) {
  std::string text;
  for (int i = 1; i <= 99'999; ++i) text += std::to_string(i) + " 0.5 0.5\n";
  const std::optional<S21SweepData> full = Read("full.txt", text, false);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->f.size(), 99'999u);
  ExpectRefused("over.txt", text + "100000 0.5 0.5\n", false, 100'000, "more than 99999 points");
}

}  // namespace
}  // namespace velor
