// Whole reports, byte for byte against the golden files in
// fixtures/analysis (CR LF line ends, clock fixed). A mismatch leaves the
// report as written next to the temporary directory's copy and names it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "analysis_test_support.h"
#include "text/report_file.h"

namespace velor::testing {
namespace {

// Runs whole analyses on measurement tables held in the code, writes each report to a real file
// and compares it with a stored one. A test opens the report, analyses one or two data sets and
// then compares, in that order, since the comparison closes the file. Report and platform belong
// to the fixture, so a second analysis adds to the same file and sees the same platform.
struct Point {
  double f;
  float re, im;
};

// A lossy one-port resonator near 9.31 GHz, a little noise (reflection data).
const Point kOnePortA[] = {
    {9.310327, -0.55346F, 0.62734F}, {9.310697, -0.51223F, 0.64293F},
    {9.311066, -0.455F, 0.65733F},   {9.311436, -0.36322F, 0.65776F},
    {9.311805, -0.25052F, 0.61323F}, {9.312175, -0.14478F, 0.4863F},
    {9.312544, -0.13695F, 0.28919F}, {9.312914, -0.24277F, 0.12899F},
    {9.313283, -0.39496F, 0.06898F}, {9.313653, -0.50374F, 0.08486F},
    {9.314023, -0.57165F, 0.11929F}, {9.314392, -0.61544F, 0.15235F},
    {9.314762, -0.64427F, 0.18647F}, {9.315131, -0.6655F, 0.21654F},
    {9.315501, -0.67419F, 0.23677F},
};

// An over-coupled resonator measured 2 % too high, with one stray point:
// both warnings of the port results.
const Point kOnePortB[] = {
    {9.313397, -0.96711F, 0.05678F},  {9.313665, -0.94571F, 0.11666F},
    {9.313933, -0.90819F, 0.18863F},  {9.314201, -0.85606F, 0.27004F},
    {9.31447, -0.75879F, 0.38098F},   {9.314738, -0.5922F, 0.48077F},
    {9.315006, -0.31277F, 0.52787F},  {9.315275, 0.05089F, 0.4237F},
    {9.315543, 0.30944F, 0.04736F},   {9.315811, 0.29169F, -0.39374F},
    {9.31608, 0.08001F, -0.66752F},   {9.316348, 0.19765F, -0.42479F},
    {9.316616, -0.31852F, -0.79865F}, {9.316884, -0.44188F, -0.78968F},
    {9.317153, -0.53867F, -0.77261F},
};

// The two ports of a resonator near 2.446 GHz, as input impedances (ohms).
const Point kTwoPort1[] = {
    {2.445472, 5.52F, -0.937F},    {2.445519, 6.501F, -0.119F},  {2.445566, 8.287F, 0.936F},
    {2.445613, 11.865F, 1.567F},   {2.44566, 17.581F, -0.113F},  {2.445707, 21.644F, -9.341F},
    {2.445754, 14.598F, -17.074F}, {2.445801, 8.464F, -16.744F}, {2.445848, 5.437F, -14.656F},
    {2.445896, 4.148F, -13.113F},  {2.445943, 3.438F, -11.883F}, {2.44599, 3.153F, -11.027F},
};
// Each port has its own frequency grid: this one starts at 2.445441, 31 kHz below the first point
// of port 1, with 12 points in both.
const Point kTwoPort2[] = {
    {2.445441, 3.346F, 10.953F}, {2.445488, 3.596F, 12.088F}, {2.445535, 4.517F, 13.714F},
    {2.445582, 6.045F, 15.797F}, {2.445629, 10.211F, 18.63F}, {2.445676, 18.962F, 19.145F},
    {2.445723, 26.922F, 7.906F}, {2.44577, 20.796F, -3.05F},  {2.445817, 13.68F, -4.355F},
    {2.445865, 9.809F, -3.223F}, {2.445912, 7.743F, -2.127F}, {2.445959, 6.689F, -1.12F},
};

// Copies the points into a port whose arrays count from 1, so points[0] lands in element 1 and
// element 0 is left alone. MakeRoom has to come before the writes.
void Fill(MeasurementSet& port, std::span<const Point> points, std::string_view base,
          std::string_view extension) {
  port.NPOINTS = static_cast<std::int32_t>(points.size());
  port.MakeRoom(port.NPOINTS);
  for (std::size_t i = 0; i < points.size(); ++i) {
    port.FREQ[i + 1] = points[i].f;
    port.DATARE[i + 1] = points[i].re;
    port.DATAIM[i + 1] = points[i].im;
  }
  // The name is laid out in fixed columns: the base is padded or cut to 16 characters, the
  // extension follows, and the whole is brought to 40. "res_a" gets 11 blanks, then ".s1p" ends at
  // column 20 and 20 more blanks follow.
  std::string name(base);
  name.resize(16, ' ');
  name += extension;
  name.resize(40, ' ');
  port.DATAFILE = name;
}

// Binary mode keeps the CR LF pairs as they are on every platform. A file that can't be opened
// reads as an empty string, so a missing golden file shows as a mismatch with a written report.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Golden : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folders.
    directory = std::filesystem::temp_directory_path() /
                ("velor_analysis_golden_" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
  }
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(directory);
  }

