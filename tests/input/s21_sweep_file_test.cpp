// The transmission sweep reader: Touchstone two-port and f Re Im files.

#include "input/s21_sweep_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <variant>

namespace velor {
namespace {

std::string Write(const std::string& name, const std::string& text) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Each point's values are sentinels: S11 = 1 2, S21 = 3 4, S12 = 5 6, S22 = 7 8.
TEST(S21SweepFile, TakesTheRightColumnsInEachForm) {
  const double degrees = std::numbers::pi / 180.0;
  struct Case {
    const char* name;
    std::string text;
    bool use_s12;
    double f0;
    std::complex<double> s0;
  };
  const Case cases[] = {
      {"ri.s2p", "# GHZ S RI R 50\n1 1 2 3 4 5 6 7 8\n2 1 2 3 4 5 6 7 8\n", false, 1e9, {3, 4}},
      {"ri12.S2P", "# GHZ S RI R 50\n1 1 2 3 4 5 6 7 8\n2 1 2 3 4 5 6 7 8\n", true, 1e9, {5, 6}},
      {"ma.s2p", "! comment\n# KHZ S MA R 50\n1 1 2 3 4 5 6 7 8\n2 1 2 3 4 5 6 7 8\n", false, 1e3,
       std::polar(3.0, 4 * degrees)},
      {"db.s2p", "# HZ S DB R 50\n1 1 2 -20 90 5 6 7 8\n2 1 2 3 4 5 6 7 8\n", false, 1.0,
       std::polar(0.1, 90 * degrees)},
      // a point may run over two lines
      {"split.s2p",
       "# MHZ S RI R 50\n1 1 2 3 4\n 5 6 7 8\n2 1 2 3 4 5 6 7 8\n",
       false,
       1e6,
       {3, 4}},
      {"plain.txt", "1.5 0.25 -0.5 ! a comment\n\n2.5 1 2\n", false, 1.5, {0.25, -0.5}},
      // A one-port file's header: comment lines, then an option line whose
      // data format holds for the values and whose unit is a label.
      {"header.txt", "\"quoted comment\n! comment\n# GHZ S DB R 50\n1.5 -20 90\n2.5 1 2\n", false,
       1.5, std::polar(0.1, 90 * degrees)},
      // A heading of columns: what it names, or what the values settle (a
      // negative magnitude is in dB, an angle beyond 2 pi in degrees).
      {"heading-ri.txt",
       "Frequency (Hz), Re(S21), Im(S21)\n1.5,0.25,-0.5\n2.5, 1, 2\n",
       false,
       1.5,
       {0.25, -0.5}},
      {"heading-values.txt", "freq\tmag\tphase\n1.5 -20 90\n2.5 -20 1\n", false, 1.5,
       std::polar(0.1, 90 * degrees)},
      {"heading-words.txt", "f_GHz S21_linmag S21_phase_rad\n1.5 0.5 1\n2.5 0.5 1\n", false, 1.5,
       std::polar(0.5, 1.0)},
      // An option line says the form whatever a heading after it holds.
      {"option-heading.txt", "# HZ S MA R 50\nfreq mag phase\n1.5 0.5 90\n2.5 1 2\n", false, 1.5,
       std::polar(0.5, 90 * degrees)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = ReadS21Sweep(Write(c.name, c.text), c.use_s12);
    ASSERT_TRUE(read.ok()) << read.refusal().reason;
    const S21SweepData& sweep = *read;
    ASSERT_EQ(sweep.f.size(), 2u);
    EXPECT_DOUBLE_EQ(sweep.f[0], c.f0);
    EXPECT_NEAR(std::abs(sweep.s21[0] - c.s0), 0.0, 1e-12);
  }
}

TEST(S21SweepFile, RefusalsNameTheLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"word.txt", "1 2 3\n2 x 3\n", "line 2: 'x' is not a number"},
      {"short.txt", "1 2 3\n2 3\n", "line 2: a line of f Re Im needs three numbers"},
      {"falling.txt", "2 2 3\n1 2 3\n", "line 2: the frequencies must rise"},
      {"late-option.txt", "1 2 3\n# GHZ S RI R 50\n2 2 3\n",
       "line 2: an option line after the data"},
      {"z-option.txt", "# GHZ Z RI R 50\n1 2 3\n",
       "line 1: the option line does not give S-parameters"},
      // A heading that leaves the form open, with values that do not settle it.
      {"open-db.txt", "freq mag phase\n1 0.5 10\n2 0.5 20\n",
       "line 1: the heading 'freq mag phase' does not say whether the magnitude is in dB or "
       "linear"},
      {"open-rad.txt", "freq dB phase\n1 -3 1\n2 -3 2\n",
       "does not say whether the phase is in degrees or radians"},
      {"no-form.txt", "f a b\n1 2 3\n", "names neither Re and Im nor a magnitude and phase"},
      {"partial.s2p", "# GHZ S RI\n1 1 2 3 4\n", "line 2: the last point is incomplete"},
      {"param.s2p", "# GHZ Y RI\n1 1 2 3 4 5 6 7 8\n", "line 1: 'Y' in the option line"},
      {"empty.txt", "! nothing\n", "no data points"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = ReadS21Sweep(Write(c.name, c.text), false);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.refusal().reason.find(c.reason), std::string::npos) << read.refusal().reason;
  }
}

}  // namespace
}  // namespace velor
