// The library API: the command's numbers to the last bit, the reader's
// messages as values, and analyses on several threads at once.

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "api/command_records.h"
#include "velor/velor.h"

namespace velor {
namespace {

namespace fs = std::filesystem;

// Holds the library calls against the command's own records and against fixed expectations. The
// example files go through ReadMeasurementFile and AnalyseResonator on one side and through
// CommandRecords on the other, and the numbers must agree exactly. Other tests check that an
// unreadable file comes back as an error value, while unusable arguments throw
// std::invalid_argument. The last test repeats reading and analysis on several threads and
// compares the outcome with a single-threaded run.
const std::string kExamples = std::string(VELOR_SOURCE_DIR) + "/examples/";

// Ties a file to the library's type and to the command options that mean the same. The two must
// agree, or the comparison would set different analyses side by side.
struct Example {
  std::string file;
  InputType type;
  std::vector<std::string_view> options;
};

const Example kExampleFiles[] = {
    {"one_port.s1p", InputType::kTouchstone1, {"--input-type", "s1p"}},
    {"two_port.s2p", InputType::kTouchstone2, {"--input-type", "s2p", "--two-port"}},
    {"impedance.txt", InputType::kImpedance, {"--input-type", "zin"}},
};

// The records the velor command writes for the example file.
std::vector<nlohmann::json> CommandRecords(const Example& example) {
  std::vector<std::string_view> args = example.options;
  // The arguments are views, so this string has to live until the command has run.
  const std::string file = kExamples + example.file;
  args.push_back(file);
  // The qualification is needed: inside this unnamed namespace the plain name finds the overload
  // taking an Example and hides the outer one.
  return velor::CommandRecords(args);
}

ResonatorResults Analyse(const MeasurementFile& file) { return AnalyseResonator(file.ports); }

// Widening a float to double is exact, so equality demands that the text in the record reads back
// as exactly that value. A float rounded to a few digits would fail.
void ExpectSameBits(float value, const nlohmann::json& written, const char* name) {
  SCOPED_TRACE(name);
  ASSERT_TRUE(written.is_number());
  EXPECT_EQ(static_cast<double>(value), written.get<double>());
}

TEST(LibraryApi, GivesTheCommandsNumbersToTheLastBit) {
  for (const Example& example : kExampleFiles) {
    SCOPED_TRACE(example.file);
    const MeasurementFile file = ReadMeasurementFile(kExamples + example.file, example.type);
    ASSERT_TRUE(file.ok()) << file.error->message;
    const ResonatorResults results = Analyse(file);
    const std::vector<nlohmann::json> records = CommandRecords(example);
    // The command writes one record per port and then, if there are averages, one more for them.
    // The check also guards the indexing below.
    ASSERT_EQ(records.size(), results.ports.size() + (results.averages ? 1 : 0));
    for (std::size_t i = 0; i < results.ports.size(); ++i) {
      const PortRecord& p = results.ports[i];
      const nlohmann::json& r = records[i];
      EXPECT_EQ(p.file, r["file"]);
      EXPECT_EQ(p.points, r["points"]);
      EXPECT_EQ(p.frequency_unit, r["frequency_unit"]);
      ExpectSameBits(p.result.FL, r["FL"], "FL");
      ExpectSameBits(p.result.QL, r["QL"], "QL");
      ExpectSameBits(p.result.DQL, r["DQL"], "DQL");
      ExpectSameBits(p.result.Q0, r["Q0"], "Q0");
      ExpectSameBits(p.result.DQ0, r["DQ0"], "DQ0");
      ExpectSameBits(p.result.K, r["K"], "K");
      ExpectSameBits(p.result.DK, r["DK"], "DK");
      ExpectSameBits(p.result.KS, r["KS"], "KS");
      ExpectSameBits(p.detuned_magnitude, r["detuned_magnitude"], "detuned_magnitude");
      EXPECT_EQ(p.warnings, r["warnings"].get<std::vector<std::string>>());
    }
    if (results.averages) {
      // The averages come after the ports, so they are the last record.
      const nlohmann::json& r = records.back();
      ExpectSameBits(results.averages->QL, r["QL"], "QL average");
      ExpectSameBits(results.averages->DQ0, r["DQ0"], "DQ0 average");
      ExpectSameBits(results.averages->K1, r["K1"], "K1");
      ExpectSameBits(results.averages->DK2, r["DK2"], "DK2");
    }
  }
}

TEST(LibraryApi, ReadsWhatTheCommandReads) {
  const MeasurementFile two =
      ReadMeasurementFile(kExamples + "two_port.s2p", InputType::kTouchstone2);
  ASSERT_TRUE(two.ok()) << two.error->message;
  // Ports are counted from 0 here, so ports[1] is the second port. Stopping on a wrong count keeps
  // the indexing in range.
  ASSERT_EQ(two.ports.size(), 2U);
  EXPECT_EQ(two.ports[1].frequencies.size(), 201U);
  EXPECT_EQ(two.ports[0].frequency_unit, "GHZ");
  EXPECT_EQ(two.ports[0].file, kExamples + "two_port.s2p");
  const MeasurementFile zin =
      ReadMeasurementFile(kExamples + "impedance.txt", InputType::kImpedance, 75.0);
  ASSERT_TRUE(zin.ok()) << zin.error->message;
  EXPECT_EQ(zin.ports[0].kind, ValueKind::kImpedance);
  // The 75 ohms passed to the reader must arrive in the measurement, since the caller hands only
  // the ports on to the analysis.
  EXPECT_EQ(zin.ports[0].reference_impedance, 75.0);
}

TEST(LibraryApi, TheReadersRefusalIsAValueWithPathLineAndReason) {
  // A path and a reason each longer than a text-window line (79 columns):
  // both reach the caller whole.
  const fs::path folder = fs::temp_directory_path() /
                          ("velor-api-" + std::to_string(getpid()) +
                           "-a-folder-with-a-name-long-enough-that-no-text-window-line-holds-it");
  // The process number in the name keeps test processes that run at the same time out of each
  // other's folder.
  fs::create_directories(folder);
  const std::string keyword = (folder / "resonator_measured_on_the_second_day.s1p").string();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the reader opens it.
  std::ofstream(keyword) << "# GHZ S RI R 50\n[Number of Ports] 1\n";
  // The folder exists and only the file is absent, so the reason is about the file.
  const std::string missing = (folder / "no-such-file.s1p").string();
  ASSERT_GT(missing.size(), 79U);
  const std::string bad = std::string(VELOR_FIXTURES) + "/e2e/bad.txt";
  struct Case {
    std::string path;
    InputType type;
    // Line numbers start at 1; 0 stands for an error that belongs to no line, and the message then
    // leaves the line out.
    std::int64_t line;
    std::string reason;
  };
  const Case cases[] = {
      // 86 characters of reason
      {keyword, InputType::kTouchstone1, 2,
       "[Number of Ports] is a Touchstone 2.0 keyword, but [Version] 2.0 does not come first"},
      {missing, InputType::kTouchstone1, 0, "cannot open the file: No such file or directory"},
      // a plain-column data line that is not numbers: the box alone tells the
      // command's user, the library's caller has the reason too
      {bad, InputType::kReflection, 2, "'oops' is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const MeasurementFile file = ReadMeasurementFile(c.path, c.type);
    EXPECT_FALSE(file.ok());
    EXPECT_TRUE(file.ports.empty());
    ASSERT_TRUE(file.error.has_value());
    EXPECT_EQ(file.error->path, c.path);
    EXPECT_EQ(file.error->line, c.line);
    EXPECT_EQ(file.error->reason, c.reason);
    EXPECT_EQ(file.error->message,
              c.path + (c.line > 0 ? " line " + std::to_string(c.line) : "") + ": " + c.reason);
  }
  fs::remove_all(folder);
}

TEST(LibraryApi, ArgumentsThatCannotBeAnalysedAreRefused) {
  Measurement m;
  m.frequencies = {1.0, 2.0, 3.0};
  // Two values for three frequencies: the lengths differ, which is refused.
  m.values = {{0.1F, 0.0F}, {0.2F, 0.0F}};
  EXPECT_THROW(AnalysePort(m), std::invalid_argument);
  // Now m is complete, so the refusals below come from the number of ports and not from the
  // lengths.
  m.values.emplace_back(0.3F, 0.0F);
  EXPECT_THROW(AnalyseResonator({}), std::invalid_argument);
  const std::vector<Measurement> three(3, m);
  EXPECT_THROW(AnalyseResonator(three), std::invalid_argument);
  Measurement big;
  // One point above the limit, with both lists equally long, so that only the count can be the
  // cause.
  big.frequencies.assign(static_cast<std::size_t>(MaxPoints()) + 1, 1.0);
  big.values.assign(big.frequencies.size(), {});
  EXPECT_THROW(AnalysePort(big), std::invalid_argument);
  std::vector<Measurement> mixed{m, m};
  // The two ports differ in nothing but their kind; one analysis cannot mix kinds.
  mixed[1].kind = ValueKind::kImpedance;
  EXPECT_THROW(AnalyseResonator(mixed), std::invalid_argument);
}

// The library takes what the command takes: every other value is refused
// with the argument's name and its range.
TEST(LibraryApi, ValuesTheCommandRefusesAreRefusedByName) {
  // A valid measurement of three points. The cases change a copy of it in one respect each, so the
  // refusal can be traced to that change.
  Measurement m;
  m.frequencies = {1.0, 2.0, 3.0};
  m.values = {{0.1F, 0.0F}, {0.2F, 0.0F}, {0.3F, 0.0F}};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::function<void()> call;
    std::string message_start;
  };
  const auto with_band = [&](double band) {
    FitOptions options;
    options.fit_band = band;
    // The returned function holds copies, because options ends with this call and the case runs
    // later.
    return [m, options] { static_cast<void>(AnalysePort(m, options)); };
  };
  const auto with_rc = [&](double rc) {
    Measurement z = m;
    z.kind = ValueKind::kImpedance;
    // 1e40 is finite as a double but above the largest float, about 3.4e38, so it is refused like
    // infinity.
    z.reference_impedance = rc;
    return [z] { static_cast<void>(AnalysePort(z)); };
  };
  const std::string band = "fit_band must be 0 (the whole sweep) or a finite number";
  const std::string rc = "reference_impedance must be a number of ohms above 0";
  Measurement long_unit = m;
  long_unit.frequency_unit = std::string(1000, 'G');
  const Case cases[] = {
      {"fit_band NaN", with_band(nan), band},
      {"fit_band -1", with_band(-1.0), band},
      {"fit_band infinite", with_band(inf), band},
      {"rc NaN", with_rc(nan), rc},
      {"rc infinite", with_rc(inf), rc},
      {"rc 0", with_rc(0.0), rc},
      {"rc beyond single precision", with_rc(1e40), rc},
      {"a long unit", [long_unit] { static_cast<void>(AnalysePort(long_unit)); },
       "frequency_unit holds at most 3 characters"},
      {"a type outside the enum",
       [] { static_cast<void>(ReadMeasurementFile("a.txt", static_cast<InputType>(9))); },
       "type must be one of the six InputType kinds (1 to 6), not 9"},
      {"rc of a file",
       [nan] { static_cast<void>(ReadMeasurementFile("a.txt", InputType::kImpedance, nan)); }, rc},
      {"three ports", [m] { static_cast<void>(AnalyseResonator(std::vector<Measurement>(3, m))); },
       "ports must be one or two measurements of one resonator, not 3"},
      {"a value short",
       [m] {
         Measurement short_one = m;
         short_one.values.pop_back();
         static_cast<void>(AnalysePort(short_one));
       },
       "frequencies and values must be of one length (an entry per point), not 3 and 2"},
      {"full values of another length",
       [m] {
         Measurement full = m;
         // Two entries against three values; an empty list would be accepted.
         full.full_values.assign(2, {});
         static_cast<void>(AnalysePort(full));
       },
       "full_values must be empty or of the length of values (3), not 2"},
      {"a frequency that is not a number",
       [m, nan] {
         Measurement bad = m;
         // Index 1 is reported as point 2, since messages count points from 1.
         bad.frequencies[1] = nan;
         static_cast<void>(AnalysePort(bad));
       },
       "frequencies must be finite numbers, not nan (point 2)"},
      {"a value that is not a finite number",
       [m, inf] {
         Measurement bad = m;
         bad.values[2] = {static_cast<float>(inf), 0.0F};
         static_cast<void>(AnalysePort(bad));
       },
       "values must be finite numbers, not (inf, 0) (point 3)"},
      {"a full value that is not a number",
       [m, nan] {
         Measurement bad = m;
         // The list gets its full length first, so the length check passes and the NaN is what is
         // refused.
         bad.full_values.assign(3, {0.5, 0.0});
         bad.full_values[0] = {0.5, nan};
         static_cast<void>(AnalysePort(bad));
       },
       "full_values must be finite numbers, not (0.5, nan) (point 1)"},
      {"S21 values for a reflection resonator",
       [m] {
         Measurement s21 = m;
         s21.kind = ValueKind::kS21;
         static_cast<void>(AnalysePort(s21));
       },
       "kind must be ValueKind::kReflection or kImpedance for a reflection resonator, not kS21"},
      {"the second port's NaN",
       [m, nan] {
         std::vector<Measurement> two{m, m};
         // With two measurements the message also names the port, counted from 1.
         two[1].frequencies[0] = nan;
         static_cast<void>(AnalyseResonator(two));
       },
       "frequencies of port 2 must be finite numbers, not nan (point 1)"},
      {"a kind outside the enum",
       [m] {
         Measurement bad = m;
         bad.kind = static_cast<ValueKind>(7);
         static_cast<void>(AnalysePort(bad));
       },
       "kind must be ValueKind::kReflection, kImpedance or kS21, not 7"},
      {"a path with a NUL",
       [] {
         // The explicit length 7 keeps the NUL and the b after it; built from the bare literal,
         // the string would end after 5 characters.
         static_cast<void>(ReadMeasurementFile(std::string("a.txt\0b", 7), InputType::kReflection));
       },
       "path holds a NUL character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      // Reached only if the call returns, so a value that is let through fails the test.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      // Only the start is compared, as several cases share the text for one argument and leave the
      // rest of the message open.
      EXPECT_EQ(std::string(e.what()).substr(0, c.message_start.size()), c.message_start)
          << e.what();
    }
  }
  // The counterpart to the refusals: a band of 0 is allowed, and m itself is accepted.
  FitOptions off;
  off.fit_band = 0.0;
  EXPECT_NO_THROW(static_cast<void>(AnalysePort(m, off)));
}

// Same bits in every field of every record.
bool Same(const ResonatorResults& a, const ResonatorResults& b) {
  // Comparing bit patterns lets a NaN equal the same NaN, which == would not, and tells 0 from -0.
  auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
  // Equal sizes are settled first, because the loop indexes both lists by the ports of a.
  if (a.ports.size() != b.ports.size() || a.averages.has_value() != b.averages.has_value()) {
    return false;
  }
  for (std::size_t i = 0; i < a.ports.size(); ++i) {
    const PortRecord& x = a.ports[i];
    const PortRecord& y = b.ports[i];
    const PortResult& p = x.result;
    const PortResult& q = y.result;
    // The first pair is spelled out to give the list its element type; the braces after it follow
    // suit.
    for (auto [u, v] : {std::pair{p.FL, q.FL},
                        {p.QL, q.QL},
                        {p.DQL, q.DQL},
                        {p.Q0, q.Q0},
                        {p.DQ0, q.DQ0},
                        {p.K, q.K},
                        {p.DK, q.DK},
                        {p.KS, q.KS}}) {
      if (bits(u) != bits(v)) return false;
    }
    if (x.warnings != y.warnings || x.fit_failure != y.fit_failure) return false;
  }
  // Both sides have averages or neither has, as checked at the top, so looking at a is enough
  // before reading b's.
  return !a.averages || (bits(a.averages->QL) == bits(b.averages->QL) &&
                         bits(a.averages->K2) == bits(b.averages->K2));
}

TEST(LibraryApi, AnalysesOnSeveralThreadsAtOnceAgreeWithOneThread) {
  std::vector<MeasurementFile> files;
  for (const Example& example : kExampleFiles) {
    files.push_back(ReadMeasurementFile(kExamples + example.file, example.type));
    ASSERT_TRUE(files.back().ok());
  }
  std::vector<ResonatorResults> expected;
  // The reference results are computed before any thread starts.
  for (const MeasurementFile& f : files) expected.push_back(Analyse(f));

  constexpr int kThreads = 6;
  constexpr int kRounds = 8;
  // Each thread counts in its own element, so no lock is needed, and the final comparison shows
  // which threads differed.
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while threads run; the vectors are shared
    // by reference and outlive the threads.
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        // Neighbouring threads start on different files, while threads 0 and 3 both start on file
        // 0, so equal and unequal inputs overlap.
        const std::size_t which = static_cast<std::size_t>(t + round) % files.size();
        // Reading too runs at once on several threads.
        const MeasurementFile f = round % 2 == 0
                                      ? files[which]
                                      : ReadMeasurementFile(kExamples + kExampleFiles[which].file,
                                                            kExampleFiles[which].type);
        if (!Same(Analyse(f), expected[which])) ++mismatches[static_cast<std::size_t>(t)];
      }
    });
  }
  // Joining comes before the counts are read: until then threads may still be writing them.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

}  // namespace
}  // namespace velor
