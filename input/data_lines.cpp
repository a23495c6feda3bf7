#include "input/data_lines.h"

#include <array>
#include <cstddef>
#include <span>

#include "input/data_format.h"
#include "text/free_form.h"

namespace velor {
namespace {

using Targets = std::array<text::ReadTarget, 9>;

// The stored pair of one point as read, in single precision and, from the
// same digits, in double.
struct PairTargets {
  float& first;
  float& second;
  std::array<double, 2>& full;
};

// The targets of one point: the frequency, the pairs passed over (into
// `passed_over`), then the stored pair.
std::span<const text::ReadTarget> PointTargets(PointLayout layout, double& frequency,
                                               std::array<float, 6>& passed_over,
                                               const PairTargets& pair, Targets& targets) {
  const text::SingleAndDouble first{&pair.first, &pair.full[0]};
  const text::SingleAndDouble second{&pair.second, &pair.full[1]};
  if (layout == PointLayout::kFirstPair) {
    targets[0] = &frequency;
    targets[1] = first;
    targets[2] = second;
    return std::span<const text::ReadTarget>(targets.data(), 3);
  }
  targets[0] = &frequency;
  for (std::size_t i = 0; i < passed_over.size(); ++i) targets[i + 1] = &passed_over[i];
  targets[7] = first;
  targets[8] = second;
  return std::span<const text::ReadTarget>(targets.data(), 9);
}

}  // namespace

DataEnd ReadDataLines(text::LineSource& source, PointLayout layout, ReaderState& reader,
                      MeasurementSet& set, FixedText<3>* funit) {
  std::array<float, 6> passed_over{};
  Targets targets{};
  for (;;) {
    if (reader.n > MAXPOINTS) {
      // One more complete point would not fit: read it into scratch values
      // only to learn whether the file goes on.
      double frequency = 0.0;
      float first = 0.0F;
      float second = 0.0F;
      std::array<double, 2> full{};
      const auto point =
          PointTargets(layout, frequency, passed_over, {first, second, full}, targets);
      switch (text::ReadFreeForm(source, static_cast<int>(point.size()), point)) {
        case text::ReadResult::kSuccess:
          return DataEnd::kTooManyPoints;
        case text::ReadResult::kEndOfFile:
          return DataEnd::kEndOfFile;
        case text::ReadResult::kReadError:
          return DataEnd::kReadError;
      }
      return DataEnd::kReadError;
    }

    set.MakeRoom(reader.n);
    const auto n = static_cast<std::size_t>(reader.n);
    // An empty value keeps what the entry held, in both precisions.
    std::array<double, 2> full{set.DATARE[n], set.DATAIM[n]};
    const auto point = PointTargets(layout, set.FREQ[n], passed_over,
                                    {set.DATARE[n], set.DATAIM[n], full}, targets);
    const text::ReadResult result =
        text::ReadFreeForm(source, static_cast<int>(point.size()), point);
    if (result == text::ReadResult::kEndOfFile) return DataEnd::kEndOfFile;
    if (result == text::ReadResult::kReadError) return DataEnd::kReadError;

    const Complex32 value = ConvertDataPair(reader.OPTION[3], set.DATARE[n], set.DATAIM[n]);
    set.DATARE[n] = value.re;
    set.DATAIM[n] = value.im;
    set.StoreFullValue(reader.n, PairValue(FormOfFormatWord(reader.OPTION[3]), full[0], full[1]));
    if (funit != nullptr) *funit = reader.OPTION[1];
    ++reader.n;
  }
}

}  // namespace velor
