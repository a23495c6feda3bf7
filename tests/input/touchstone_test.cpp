// Touchstone files in the forms analysers, tools and simulators write them:
// each form read as its plain upper-case version 1 equivalent, or refused
// with its file, line and reason.

#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <string>
#include <vector>

#include "reader_fixture.h"
#include "text/formatted_writer.h"

namespace velor::testing {
namespace {

using C = std::complex<double>;

// Field order after f is that of a version 1 two-port line: 11, 21, 12, 22. f is the bare number
// written to the file, without a unit; files headed Hz and GHz are expected to give the same FREQ
// values, so no unit scaling enters the comparison.
struct TwoPortPoint {
  double f;
  C s11, s21, s12, s22;
};

// A resonance seen from two ports, with transmission, sampled at 4 points.
const std::vector<TwoPortPoint> kPoints = {
    {1.0, {0.5, 0.25}, {0.125, -0.0625}, {0.125, -0.0625}, {-0.25, 0.5}},
    {1.1, {-0.25, 0.125}, {0.25, 0.125}, {0.25, 0.125}, {0.375, -0.125}},
    {1.2, {0.0625, -0.5}, {-0.125, 0.25}, {-0.125, 0.25}, {0.5, 0.0625}},
    {1.3, {0.3, 0.4}, {0.0, 0.1}, {0.0, 0.1}, {-0.1, -0.2}},
};

// Nine significant digits bring each kPoints frequency back exactly: 1.1 is written as "1.1" and
// parses to the same double, which ExpectRead relies on when it compares FREQ without a tolerance.
// The longest such text, sign and exponent included, fits well within 40 characters.
std::string Number(double x) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.9g", x);
  return buffer;
}
// The leading space lets a pair follow a frequency or another pair directly: {0.5, 0.25} becomes "
// 0.5 0.25".
std::string Pair(C c) { return " " + Number(c.real()) + " " + Number(c.imag()); }

// The points as one-port (S11) or two-port lines of real and imaginary parts,
// each pair made from the point's S-matrix by `map`.
template <typename Map>
std::string OnePortLines(Map map) {
  // Only S11 goes through `map`, so an identity map gives "1 0.5 0.25" as the first line, and a
  // map to Z or Y writes the same resonance in another parameter.
  std::string text;
  for (const TwoPortPoint& p : kPoints) text += Number(p.f) + Pair(map(p.s11)) + "\n";
  return text;
}

using Matrix = std::array<std::array<C, 2>, 2>;

// Rows of the matrix are written out here, so s12 comes before s21, unlike in TwoPortPoint.
Matrix SOf(const TwoPortPoint& p) { return {{{p.s11, p.s12}, {p.s21, p.s22}}}; }

// Adjugate over determinant, so the matrix must not be singular. For I - S and I + S this holds at
// all of kPoints: the magnitudes in each row of S add up to less than 1. New points must keep to
// that, or the Z and Y files would hold infinities or NaN.
Matrix Inverse(const Matrix& m) {
  const C det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
  return {{{m[1][1] / det, -m[0][1] / det}, {-m[1][0] / det, m[0][0] / det}}};
}
Matrix Product(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j];
  return r;
}
Matrix Plus(const Matrix& a, double sign) {  // I + sign * a
  Matrix r{};
  // With sign 1 this is I + S, with sign -1 it is I - S, the two factors ZOf needs.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) r[i][j] = (i == j ? 1.0 : 0.0) + sign * a[i][j];
  return r;
}
// Normalised Z = (I + S)(I - S)^-1; Y = its inverse.
Matrix ZOf(const Matrix& s) { return Product(Plus(s, 1.0), Inverse(Plus(s, -1.0))); }

