// Writes velor's example measurement files from resonator models, so that
// each file's true Q factors and couplings are known.
//
//   make_examples [DIR]            the examples (default: the current folder)
//   make_examples --fixtures DIR   the small files of the end-to-end tests
//
// The model is a resonator with unloaded Q Q0 and resonant frequency f0,
// coupled to port n with coupling coefficient Kn; with
// d = Q0 (f/f0 - f0/f) and D = 1 + K1 + K2 + j d:
//   S11 = (K1 - 1 - K2 - j d) / D,  S22 = (K2 - 1 - K1 - j d) / D,
//   S21 = S12 = 2 sqrt(K1 K2) / D,   QL = Q0 / (1 + K1 + K2).
// A one-port resonator has K2 = 0. Input impedances are
// Zin = Z0 (1 + S11) / (1 - S11) with Z0 = 50 ohms. Noise, when asked for,
// is added to the real and imaginary parts, uniform in [-a, a], from a fixed
// seed, so the files come out the same every time and everywhere.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Complex {
  double re;
  double im;
};

Complex Divide(Complex a, Complex b) {
  const double den = b.re * b.re + b.im * b.im;
  return {(a.re * b.re + a.im * b.im) / den, (a.im * b.re - a.re * b.im) / den};
}

struct Resonator {
  double f0;  // in the file's unit
  double Q0;
  double K1;
  double K2 = 0.0;
  double QL() const { return Q0 / (1 + K1 + K2); }
};

struct Point {
  double f;
  Complex s11;
  Complex s21;
  Complex s22;
};

// `count` points over f0 +- `half_spans` loaded bandwidths.
std::vector<Point> Sweep(const Resonator& r, int count, double half_spans, double noise,
                         unsigned seed) {
  std::mt19937 random(seed);
  auto jitter = [&] {
    // The generator's raw output is the same on every platform.
    return noise * (2.0 * static_cast<double>(random()) / 4294967295.0 - 1.0);
  };
  std::vector<Point> points;
  const double half_width = half_spans * r.f0 / r.QL() / 2;
  for (int i = 0; i < count; ++i) {
    const double f = r.f0 - half_width + 2 * half_width * i / (count - 1);
    const double d = r.Q0 * (f / r.f0 - r.f0 / f);
    const Complex D{1 + r.K1 + r.K2, d};
    Point p{f, Divide({r.K1 - 1 - r.K2, -d}, D), Divide({2 * std::sqrt(r.K1 * r.K2), 0}, D),
            Divide({r.K2 - 1 - r.K1, -d}, D)};
    p.s11.re += jitter();
    p.s11.im += jitter();
    p.s22.re += jitter();
    p.s22.im += jitter();
    points.push_back(p);
  }
  return points;
}

Complex Impedance(Complex s11) {
  const Complex z = Divide({1 + s11.re, s11.im}, {1 - s11.re, -s11.im});
  return {50 * z.re, 50 * z.im};
}

std::string Fixed(double value, int digits) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, digits);
  return std::string(buf, end);
}

// "! " lines stating the model, for the Touchstone files.
std::string Truth(const Resonator& r, std::string_view unit, double noise) {
  std::string s = "! velor example: a resonator model (examples/make_examples.cpp)\n";
  s += "! f0 = " + Fixed(r.f0, 6) + " " + std::string(unit) + ", Q0 = " + Fixed(r.Q0, 1) +
       ", K1 = " + Fixed(r.K1, 3);
  if (r.K2 != 0) s += ", K2 = " + Fixed(r.K2, 3);
  s += ", QL = " + Fixed(r.QL(), 2) + "\n";
  s += "! noise: uniform, +-" + Fixed(noise, 4) + " in Re and Im\n";
  return s;
}

bool Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "make_examples: cannot write " << path << "\n";
    return false;
  }
  return true;
}

std::string OnePortTouchstone(const Resonator& r, int count, double spans, double noise) {
  std::string s = Truth(r, "GHz", noise) + "# GHZ S RI R 50\n";
  for (const Point& p : Sweep(r, count, spans, noise, 1)) {
    s += Fixed(p.f, 9) + " " + Fixed(p.s11.re, 7) + " " + Fixed(p.s11.im, 7) + "\n";
  }
  return s;
}

std::string TwoPortTouchstone(const Resonator& r, int count, double spans, double noise) {
  std::string s = Truth(r, "GHz", noise) + "# GHZ S RI R 50\n";
  for (const Point& p : Sweep(r, count, spans, noise, 2)) {
    s += Fixed(p.f, 9) + " " + Fixed(p.s11.re, 7) + " " + Fixed(p.s11.im, 7) + " " +
         Fixed(p.s21.re, 7) + " " + Fixed(p.s21.im, 7) + " " + Fixed(p.s21.re, 7) + " " +
         Fixed(p.s21.im, 7) + " " + Fixed(p.s22.re, 7) + " " + Fixed(p.s22.im, 7) + "\n";
  }
  return s;
}