  void OpenReport(const std::string& name) {
    golden_name = name;
    report.Open((directory / name).string());
  }
  // The plotter is new for each analysis, while state, report and platform carry over from one
  // call to the next.
  void Analyse(ProgramState& state, int level) {
    RecordingPlotter plotter(state.settings);
    RunVelor(state, level, report, platform, plotter);
  }
  void ExpectGolden() {
    // Closing comes first so that buffered text is in the file before it is read back.
    report.Close();
    const std::filesystem::path actual = directory / golden_name;
    const std::filesystem::path expected =
        std::filesystem::path(VELOR_FIXTURES) / "analysis" / golden_name;
    EXPECT_EQ(ReadBytes(actual), ReadBytes(expected))
        << "report written to " << actual << ", golden file " << expected;
  }

  std::filesystem::path directory;
  std::string golden_name;
  text::ReportFile report;
  ScriptedPlatform platform;
};

std::unique_ptr<ProgramState> OnePortState(std::span<const Point> points) {
  auto state = MakeState(false, 1);
  Fill(state->measurement.PORTDATA[1], points, "res_a", ".s1p");
  return state;
}

std::unique_ptr<ProgramState> TwoPortState() {
  auto state = MakeState(true, 2);
  state->settings.RC = 50.0F;
  // Three blanks stand in the unit, so the two-port reports cover a data set that names no
  // frequency unit.
  state->measurement.FUNIT = "   ";
  Fill(state->measurement.PORTDATA[1], kTwoPort1, "cavity_port1", ".txt");
  Fill(state->measurement.PORTDATA[2], kTwoPort2, "cavity_port2", ".txt");
  return state;
}

TEST_F(Golden, OnePortShort) {
  OpenReport("one_port_short.txt");
  // The temporary state lives until the end of the full expression, so it outlasts the analysis
  // that refers to it.
  Analyse(*OnePortState(kOnePortA), 2);
  ExpectGolden();
}

// Same data as the short report; only the level, 4 in place of 2, separates the two golden files.
TEST_F(Golden, OnePortLong) {
  OpenReport("one_port_long.txt");
  Analyse(*OnePortState(kOnePortA), 4);
  ExpectGolden();
}

TEST_F(Golden, TwoPortShort) {
  OpenReport("two_port_short.txt");
  Analyse(*TwoPortState(), 2);
  ExpectGolden();
}

TEST_F(Golden, TwoPortLong) {
  OpenReport("two_port_long.txt");
  Analyse(*TwoPortState(), 4);
  ExpectGolden();
}

// The state is reused on purpose: results of the first set are still in it when the second is
// analysed. Both sets have 15 points, so the second overwrites each measured element of the first.
TEST_F(Golden, SecondDataSetIsAppended) {
  OpenReport("one_port_two_data_sets_long.txt");
  auto state = OnePortState(kOnePortA);
  Analyse(*state, 4);
  // The next data set of the run: new data, a later clock, the next plot number.
  Fill(state->measurement.PORTDATA[1], kOnePortB, "res_b", ".s1p");
  platform.clock = {2026, 12, 16, 14, 30, 59, 0};
  Analyse(*state, 4);
  ExpectGolden();
}

}  // namespace
}  // namespace velor::testing