// Two-port lines with the pairs in the order given (indices into
// 11, 21, 12, 22), each pair scaled.
std::string TwoPortLines(Matrix (*of)(const TwoPortPoint&), std::vector<int> order,
                         double scale = 1.0, bool split = false) {
  std::string text;
  for (const TwoPortPoint& p : kPoints) {
    const Matrix m = of(p);
    // Indices 0 to 3 stand for 11, 21, 12, 22. An order of {0, 1, 2, 3} thus gives the version 1
    // layout, {0, 2, 1, 3} the 12_21 layout, and {0, 1, 3} the lower triangle, whose three pairs
    // leave out S12.
    const C pairs[] = {m[0][0], m[1][0], m[0][1], m[1][1]};
    text += Number(p.f);
    for (std::size_t k = 0; k < order.size(); ++k) {
      // Breaks the line after two pairs, so a point is one line of five numbers and a continuation
      // of four that has no frequency of its own.
      if (split && k == 2) text += "\n";
      // The scale turns normalised values into ohms: 25 times normalised Z matches a version 2.0
      // file with R 25.
      text += Pair(pairs[order[k]] * scale);
    }
    text += "\n";
  }
  return text;
}
Matrix SMatrix(const TwoPortPoint& p) { return SOf(p); }
Matrix ZMatrix(const TwoPortPoint& p) { return ZOf(SOf(p)); }
// Y is the inverse of the whole Z matrix, not of its elements one by one; both are normalised, as
// version 1 files hold them.
Matrix YMatrix(const TwoPortPoint& p) { return Inverse(ZOf(SOf(p))); }

// The angle is in degrees for both forms. S11 = 0.3 + 0.4i gives " 0.5 53.1301024", or "
// -6.02059991 53.1301024" in dB. A zero magnitude has no dB value, so the points written this way
// need a nonzero S11.
std::string Polar(C c, bool db) {
  const double magnitude = std::abs(c);
  const double degrees = std::arg(c) * 180.0 / 3.14159265358979323846;
  return " " + Number(db ? 20.0 * std::log10(magnitude) : magnitude) + " " + Number(degrees);
}
std::string PolarLines(bool db) {
  std::string text;
  for (const TwoPortPoint& p : kPoints) text += Number(p.f) + Polar(p.s11, db) + "\n";
  return text;
}

// Built from kPoints during start-up, so it must stay below it: variables of one source file are
// initialised in the order of their definitions.
const std::string kOnePortRI = OnePortLines([](C s) { return s; });

// Adds to the reader fixture a comparison with kPoints and a look at the text lines the load
// printed. The tests run many files through one fixture object, so each load has to start from
// fresh state.
class TouchstoneTest : public ReaderTest {
 protected:
  // Reads `content` as the file `name` with the input type; the points must
  // be those of kPoints (S11, and S22 for a two-port run).
  void ExpectRead(const std::string& name, const std::string& content, int input_type,
                  bool two_port, float tolerance) {
    // The printed lines are cleared along with the state, or a "Read as" line from an earlier case
    // would still be found by HasReadAsLine in a later one.
    state = std::make_unique<ProgramState>();
    platform.text_lines.clear();
    Load(input_type, two_port, {MakeFile(name, content)});
    // A failed ASSERT leaves only this helper; the calling test goes on with its next check and
    // its next case.
    ASSERT_TRUE(refusals.empty()) << Shown();
    for (int port = 1; port <= (two_port ? 2 : 1); ++port) {
      const MeasurementSet& set = Port(port);
      // The count is asserted before the loop, so the arrays are compared only when they hold as
      // many points as kPoints. It also shows that noise lines were not taken as points.
      ASSERT_EQ(set.NPOINTS, static_cast<int>(kPoints.size())) << "port " << port;
      for (std::size_t i = 0; i < kPoints.size(); ++i) {
        const C want = port == 1 ? kPoints[i].s11 : kPoints[i].s22;
        // The program's arrays start at index 1, so kPoints[0] is compared with element 1.
        EXPECT_EQ(set.FREQ[i + 1], kPoints[i].f);
        EXPECT_NEAR(set.DATARE[i + 1], want.real(), tolerance) << "port " << port << " point " << i;
        EXPECT_NEAR(set.DATAIM[i + 1], want.imag(), tolerance) << "port " << port << " point " << i;
      }
    }
  }

  std::string Shown() const {
    std::string text;
    for (const std::string& line : platform.text_lines) text += line + "\n";
    return text;
  }
  // Matches the start of a line, with its leading space, so the words inside some other message do
  // not count.
  bool HasReadAsLine() const {
    for (const std::string& line : platform.text_lines) {
      if (line.starts_with(" Read as: ")) return true;
    }
    return false;
  }
};

