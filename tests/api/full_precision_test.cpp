// The readings beyond the classic fit take a file's values with every digit
// it gives, in double precision, while the classic fit sees exactly the
// single-precision values it always saw.

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "results/record_fields.h"
#include "velor/velor.h"

namespace velor {
namespace {

namespace fs = std::filesystem;
using Cx = std::complex<double>;

// A high-Q cavity at 5 GHz, barely coupled: its Q circle (diameter 0.004)
// is so small beside |S| = 1 that single precision (steps of 6E-8) leaves it
// about 15 significant bits.
constexpr double kFL = 5.0e9;
constexpr double kQL = 998'000.0;
constexpr double kK = 0.002;
constexpr double kRC = 50.0;
constexpr int kPoints = 401;

Cx Truth(double f) {
  const Cx SD = std::polar(1.0, 0.7);
  const Cx B = -SD * (2.0 * kK / (1.0 + kK));
  return SD + B / Cx(1.0, 2.0 * kQL * (f - kFL) / kFL);
}

double Frequency(int i) {
  return kFL * (1.0 + 3.0 * (2.0 * i / (kPoints - 1.0) - 1.0) / (2.0 * kQL));
}

// How a file writes one point.
struct Layout {
  const char* name;
  const char* extension;
  InputType type;
  const char* option_line;  // for Touchstone files
  std::function<std::pair<double, double>(Cx)> numbers;
};

const Layout kLayouts[] = {
    {"Touchstone RI", ".s1p", InputType::kTouchstone1, "# HZ S RI R 50",
     [](Cx s) { return std::pair(s.real(), s.imag()); }},
    {"Touchstone MA", ".s1p", InputType::kTouchstone1, "# HZ S MA R 50",
     [](Cx s) { return std::pair(std::abs(s), std::arg(s) * 180.0 / 3.14159265358979323846); }},
    {"Touchstone DB", ".s1p", InputType::kTouchstone1, "# HZ S DB R 50",
     [](Cx s) {
       return std::pair(20.0 * std::log10(std::abs(s)),
                        std::arg(s) * 180.0 / 3.14159265358979323846);
     }},
    {"Touchstone Z", ".s1p", InputType::kTouchstone1, "# HZ Z RI R 50",
     [](Cx s) {
       const Cx z = (1.0 + s) / (1.0 - s);  // normalised to the reference
       return std::pair(z.real(), z.imag());
     }},
    {"columns of S11", ".txt", InputType::kReflection, nullptr,
     [](Cx s) { return std::pair(s.real(), s.imag()); }},
    {"columns of Zin", ".txt", InputType::kImpedance, nullptr,
     [](Cx s) {
       const Cx z = kRC * (1.0 + s) / (1.0 - s);
       return std::pair(z.real(), z.imag());
     }},
};

std::string Number(double value, int digits) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

// Writes the noise-free sweep with `digits` significant digits per value;
// 9 digits of each value's single-precision rounding when `single`.
fs::path WriteSweep(const Layout& layout, const std::string& stem, bool single) {
  const fs::path path = fs::temp_directory_path() /
                        ("velor-full-" + std::to_string(getpid()) + "-" + stem + layout.extension);
  std::ofstream out(path);
  if (layout.option_line != nullptr) out << layout.option_line << "\n";
  for (int i = 0; i < kPoints; ++i) {
    const double f = Frequency(i);
    auto [a, b] = layout.numbers(Truth(f));
    if (single) {
      a = static_cast<float>(a);
      b = static_cast<float>(b);
    }
    out << Number(f, 17) << " " << Number(a, single ? 9 : 17) << " " << Number(b, single ? 9 : 17)
        << "\n";
  }
  return path;
}

Measurement Read(const fs::path& path, InputType type) {
  const MeasurementFile file = ReadMeasurementFile(path.string(), type, kRC);
  EXPECT_TRUE(file.ok()) << (file.error ? file.error->message : "");
  EXPECT_EQ(file.ports.size(), 1U);
  return file.ports.empty() ? Measurement{} : file.ports[0];
}

bool SameBits(const PortResult& a, const PortResult& b) {
  const auto bits = [](const PortResult& r) {
    return std::vector<std::uint32_t>{
        std::bit_cast<std::uint32_t>(r.QL), std::bit_cast<std::uint32_t>(r.DQL),
        std::bit_cast<std::uint32_t>(r.Q0), std::bit_cast<std::uint32_t>(r.DQ0),
        std::bit_cast<std::uint32_t>(r.K),  std::bit_cast<std::uint32_t>(r.DK),
        std::bit_cast<std::uint32_t>(r.KS), std::bit_cast<std::uint32_t>(r.FL)};
  };
  return bits(a) == bits(b);
}

TEST(FullPrecision, ReadingsTakeEveryDigitTheClassicFitItsSingleValues) {
  FitOptions refine;
  refine.refine = true;
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    const fs::path full_path = WriteSweep(layout, "full", false);
    const fs::path single_path = WriteSweep(layout, "single", true);
    const Measurement full = Read(full_path, layout.type);
    const Measurement single = Read(single_path, layout.type);
    fs::remove(full_path);
    fs::remove(single_path);
    ASSERT_EQ(full.full_values.size(), static_cast<std::size_t>(kPoints));

    // The classic fit sees the same single-precision values in both files.
    const ResonatorResults classic_full = AnalysePort(full);
    const ResonatorResults classic_single = AnalysePort(single);
    ASSERT_EQ(classic_full.ports.size(), 1U);
    EXPECT_TRUE(SameBits(classic_full.ports[0].result, classic_single.ports[0].result));
    EXPECT_FALSE(classic_full.ports[0].reading.used);

    // The refined fit reads the resonance from the file's every digit:
    // single precision would leave QL and Q0 wrong by about 1E-5.
    const ResonatorResults refined = AnalysePort(full, refine);
    ASSERT_EQ(refined.ports.size(), 1U);
    const PortReading& r = refined.ports[0].reading;
    ASSERT_TRUE(r.refined);
    EXPECT_NEAR(r.QL / kQL - 1.0, 0.0, 1e-7);
    EXPECT_NEAR(r.Q0 / (kQL * (1.0 + kK)) - 1.0, 0.0, 1e-7);
    EXPECT_NEAR(r.FL - kFL, 0.0, 1e-3);  // Hz, a bandwidth being 5 kHz

    // The single-precision file's values give the reading less.
    const PortReading rough = AnalysePort(single, refine).ports[0].reading;
    EXPECT_GT(std::abs(rough.QL / kQL - 1.0), 10.0 * std::abs(r.QL / kQL - 1.0));
  }
}

// A measurement given without full values (a program's own single-precision
// values) is read by the readings as it is, widened.
TEST(FullPrecision, WithoutFullValuesTheReadingsWidenTheValues) {
  Measurement m;
  for (int i = 0; i < kPoints; ++i) {
    m.frequencies.push_back(Frequency(i));
    const Cx s = Truth(Frequency(i));
    m.values.emplace_back(static_cast<float>(s.real()), static_cast<float>(s.imag()));
  }
  FitOptions refine;
  refine.refine = true;
  Measurement widened = m;
  for (const auto& v : m.values) widened.full_values.emplace_back(v.real(), v.imag());
  const PortReading a = AnalysePort(m, refine).ports[0].reading;
  const PortReading b = AnalysePort(widened, refine).ports[0].reading;
  EXPECT_EQ(a.QL, b.QL);
  EXPECT_EQ(a.Q0, b.Q0);
  EXPECT_EQ(a.FL, b.FL);
}

// Both ports of a resonator read with a reading: the averages are formed in
// double precision from the readings' QL and K; the results files and the
// library give them whole. Without a reading the classic averages stand.
TEST(FullPrecision, TwoPortAveragesOfAReadingAreInDouble) {
  Measurement port;
  for (int i = 0; i < kPoints; ++i) {
    const double f = Frequency(i);
    // A little noise of its own, so the classic error bounds are not 0.
    const Cx s = Truth(f) + Cx(1e-4 * std::sin(7.0 * i), 1e-4 * std::cos(5.0 * i));
    port.frequencies.push_back(f);
    port.values.emplace_back(static_cast<float>(s.real()), static_cast<float>(s.imag()));
    port.full_values.push_back(s);
  }
  const std::vector<Measurement> ports{port, port};
  FitOptions refine;
  refine.refine = true;
  const ResonatorResults read = AnalyseResonator(ports, refine);
  ASSERT_TRUE(read.averages.has_value());
  const ReadingAverages& av = read.averages->reading;
  ASSERT_TRUE(av.used);
  // Two equal ports: the average is the port's QL, each combined coupling
  // K / (1 - K), to double precision, not to single.
  const PortReading& one = read.ports[0].reading;
  EXPECT_DOUBLE_EQ(av.QL, one.QL);
  EXPECT_NEAR(av.K1 / (one.K / (1.0 - one.K)) - 1.0, 0.0, 1e-12);
  EXPECT_NEAR(av.Q0 / ((1.0 + 2.0 * av.K1) * av.QL) - 1.0, 0.0, 1e-12);
  const auto field = [](const AveragesRecord& record, std::string_view name) {
    for (const results::Field& f : results::FieldsOf(record)) {
      if (f.name == name) return std::get<results::Number>(f.value).value;
    }
    ADD_FAILURE() << "no field " << name;
    return 0.0;
  };
  EXPECT_EQ(field(*read.averages, "QL"), av.QL);
  EXPECT_EQ(field(*read.averages, "K2"), av.K2);
  EXPECT_EQ(field(*read.averages, "DQ0"), av.DQ0);

  const ResonatorResults classic = AnalyseResonator(ports);
  ASSERT_TRUE(classic.averages.has_value());
  EXPECT_FALSE(classic.averages->reading.used);
  EXPECT_EQ(field(*classic.averages, "QL"), static_cast<double>(classic.averages->QL));
}

}  // namespace
}  // namespace velor
