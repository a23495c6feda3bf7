#include "s21/resonance_finder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "analysis/delay_search.h"

namespace velor {
namespace {

constexpr std::size_t kMinPoints = 64;
// A run of points stands out where its mean departure from the line exceeds
// this many of its own noise: chance gives a Rayleigh tail of e^-18, about
// 1.5e-8, per point and scale.
constexpr double kThreshold = 6.0;
constexpr int kScales = 5;               // means over 1, 2, 4, 8 and 16 points
constexpr double kBandLinewidths = 5.0;  // a band reaches this far either side of FL
constexpr std::size_t kMaskScale = 8;
constexpr double kPairLinewidths = 3.0;
constexpr double kTailShare = 3.0;
constexpr double kMaskNoise = 4.0;
constexpr double kNeighbourLinewidths = kBandLinewidths;
// Two peaks of one run are two resonances where the run falls between them
// below this share of the lower peak, and by more than kValleyNoise of the
// noise of the mean it is read with.
constexpr double kValleyShare = 0.75;
constexpr double kValleyNoise = 5.0;

Refusal Failure(std::string_view reason) { return Refusal{0, std::string(reason)}; }

double MedianOf(std::vector<double>& values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The noise from neighbouring points: for Gaussian noise of sigma in each
// coordinate |z1 - z0|^2 is exponential with mean 4 sigma^2, so its median is
// 4 ln 2 sigma^2; a resonance moves few of the differences.
double NoiseOf(std::span<const ComplexD> z) {
  std::vector<double> squares(z.size() - 1);
  for (std::size_t i = 0; i + 1 < z.size(); ++i) squares[i] = std::norm(z[i + 1] - z[i]);
  return std::sqrt(MedianOf(squares) / (4.0 * std::numbers::ln2));
}

// The line under the resonances: the median of each coordinate over blocks
// of points not masked, drawn through the blocks' middles by cubic
// (Catmull-Rom) pieces, whose error falls with the fourth power of the
// block where a straight line's falls with the square, and going straight on
// beyond the first and last.
std::vector<ComplexD> LineOf(std::span<const ComplexD> z, const std::vector<char>& masked,
                             std::size_t block) {
  struct Knot {
    double at;
    ComplexD value;
  };
  std::vector<Knot> knots;
  std::vector<double> re;
  std::vector<double> im;
  for (std::size_t start = 0; start < z.size(); start += block) {
    const std::size_t end = std::min(z.size(), start + block);
    re.clear();
    im.clear();
    double at = 0.0;
    for (std::size_t i = start; i < end; ++i) {
      if (masked[i]) continue;
      re.push_back(z[i].real());
      im.push_back(z[i].imag());
      at += static_cast<double>(i);
    }
    if (re.size() < std::max<std::size_t>(4, (end - start) / 4)) continue;
    at /= static_cast<double>(re.size());
    knots.push_back({at, {MedianOf(re), MedianOf(im)}});
  }
  if (knots.empty()) {
    // Resonances everywhere: the median of the whole sweep.
    re.clear();
    im.clear();
    for (const ComplexD p : z) {
      re.push_back(p.real());
      im.push_back(p.imag());
    }
    return std::vector<ComplexD>(z.size(), ComplexD{MedianOf(re), MedianOf(im)});
  }
  std::vector<ComplexD> line(z.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < z.size(); ++i) {
    const double x = static_cast<double>(i);
    while (k + 1 < knots.size() && knots[k + 1].at <= x) ++k;
    if (knots.size() == 1) {
      line[i] = knots[0].value;
    } else if (x <= knots[k].at || k + 1 == knots.size()) {
      // Beyond the first or last middle: straight on from the two nearest.
      const std::size_t j = std::min(k, knots.size() - 2);
      const ComplexD slope =
          (knots[j + 1].value - knots[j].value) / (knots[j + 1].at - knots[j].at);
      line[i] = knots[k].value + (x - knots[k].at) * slope;
    } else {
      const double t = (x - knots[k].at) / (knots[k + 1].at - knots[k].at);
      const ComplexD p0 = knots[k > 0 ? k - 1 : k].value;
      const ComplexD p1 = knots[k].value;
      const ComplexD p2 = knots[k + 1].value;
      const ComplexD p3 = knots[k + 2 < knots.size() ? k + 2 : k + 1].value;
      line[i] = p1 + 0.5 * t *
                         ((p2 - p0) + t * ((2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) +
                                           t * (3.0 * (p1 - p2) + p3 - p0)));
    }
  }
  return line;
}

// Sums of the departures from the line, so that the mean over any window
// costs one difference.
struct Departures {
  std::vector<ComplexD> sums;  // sums[i] = d[0] + ... + d[i-1]

  std::size_t size() const { return sums.size() - 1; }
  // |mean of d| over the window of w points centred on i, the window cut
  // at the sweep's ends, with the number of points it holds.
  std::pair<double, double> Mean(std::size_t i, std::size_t w) const {
    const std::size_t begin = i >= w / 2 ? i - w / 2 : 0;
    const std::size_t end = std::min(size(), begin + w);
    const double count = static_cast<double>(end - begin);
    return {std::abs(sums[end] - sums[begin]) / count, count};
  }
};

Departures DeparturesOf(std::span<const ComplexD> z, const std::vector<ComplexD>& line) {
  Departures d;
  d.sums.resize(z.size() + 1);
  d.sums[0] = 0.0;
  for (std::size_t i = 0; i < z.size(); ++i) d.sums[i + 1] = d.sums[i] + (z[i] - line[i]);
  return d;
}

// The largest standing out of the point over the scales, in units of the
// noise of each scale's mean against the line, and the scale that gives it.
// The line read on blocks of `block` points carries noise of its own: the
// median of B points scatters as pi/2 sigma^2/B.
struct StandOut {
  float value = 0.0f;
  std::uint8_t scale = 1;
};

std::vector<StandOut> StandOutOf(const Departures& d, double noise, std::size_t block) {
  const double line_share = 0.5 * std::numbers::pi / static_cast<double>(block);
  std::vector<StandOut> out(d.size());
  for (std::size_t i = 0; i < d.size(); ++i) {
    for (int s = 0; s < kScales; ++s) {
      const std::size_t w = std::size_t{1} << s;
      const auto [mean, count] = d.Mean(i, w);
      const double value = mean / (noise * std::sqrt(1.0 / count + line_share));
      if (value > out[i].value) out[i] = {static_cast<float>(value), static_cast<std::uint8_t>(w)};
    }
  }
  return out;
}

// A resonance as the search sees it, before its band.
struct Candidate {
  std::size_t centre;
  double depth;      // |mean d| at the centre, in units of the noise
  double linewidth;  // frequency
};

// Whether the departure falls away from a peak on one side, walking by
// `step` (-1 or 1) from it, before it rises above the peak: by the valley's
// share of the peak and by kValleyNoise of the noise of the mean. The tail
// of a stronger resonance nearby rises towards it without such a fall, and
// so is no resonance of its own; the end of the sweep counts as a fall.
bool FallsAway(const Departures& d, std::size_t peak, std::size_t w, double mean_noise, int step) {
  const double height = d.Mean(peak, w).first;
  const double valley = std::min(kValleyShare * height, height - kValleyNoise * mean_noise);
  for (std::size_t i = peak;;) {
    if (step < 0 ? i == 0 : i + 1 >= d.size()) return true;
    i = step < 0 ? i - 1 : i + 1;
    const double value = d.Mean(i, w).first;
    if (value > height) return false;
    if (value < valley) return true;
  }
}

// The peaks of one run of points that stand out: the highest points within
// a few points either side from which the departure falls away both ways.
void PeaksOfRun(const Departures& d, std::size_t begin, std::size_t end, std::size_t w,
                double noise, std::vector<std::size_t>& peaks) {
  std::vector<double> profile(end - begin);
  for (std::size_t i = begin; i < end; ++i) profile[i - begin] = d.Mean(i, w).first;
  const std::size_t reach = std::max<std::size_t>(2, w);
  const double mean_noise = noise / std::sqrt(static_cast<double>(w));
  for (std::size_t i = 0; i < profile.size(); ++i) {
    const std::size_t lo = i >= reach ? i - reach : 0;
    const std::size_t hi = std::min(profile.size(), i + reach + 1);
    const bool highest = std::max_element(profile.begin() + static_cast<std::ptrdiff_t>(lo),
                                          profile.begin() + static_cast<std::ptrdiff_t>(hi)) ==
                         profile.begin() + static_cast<std::ptrdiff_t>(i);
    if (highest && FallsAway(d, begin + i, w, mean_noise, -1) &&
        FallsAway(d, begin + i, w, mean_noise, 1)) {
      peaks.push_back(begin + i);
    }
  }
}

// The linewidth of a peak: the width at half its height over the
// departure's mean, which for a Lorentzian is sqrt(3) linewidths, held
// within the bounds' loaded Q.
double LinewidthAt(const Departures& d, std::span<const double> f, std::size_t centre,
                   std::size_t w, const FinderBounds& bounds) {
  const double half = 0.5 * d.Mean(centre, w).first;
  std::size_t lo = centre;
  while (lo > 0 && d.Mean(lo - 1, w).first > half) --lo;
  std::size_t hi = centre;
  while (hi + 1 < f.size() && d.Mean(hi + 1, w).first > half) ++hi;
  const double width = (f[hi] - f[lo]) / std::sqrt(3.0);
  const double fr = f[centre];
  return std::clamp(width, fr / bounds.max_loaded_q, fr / bounds.min_loaded_q);
}

// Whether a peak is no more than the tail of a stronger resonance beyond
// kPairLinewidths of the broader of the two, whose departure D / sqrt(1 + 4 x^2), x linewidths
// away, bends the line read past it: a peak below kTailShare of the largest
// such tail is taken for it.
bool InTailOfAnother(std::span<const double> f, const std::vector<Candidate>& found,
                     std::size_t k) {
  const Candidate& c = found[k];
  double tails = 0.0;  // the largest
  for (std::size_t j = 0; j < found.size(); ++j) {
    const Candidate& other = found[j];
    if (j == k || other.depth <= c.depth) continue;
    const double x = (f[c.centre] - f[other.centre]) / other.linewidth;
    const double apart =
        std::abs(f[c.centre] - f[other.centre]) / std::max(c.linewidth, other.linewidth);
    if (apart <= kPairLinewidths) continue;
    tails = std::max(tails, other.depth / std::sqrt(1.0 + 4.0 * x * x));
  }
  return c.depth < kTailShare * tails;
}

std::vector<Candidate> CandidatesOf(std::span<const double> f, const Departures& d,
                                    const std::vector<StandOut>& stand_out, double noise,
                                    const FinderBounds& bounds) {
  std::vector<Candidate> found;
  std::vector<std::size_t> peaks;
  for (std::size_t i = 0; i < stand_out.size();) {
    if (stand_out[i].value <= kThreshold) {
      ++i;
      continue;
    }
    std::size_t end = i;
    std::size_t best = i;
    while (end < stand_out.size() && stand_out[end].value > kThreshold) {
      if (stand_out[end].value > stand_out[best].value) best = end;
      ++end;
    }
    // Peaks read on the best scale's half: narrow enough to part two close
    // resonances, wide enough that noise makes no valleys.
    const std::size_t w = std::max<std::size_t>(1, stand_out[best].scale / 2);
    peaks.clear();
    PeaksOfRun(d, i, end, w, noise, peaks);
    for (const std::size_t p : peaks) {
      found.push_back({p, d.Mean(p, w).first / noise, LinewidthAt(d, f, p, w, bounds)});
    }
    i = end;
  }
  std::sort(found.begin(), found.end(),
            [](const Candidate& a, const Candidate& b) { return a.centre < b.centre; });
  std::vector<char> tail(found.size(), 0);
  for (std::size_t k = 0; k < found.size(); ++k) {
    tail[k] = InTailOfAnother(f, found, k);
  }
  std::size_t kept = 0;
  for (std::size_t k = 0; k < found.size(); ++k) {
    if (!tail[k]) found[kept++] = found[k];
  }
  found.resize(kept);
  return found;
}

// The points the line is not read from: those whose mean departure over
// kMaskScale points stands kMaskNoise of its noise out, and kMaskScale
// points either side of them.
std::vector<char> MaskOf(const Departures& d, double noise) {
  const double limit = kMaskNoise * noise / std::sqrt(static_cast<double>(kMaskScale));
  std::vector<char> masked(d.size(), 0);
  for (std::size_t i = 0; i < d.size(); ++i) {
    if (d.Mean(i, kMaskScale).first <= limit) continue;
    const std::size_t lo = i >= kMaskScale ? i - kMaskScale : 0;
    const std::size_t hi = std::min(d.size(), i + kMaskScale + 1);
    std::fill(masked.begin() + static_cast<std::ptrdiff_t>(lo),
              masked.begin() + static_cast<std::ptrdiff_t>(hi), 1);
  }
  return masked;
}

// Each resonance's band of a few linewidths either side, cut half-way to a
// neighbour that close; the neighbour named is the nearer that cut it.
std::vector<FoundResonance> BandsOf(std::span<const double> f, const std::vector<Candidate>& found,
                                    std::size_t first) {
  std::vector<FoundResonance> bands;
  for (std::size_t k = 0; k < found.size(); ++k) {
    const Candidate& c = found[k];
    const double fr = f[c.centre];
    const double reach = kBandLinewidths * c.linewidth;
    auto begin =
        static_cast<std::size_t>(std::lower_bound(f.begin(), f.end(), fr - reach) - f.begin());
    auto end =
        static_cast<std::size_t>(std::upper_bound(f.begin(), f.end(), fr + reach) - f.begin());
    double nearest = std::numeric_limits<double>::infinity();
    int neighbour = 0;
    const auto near = [&](std::size_t other) {
      const double apart = std::abs(f[found[other].centre] - fr);
      const bool close =
          apart < kNeighbourLinewidths * std::max(c.linewidth, found[other].linewidth);
      if (close && apart < nearest) {
        nearest = apart;
        neighbour = static_cast<int>(other) + 1;
      }
      return close;
    };
    if (k > 0) {
      const std::size_t middle = (found[k - 1].centre + c.centre + 1) / 2;
      if (near(k - 1) || begin < middle) begin = std::max(begin, middle);
    }
    if (k + 1 < found.size()) {
      const std::size_t middle = (c.centre + found[k + 1].centre + 1) / 2;
      if (near(k + 1) || end > middle) end = std::min(end, middle);
    }
    bands.push_back(
        {first + c.centre, first + begin, first + end, c.depth, c.linewidth, neighbour});
  }
  return bands;
}

}  // namespace

Outcome<ResonanceSearch> FindResonances(std::span<const double> all_f,
                                        std::span<const ComplexD> all_s21,
                                        const FinderBounds& bounds) {
  constexpr std::string_view kTooFew =
      "THE SEARCH NEEDS 64 OR MORE POINTS AT RISING FREQUENCIES IN ITS RANGE";
  if (all_f.size() != all_s21.size()) return Failure(kTooFew);
  for (std::size_t i = 0; i < all_f.size(); ++i) {
    const bool finite = std::isfinite(all_f[i]) && std::isfinite(all_s21[i].real()) &&
                        std::isfinite(all_s21[i].imag());
    if (!finite) return Failure("THE SEARCH FAILED: A FREQUENCY OR A VALUE IS NOT A FINITE NUMBER");
    if (i > 0 && !(all_f[i] > all_f[i - 1])) return Failure(kTooFew);
  }
  ResonanceSearch search;
  search.first = static_cast<std::size_t>(
      std::lower_bound(all_f.begin(), all_f.end(), bounds.f_low) - all_f.begin());
  const auto last = static_cast<std::size_t>(
      std::upper_bound(all_f.begin(), all_f.end(), bounds.f_high) - all_f.begin());
  if (last < search.first + kMinPoints) return Failure(kTooFew);
  const std::span<const double> f = all_f.subspan(search.first, last - search.first);
  const std::span<const ComplexD> s21 = all_s21.subspan(search.first, last - search.first);

  search.f_mid = 0.5 * (f.front() + f.back());
  search.delay = MedianSlopeDelay(f, s21).value_or(0.0);
  std::vector<ComplexD> z = WithoutDelay(f, s21, search.f_mid, search.delay);
  // Exact sweeps have no noise: a floor far below any departure keeps the
  // units finite.
  double typical = 0.0;
  for (const ComplexD p : z) typical = std::max(typical, std::abs(p));
  search.noise = std::max(NoiseOf(z), 1e-12 * typical);

  // The line is read three times: on blocks of four of the broadest
  // resonance's linewidths, which resonances bias but which set the delay
  // that the many points across resonances moved; then twice on blocks a
  // quarter as long, away from the points that stood out of the line before.
  const double step = (f.back() - f.front()) / static_cast<double>(f.size() - 1);
  const double broadest = search.f_mid / bounds.min_loaded_q / step;
  const std::size_t longest = std::max<std::size_t>(32, f.size() / 4);
  const std::size_t long_block =
      std::clamp<std::size_t>(static_cast<std::size_t>(std::min(4.0 * broadest, 1e9)), 32, longest);
  const std::size_t short_block = std::max<std::size_t>(32, long_block / 4);
  std::vector<char> masked(f.size(), 0);
  search.line = LineOf(z, masked, long_block);
  const KeptPoints line_points = EveryKth(f, search.line, std::max<std::size_t>(1, long_block / 4));
  if (const auto more = MedianSlopeDelay(line_points.f, line_points.z)) {
    search.delay += *more;
    z = WithoutDelay(f, s21, search.f_mid, search.delay);
    search.line = LineOf(z, masked, long_block);
  }
  for (int pass = 0; pass < 2; ++pass) {
    masked = MaskOf(DeparturesOf(z, search.line), search.noise);
    search.line = LineOf(z, masked, short_block);
  }
  const Departures d = DeparturesOf(z, search.line);
  std::vector<Candidate> candidates =
      CandidatesOf(f, d, StandOutOf(d, search.noise, short_block), search.noise, bounds);
  std::erase_if(candidates, [&](const Candidate& c) { return c.depth < bounds.min_depth; });
  search.found = BandsOf(f, candidates, search.first);
  return search;
}

}  // namespace velor