// Plain columns carry no comments: a first line that is not a number would
// be read as data.
std::string Columns(const Resonator& r, int count, double spans, double noise, bool impedance,
                    std::string_view separator = " ") {
  std::string s;
  for (const Point& p : Sweep(r, count, spans, noise, 3)) {
    const Complex v = impedance ? Impedance(p.s11) : p.s11;
    s += Fixed(p.f, 6) + std::string(separator) + Fixed(v.re, impedance ? 4 : 7) +
         std::string(separator) + Fixed(v.im, impedance ? 4 : 7) + "\n";
  }
  return s;
}

// A notch resonator on a feedline: f0 in the file's unit, QL, and Qc as
// the notch reads it, QL/Qc the depth of its dip.
struct Notch {
  double f0;
  double QL;
  double Qc;
};

// A wide sweep of S21 past notch resonators on a feedline whose
// transmission has a ripple of 1 dB peak to peak (a standing wave of period
// 0.06 in the file's unit), a slope, and a cable delay of 30 in the
// reciprocal of the file's unit, as plain columns f Re Im.
std::string Feedline(const std::vector<Notch>& notches, double f_start, double f_stop, int count,
                     double noise) {
  std::mt19937 random(4);
  auto jitter = [&] { return noise * (2.0 * static_cast<double>(random()) / 4294967295.0 - 1.0); };
  const double pi = 3.14159265358979323846;
  std::string s;
  for (int i = 0; i < count; ++i) {
    const double f = f_start + (f_stop - f_start) * i / (count - 1);
    const double wave = std::sin(2 * pi * f / 0.06);
    const double db = 0.5 * wave + 2.0 * (f - f_start) / (f_stop - f_start);
    const double amplitude = 0.6 * std::pow(10.0, db / 20.0);
    const double phase = 0.4 - 2 * pi * f * 30.0 + 0.05 * wave;
    Complex v{amplitude * std::cos(phase), amplitude * std::sin(phase)};
    for (const Notch& n : notches) {
      // 1 - (QL/Qc) / (1 + 2j QL (f/f0 - 1))
      const Complex dip = Divide({n.QL / n.Qc, 0}, {1, 2 * n.QL * (f / n.f0 - 1)});
      const Complex factor{1 - dip.re, -dip.im};
      v = {v.re * factor.re - v.im * factor.im, v.re * factor.im + v.im * factor.re};
    }
    s += Fixed(f, 7) + " " + Fixed(v.re + jitter(), 6) + " " + Fixed(v.im + jitter(), 6) + "\n";
  }
  return s;
}

// The example files, 201 points each, with a little noise.
bool WriteExamples(const std::string& dir) {
  const Resonator one{9.5, 12000, 0.8};
  const Resonator two{2.45, 6000, 0.3, 0.2};
  const Resonator zin{100.0, 2000, 1.5};  // in MHz
  return Write(dir + "/one_port.s1p", OnePortTouchstone(one, 201, 6, 0.002)) &&
         Write(dir + "/two_port.s2p", TwoPortTouchstone(two, 201, 6, 0.002)) &&
         Write(dir + "/impedance.txt", Columns(zin, 201, 6, 0.002, true)) &&
         Write(dir + "/feedline.txt", Feedline({{4.012, 2.0e4, 3.0e4},
                                                {4.027, 4.0e4, 5.0e4},
                                                {4.0452, 1.5e4, 2.0e4},
                                                {4.0455, 2.5e4, 4.0e4},
                                                {4.061, 6.0e4, 9.0e4},
                                                {4.083, 3.0e4, 3.5e4}},
                                               4.0, 4.1, 5001, 0.01));
}

// Small noiseless files for the end-to-end tests.
bool WriteFixtures(const std::string& dir) {
  const Resonator one{1.0, 2000, 1.0};
  const Resonator two{1.0, 3000, 0.5, 0.5};
  const Resonator zin{10.0, 1000, 2.0};
  return Write(dir + "/one.s1p", OnePortTouchstone(one, 21, 4, 0)) &&
         Write(dir + "/two.s2p", TwoPortTouchstone(two, 21, 4, 0)) &&
         Write(dir + "/s11.txt", Columns(one, 21, 4, 0, false)) &&
         Write(dir + "/zin.txt", Columns(zin, 21, 4, 0, true)) &&
         Write(dir + "/lotus.prn",
               "\"HP 8753 export\"\n\"Zin real and imaginary\"\n"
               "\"Freq, Re, Im\"\n" +
                   Columns(zin, 21, 4, 0, true, ", ")) &&
         Write(dir + "/bad.txt", "1.0 0.5 0.5\n1.1 oops 0.5\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--fixtures") {
    return WriteFixtures(std::string(args[1])) ? 0 : 1;
  }
  if (args.size() <= 1 && (args.empty() || !args[0].starts_with("-"))) {
    return WriteExamples(args.empty() ? "." : std::string(args[0])) ? 0 : 1;
  }
  std::cerr << "usage: make_examples [DIR] | make_examples --fixtures DIR\n";
  return 2;
}
