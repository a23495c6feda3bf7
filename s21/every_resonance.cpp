#include "s21/every_resonance.h"

#include <string>
#include <utility>
#include <vector>

#include "s21/s21_fit.h"
#include "s21/s21_verdict.h"

namespace velor {
namespace {

template <typename T>
std::span<const T> Band(std::span<const T> all, const FoundResonance& found) {
  if (all.size() <= found.begin) return {};
  return all.subspan(found.begin, std::min(all.size(), found.end) - found.begin);
}

S21SweepSpans BandOf(const S21SweepSpans& sweep, const FoundResonance& found) {
  return {Band(sweep.f, found), Band(sweep.s21, found), Band(sweep.s11, found),
          Band(sweep.s22, found)};
}

void Place(S21Record& record, const FoundResonance& found, int index, int count,
           std::span<const double> band) {
  ResonancePlace place;
  place.index = index;
  place.count = count;
  place.band_low = band.front();
  place.band_high = band.back();
  place.neighbour = found.neighbour;
  place.depth = found.depth;
  record.place = place;
}

// The sweep with the other resonance of a pair taken out, as the verdict
// on one of them reads it.
std::vector<ComplexD> WithoutPartner(const S21SweepSpans& band, const S21Fit& partner) {
  std::vector<ComplexD> alone(band.f.size());
  for (std::size_t i = 0; i < alone.size(); ++i) {
    alone[i] = band.s21[i] / ResonatorS21(partner, band.f[i]);
  }
  return alone;
}

// Two notch resonances that cut each other's bands, fitted together on the
// band of both; their own fits stand where the pair's fails. The pair's band
// is a few linewidths of both, so its line is fitted without a background
// term and with its delay free.
void FitAsPair(S21Record& first, S21Record& second, const S21SweepSpans& both) {
  if (!first.fit || !second.fit) return;
  auto pair = FitNotchPair(both.f, both.s21, *first.fit, *second.fit);
  if (!pair) return;
  first.fit = std::move(pair->first);
  second.fit = std::move(pair->second);
  for (auto [record, partner] : {std::pair{&first, &second}, std::pair{&second, &first}}) {
    record->points = static_cast<int>(both.f.size());
    record->warnings = S21Verdict(*record->fit, both.f, WithoutPartner(both, *partner->fit));
    record->place->paired = true;
    record->place->band_low = both.f.front();
    record->place->band_high = both.f.back();
  }
}

// A fit that left its band or the loaded Q looked for read something other
// than the resonance the search saw (a tail, the line's ripple at the
// sweep's edge): it stands as a find that could not be fitted.
void RefuseOutsideItsBand(S21Record& record, const FinderBounds& bounds) {
  if (!record.fit || !record.place) return;
  const double fl = record.fit->resonance.value;
  const double ql = record.fit->loaded_q.value;
  if (fl >= record.place->band_low && fl <= record.place->band_high && ql >= bounds.min_loaded_q &&
      ql <= bounds.max_loaded_q) {
    return;
  }
  record.fit.reset();
  record.warnings.clear();
  record.fit_failure = std::string(s21_failure::kOutsideItsBand);
}

}  // namespace

Outcome<ResonanceSearch> AnalyseEveryResonance(ResonanceKind kind, const S21SweepSpans& sweep,
                                               const FinderBounds& bounds,
                                               const ResonanceDone& each,
                                               const FitOptions& options) {
  Outcome<ResonanceSearch> search = FindResonances(sweep.f, sweep.s21, bounds);
  if (!search) return search;
  const std::vector<FoundResonance>& found = search->found;
  const int count = static_cast<int>(found.size());
  for (std::size_t k = 0; k < found.size(); ++k) {
    const int index = static_cast<int>(k) + 1;
    const S21SweepSpans band = BandOf(sweep, found[k]);
    S21Record record = AnalyseS21Sweep(kind, band, options);
    Place(record, found[k], index, count, band.f);
    const bool pair = kind == ResonanceKind::kNotch && k + 1 < found.size() &&
                      found[k].neighbour == index + 1 && found[k + 1].neighbour == index;
    if (!pair) {
      RefuseOutsideItsBand(record, bounds);
      each(record, band);
      continue;
    }
    const S21SweepSpans next_band = BandOf(sweep, found[k + 1]);
    S21Record next = AnalyseS21Sweep(kind, next_band, options);
    Place(next, found[k + 1], index + 1, count, next_band.f);
    FoundResonance joint = found[k];
    joint.end = found[k + 1].end;
    const S21SweepSpans both = BandOf(sweep, joint);
    FitAsPair(record, next, both);
    const bool paired = record.place->paired;
    RefuseOutsideItsBand(record, bounds);
    RefuseOutsideItsBand(next, bounds);
    each(record, paired ? both : band);
    each(next, paired ? both : next_band);
    ++k;
  }
  return search;
}

}  // namespace velor