TEST_F(TouchstoneTest, OnePortFormsReadAsThePlainFile) {
  struct Case {
    const char* form;
    std::string content;
    // Whether a " Read as: " line must appear. It is expected when option words are left out,
    // reordered or in lower case, and when Z or Y is converted to S; "# Hz S RI R 50" and "# GHz S
    // RI R 50" are expected to pass without one.
    bool read_as_line;
  };
  // One-port conversion in scalar form. S11 = 0.5 + 0.25i gives z = 2.2 + 1.6i, and (z - 1) / (z +
  // 1) leads back to S11. The version 2.0 case with [Reference] 75 writes 75 times that, 165 +
  // 120i ohms.
  const std::string z = OnePortLines([](C s) { return (1.0 + s) / (1.0 - s); });
  const std::string y = OnePortLines([](C s) { return (1.0 - s) / (1.0 + s); });
  // Where two texts are inserted, the later position goes first, so the first newline is still
  // where kOnePortRI has it for the second insert. The replace of length 0 in the last case is
  // also an insert: it makes the first point "1 0.5 0.25 0.559 -26.6", whose two extra columns
  // must be ignored.
  const Case cases[] = {
      {"plain", "# GHZ S RI R 50\n" + kOnePortRI, false},
      {"analyser export with a column-header comment",
       "! Agilent Technologies,E5071C\n! Date: 2024\n# Hz S RI R 50\n!freq ReS11 ImS11\n" +
           kOnePortRI,
       false},
      {"simulator comment block after the option line",
       "# GHZ S RI R 50\n!\n! Port impedance 50\n! Sweep: linear\n!\n" + kOnePortRI, false},
      {"comments between data lines and after values",
       "# GHZ S RI R 50\n! first\n" + std::string(kOnePortRI)
                                          .insert(kOnePortRI.find('\n') + 1, "! between\n")
                                          .insert(kOnePortRI.find('\n'), " ! after the values"),
       false},
      {"lower case words", "# ghz s ri r 50\n" + kOnePortRI, true},
      {"mixed case words in another order", "# S Ri GHz R 50\n" + kOnePortRI, true},
      {"words left out take the defaults", "# GHZ RI\n" + kOnePortRI, true},
      {"magnitude and angle by default", "#\n" + PolarLines(false), true},
      {"lower-case ma", "# GHZ S ma R 50\n" + PolarLines(false), true},
      {"decibels in mixed case", "# GHz S dB R 50\n" + PolarLines(true), true},
      {"byte-order mark, indentation, blank lines, a second option line",
       "\xEF\xBB\xBF  ! exported\n\t# GHZ S RI R 50\n\n  # MHZ S MA R 75\n" + kOnePortRI + "\n",
       false},
      {"normalised Z", "# GHZ Z RI R 50\n" + z, true},
      {"normalised Y", "# GHZ Y RI R 50\n" + y, true},
      {"version 2.0",
       "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 1\n"
       "[Number of Frequencies] 4\n[Network Data]\n" +
           kOnePortRI + "[End]\n",
       false},
      {"version 2.0, Z in ohms against [Reference]",
       "[Version] 2.0\n# GHz Z RI R 50\n[Number of Ports] 1\n[Reference]\n75\n"
       "[Number of Frequencies] 4\n[Network Data]\n" +
           OnePortLines([](C s) { return 75.0 * (1.0 + s) / (1.0 - s); }) + "[End]\n",
       true},
      {"no option line: real and imaginary parts", kOnePortRI, false},
      {"magnitude and phase columns after the values",
       "# GHZ S RI R 50\n" +
           OnePortLines([](C s) { return s; }).replace(kOnePortRI.find('\n'), 0, " 0.559 -26.6"),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    // Input type 4 is s1p and 5 is s2p. The tolerance leaves room for nine-digit text and the
    // conversion from polar, Z or Y form; files already in S and RI form pass with 1e-7 in a later
    // test.
    ExpectRead("form.s1p", c.content, 4, false, 2e-6F);
    EXPECT_EQ(HasReadAsLine(), c.read_as_line) << Shown();
  }
}

TEST_F(TouchstoneTest, TwoPortFormsReadAsThePlainFile) {
  struct Case {
    const char* form;
    std::string content;
  };
  const std::string v2 = "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 2\n";
  const std::string count = "[Number of Frequencies] 4\n";
  // The noise block starts at 1.0, below the last network frequency of 1.3. In version 1 no
  // keyword marks it; the falling frequency is what separates it from the network data, and the
  // run must still end with 4 points.
  const std::string noise_v1 = "! noise parameters\n1.0 1.5 0.5 30 0.3\n1.2 1.6 0.45 35 0.31\n";
  // Version 1 Z and Y are normalised and written unscaled, while version 2.0 holds ohms, so the
  // last case is scaled by its R of 25. All cases must yield the same S11 and S22.
  const Case cases[] = {
      {"plain", "# GHZ S RI R 50\n" + TwoPortLines(SMatrix, {0, 1, 2, 3})},
      {"version 1 noise block",
       "# GHZ S RI R 50\n" + TwoPortLines(SMatrix, {0, 1, 2, 3}) + noise_v1},
      {"2.0, order 21_12", v2 + "[Two-Port Data Order] 21_12\n" + count + "[Network Data]\n" +
                               TwoPortLines(SMatrix, {0, 1, 2, 3}) + "[End]\n"},
      {"2.0, order 12_21, points over two lines",
       v2 + "[Two-Port Data Order] 12_21\n" + count + "[Network Data]\n" +
           TwoPortLines(SMatrix, {0, 2, 1, 3}, 1.0, true) + "[End]\n"},
      {"2.0, lower matrix, noise data",
       v2 + "[Two-Port Data Order] 12_21\n" + count +
           "[Number of Noise Frequencies] 1\n[Matrix Format] Lower\n[Network Data]\n" +
           TwoPortLines(SMatrix, {0, 1, 3}) + "[Noise Data]\n1.0 1.5 0.5 30 0.3\n[End]\n"},
      {"2.0 keywords in other letter case",
       "[version] 2.0\n# ghz s ri r 50\n[NUMBER OF PORTS] 2\n"
       "[two-port data order] 21_12\n" +
           count + "[network data]\n" + TwoPortLines(SMatrix, {0, 1, 2, 3}) + "[end]\n"},
      {"normalised Z", "# GHZ Z RI R 50\n" + TwoPortLines(ZMatrix, {0, 1, 2, 3})},
      {"normalised Y", "# GHZ Y RI R 50\n" + TwoPortLines(YMatrix, {0, 1, 2, 3})},
      {"2.0, Z in ohms",
       "[Version] 2.0\n# GHz Z RI R 25\n[Number of Ports] 2\n"
       "[Two-Port Data Order] 21_12\n" +
           count + "[Network Data]\n" + TwoPortLines(ZMatrix, {0, 1, 2, 3}, 25.0) + "[End]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    ExpectRead("form.s2p", c.content, 5, true, 2e-6F);
  }
}

TEST_F(TouchstoneTest, KindComesFromTheExtensionOrTheFirstDataLine) {
  // Input type s1p takes S11 of a two-port file, whatever its name.
  ExpectRead("two.s2p", "# GHZ S RI R 50\n" + TwoPortLines(SMatrix, {0, 1, 2, 3}), 4, false, 1e-7F);
  // The extension .dat says nothing about ports, so the nine numbers on the first data line have
  // to mark the file as two-port.
  ExpectRead("two.dat", "# GHZ S RI R 50\n" + TwoPortLines(SMatrix, {0, 1, 2, 3}), 5, true, 1e-7F);
}

TEST_F(TouchstoneTest, RefusalsNameTheFileTheLineAndTheReason) {
  struct Case {
    const char* form;
    const char* name;
    std::string content;
    int input_type;
    std::string shown;
  };
  const std::string ri = "# GHZ S RI R 50\n";
  const Case cases[] = {
      {"H parameters", "h.s2p", "# GHZ H RI R 50\n1 2 3 4 5 6 7 8 9\n", 5,
       "h.s2p line 1: H parameters cannot be read; velor reads S, Y and Z data"},
      {"G parameters", "g.s2p", "# GHZ g RI R 50\n", 5,
       "g.s2p line 1: G parameters cannot be read; velor reads S, Y and Z data"},
      {"an unknown option word", "w.s1p", "# GHZ S XY R 50\n", 4,
       "w.s1p line 1: option line: 'XY' is not a Touchstone option"},
      {"a point with a missing value", "one_port.s1p", ri + "1 0.5 0.25\n1.1 0.5\n1.2 0.5 0.25\n",
       4, "one_port.s1p line 3: 2 numbers where a point needs 3"},
      {"a one-port file read as a two-port file", "one.s1p", ri + kOnePortRI, 5,
       "one.s1p line 2: a one-port file: input type s2p needs a two-port file"},
      {"a one-port file under another name", "one.dat", ri + kOnePortRI, 5,
       "one.dat line 2: a one-port file: input type s2p needs a two-port file"},
      {"a four-port file", "four.s4p", ri + "1 2 3 4 5 6 7 8 9\n", 4,
       "four.s4p line 2: a 4-port file: velor reads one- and two-port files"},
      {"a value that is no number", "x.s1p", ri + "1 0.5 x\n", 4,
       "x.s1p line 2: 'x' is not a number"},
      {"a value too large", "big.s1p", ri + "1 0.5 1e39\n", 4,
       "big.s1p line 2: '1e39' is out of range"},
      {"2.0, three ports", "three.ts", "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 3\n", 4,
       "three.ts line 3: a 3-port file: velor reads one- and two-port files"},
      {"2.0, mixed-mode data", "mm.ts",
       "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 2\n[Mixed-Mode Order] D2,1 C2,1\n", 5,
       "mm.ts line 4: mixed-mode data cannot be read"},
      {"2.0, fewer points than frequencies", "few.ts",
       "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 3\n"
       "[Network Data]\n1 0.5 0.25\n2 0.5 0.25\n[End]\n",
       4, "few.ts line 8: [Number of Frequencies] is 3, but [Network Data] holds 2 points"},
      {"2.0 keyword without [Version]", "k.s1p", "# GHZ S RI R 50\n[Number of Ports] 1\n", 4,
       "k.s1p line 2: [Number of Ports] is a Touchstone 2.0 keyword, but [Version] 2.0 does not "
       "come first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    state = std::make_unique<ProgramState>();
    const std::string path = MakeFile(c.name, c.content);
    // Only loads expected to be refused pass kGiveUp; this one must then end as kRefused, with the
    // outcome carrying the same refusal that was recorded.
    Load(c.input_type, c.input_type == 5, {path}, {kGiveUp});
    ASSERT_EQ(refusals.size(), 1U);
    const FileRefusal& refusal = refusals[0];
    EXPECT_EQ(outcome.end, LoadEnd::kRefused);
    EXPECT_EQ(outcome.refusal, refusal);
    EXPECT_EQ(refusal.path, path);
    EXPECT_EQ(refusal.kind, FileRefusal::Kind::kContent);
    // The same refusal, named by the file's name alone.
    EXPECT_EQ(FileRefusal::Of(c.name, {refusal.line, refusal.reason}, refusal.kind).Message(),
              c.shown);
  }
}

// Writes n points of a one-port file of real and imaginary parts.
std::string ManyPoints(int n) {
  // With the option line first, point i stands on line i + 1.
  std::string text = "# GHZ S RI R 50\n";
  // The longest line, "100000 0.5 -0.25" with its newline, is 17 characters, so 24 a point avoids
  // regrowing the text.
  text.reserve(static_cast<std::size_t>(n) * 24);
  for (int i = 1; i <= n; ++i) text += std::to_string(i) + " 0.5 -0.25\n";
  return text;
}

TEST_F(TouchstoneTest, HoldsUpTo99999PointsAPort) {
  state = std::make_unique<ProgramState>();
  Load(4, false, {MakeFile("sweep.s1p", ManyPoints(10001))});
  EXPECT_EQ(Port(1).NPOINTS, 10001);
  EXPECT_EQ(Port(1).FREQ[10001], 10001.0);

  state = std::make_unique<ProgramState>();
  const std::string huge = MakeFile("huge.s1p", ManyPoints(100000));
  Load(4, false, {huge}, {kGiveUp});
  ASSERT_EQ(refusals.size(), 1U);
  EXPECT_EQ(refusals[0].Message(), huge + " line 100001: more than 99999 points");
}

}  // namespace
}  // namespace velor::testing
