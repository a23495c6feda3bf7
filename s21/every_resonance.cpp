#include "s21/every_resonance.h"

namespace velor {
namespace {

template <typename T>
std::span<const T> Band(std::span<const T> all, const FoundResonance& found) {
  if (all.size() <= found.begin) return {};
  return all.subspan(found.begin, std::min(all.size(), found.end) - found.begin);
}

}  // namespace

Outcome<ResonanceSearch> AnalyseEveryResonance(ResonanceKind kind, const S21SweepSpans& sweep,
                                               const FinderBounds& bounds,
                                               const ResonanceDone& each) {
  Outcome<ResonanceSearch> search = FindResonances(sweep.f, sweep.s21, bounds);
  if (!search) return search;
  const int count = static_cast<int>(search->found.size());
  for (int k = 0; k < count; ++k) {
    const FoundResonance& found = search->found[static_cast<std::size_t>(k)];
    const S21SweepSpans band{Band(sweep.f, found), Band(sweep.s21, found), Band(sweep.s11, found),
                             Band(sweep.s22, found)};
    S21Record record = AnalyseS21Sweep(kind, band);
    ResonancePlace place;
    place.index = k + 1;
    place.count = count;
    place.band_low = band.f.front();
    place.band_high = band.f.back();
    place.neighbour = found.neighbour;
    place.depth = found.depth;
    record.place = place;
    each(record, band);
  }
  return search;
}

}  // namespace velor
