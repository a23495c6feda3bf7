/*
 * Reads a measurement file into the ports AnalyseResonator takes. ReadMeasurementFile checks its
 * arguments, sends an S21 sweep to its own reader and otherwise runs LOAD on a fresh program
 * state, with nobody to ask. Messages and PortOf then turn what LOAD left in the platform and the
 * state into the library's types. Bad arguments throw, while a refused file comes back in the
 * error field.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/record_of.h"
#include "api/read_s21_file.h"
#include "driver/program_state.h"
#include "input/reader.h"
#include "platform/null_platform.h"
#include "velor/velor.h"

namespace velor {
namespace {

// What the reader echoed, one text per message: the free-form writer opens
// each line with a blank and wraps a text at 79 columns onto further lines,
// which are joined again here.
std::vector<std::string> Messages(const std::vector<std::string>& lines) {
  constexpr std::size_t kFullLine = 79;
  std::vector<std::string> messages;
  bool continues = false;
  for (const std::string& line : lines) {
    const std::string text = line.starts_with(' ') ? line.substr(1) : line;
    if (continues) {
      messages.back() += text;
    } else if (!text.empty()) {
      messages.push_back(text);
    }
    // The length includes the opening blank: a line of exactly 79 characters is taken as cut and
    // the next one is joined to it, while one of 78 ends its text.
    continues = line.size() == kFullLine && !messages.empty();
  }
  return messages;
}

// Ports and points count from 1 in the program's arrays but from 0 in a Measurement, so FREQ[1]
// becomes frequencies[0].
Measurement PortOf(const MeasurementData& data, int iport, InputType type,
                   double reference_impedance) {
  const MeasurementSet& set = data.PORTDATA[static_cast<std::size_t>(iport)];
  Measurement m;
  m.frequencies.reserve(static_cast<std::size_t>(set.NPOINTS));
  m.values.reserve(static_cast<std::size_t>(set.NPOINTS));
  for (int i = 1; i <= set.NPOINTS; ++i) {
    m.frequencies.push_back(set.FREQ[static_cast<std::size_t>(i)]);
    m.values.emplace_back(set.DATARE[static_cast<std::size_t>(i)],
                          set.DATAIM[static_cast<std::size_t>(i)]);
  }
  // Copied for all NPOINTS points or not at all, so full_values ends up empty or as long as
  // values. The + 1 skips slot 0.
  if (set.HasFullValues(set.NPOINTS)) {
    m.full_values.assign(set.full_values.begin() + 1, set.full_values.begin() + 1 + set.NPOINTS);
  }
  // A Lotus export holds Zin as well, so it is marked as impedance; the Touchstone types count as
  // reflection.
  const bool impedance = type == InputType::kImpedance || type == InputType::kLotus;
  m.kind = impedance ? ValueKind::kImpedance : ValueKind::kReflection;
  m.frequency_unit = std::string(data.FUNIT.trimmed());
  m.reference_impedance = reference_impedance;
  m.file = AbsolutePath(set.path);
  return m;
}

}  // namespace

void CheckReferenceImpedance(double reference_impedance) {
  // The upper bound is the largest float, because AnalyseReflection casts the impedance to single
  // precision: 1e39 is a finite double but has no finite float.
  if (!(std::isfinite(reference_impedance) && reference_impedance > 0.0 &&
        reference_impedance <= std::numeric_limits<float>::max())) {
    std::ostringstream text;
    text << "reference_impedance must be a number of ohms above 0, at most 3.4028235E+38, not "
         << reference_impedance;
    throw std::invalid_argument(text.str());
  }
}

MeasurementFile ReadMeasurementFile(const std::string& path, InputType type,
                                    double reference_impedance) {
  const int kind = static_cast<int>(type);
  // The six types are numbered without gaps, so testing both ends is enough.
  if (kind < static_cast<int>(InputType::kReflection) || kind > static_cast<int>(InputType::kS21)) {
    throw std::invalid_argument("type must be one of the six InputType kinds (1 to 6), not " +
                                std::to_string(kind));
  }
  CheckReferenceImpedance(reference_impedance);
  if (path.find('\0') != std::string::npos) {
    throw std::invalid_argument("path holds a NUL character, which no file name can hold");
  }
  // The impedance is checked before this branch, so a bad one throws for an S21 sweep too,
  // although that reader is not given it.
  if (type == InputType::kS21) return api::ReadS21File(path);
  auto state = std::make_unique<ProgramState>();
  RunSettings& settings = state->settings;
  // The enumerators' values serve directly as the program's INPUTTYPE codes, so renumbering
  // InputType would change how files are read.
  settings.INPUTTYPE = static_cast<std::int32_t>(type);
  settings.ONEPORT = type != InputType::kTouchstone2;
  settings.TWOPORT = type == InputType::kTouchstone2;
  platform::NullPlatform platform(path);
  // A refused file is given up at once: there is no one to choose another.
  const RefusalQuestion give_up = [](const FileRefusal&) { return AfterRefusal::kGiveUp; };
  const LoadOutcome load =
      LOAD(settings, state->measurement, state->reader, state->file, platform, give_up);

  MeasurementFile file;
  // Taken before the outcome is examined, so a refused file still returns what the reader said up
  // to then.
  file.messages = Messages(platform.lines);
  if (load.end == LoadEnd::kRefused) {
    const FileRefusal& refusal = *load.refusal;
    file.error = ReadError{refusal.path, refusal.line, refusal.reason, refusal.Message()};
    return file;
  }
  if (load.end == LoadEnd::kCancelled) {
    // Only an empty path leaves the file dialog without a choice.
    file.error = ReadError{path, 0, "file loading was cancelled", "file loading was cancelled"};
    return file;
  }
  const int ports = settings.TWOPORT ? 2 : 1;
  for (int iport = 1; iport <= ports; ++iport) {
    file.ports.push_back(PortOf(state->measurement, iport, type, reference_impedance));
  }
  return file;
}

}  // namespace velor
