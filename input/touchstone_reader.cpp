/*
 * Parses Touchstone files of versions 1 and 2 into measurement sets, one line at a time. Run
 * strips comments and sends each line to the keyword, option or data handler; flags such as
 * version2_, in_network_ and reading_references_ record where in the file it stands and so what a
 * line of numbers means. Both data paths end in StorePoint, which converts the pairs to
 * S-parameters and stores them in single and double precision. Finish makes the last checks and
 * only then sets the point counts, so they are valid only after a successful read.
 */
#include "input/touchstone_reader.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "input/data_format.h"
#include "input/data_line_words.h"
#include "input/header_scan.h"
#include "input/network_conversion.h"
#include "input/number_refusal.h"
#include "input/option_line.h"
#include "input/touchstone_options.h"
#include "text/free_form.h"
#include "text/free_form_number.h"
#include "text/printable_excerpt.h"

namespace velor {
namespace {

// Upper case with single blanks: "[Number of  ports]" names NUMBER OF PORTS.
std::string KeywordName(std::string_view text) {
  // Leading blanks are dropped because nothing is pushed while the name is empty; the one blank
  // that may trail is popped at the end.
  std::string name;
  for (const char c : text) {
    if (IsLineBlank(c)) {
      if (!name.empty() && name.back() != ' ') name.push_back(' ');
    } else {
      name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
  }
  if (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string PortsText(int ports) {
  return ports == 1   ? "a one-port file"
         : ports == 2 ? "a two-port file"
                      : "a " + std::to_string(ports) + "-port file";
}

enum class MatrixFormat { kFull, kLower, kUpper };

// The numbers of one point after its frequency, each read in single
// precision (what the classic fit takes) and in double from the same digits.
struct PointNumbers {
  // Four pairs at most: pair p has its two numbers at 2p and 2p + 1.
  std::array<float, 8> single{};
  std::array<double, 8> full{};

  // Number i from its text; the single-precision reading decides what fits.
  text::NumberResult Parse(std::string_view token, std::size_t i) {
    const text::NumberResult result = text::ParseFreeFormNumber(token, single[i]);
    if (result != text::NumberResult::kOk) return result;
    return text::ParseFreeFormNumber(token, full[i]);
  }
};

// Reads one file in one call of Run. It keeps references to the lines, targets, reader state and
// window, so all of them must outlive it.
class TouchstoneParser {
 public:
  TouchstoneParser(TextLines& lines, std::string_view file_name, const TouchstoneTargets& targets,
                   ReaderState& reader, text::LineSink& window)
      : lines_(lines),
        targets_(targets),
        reader_(reader),
        window_(window),
        extension_ports_(TouchstonePortsOfName(file_name)) {}

  // Reads the file; false when it is refused, refusal() then says why.
  bool Run() {
    std::string_view raw;
    int header_line = 1;
    while (lines_.Next(raw)) {
      line_ = lines_.number();
      // A UTF-8 byte-order mark would otherwise become part of the first word of the file.
      if (line_ == 1 && raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);
      // The copy comes before the line is handled, so the line that ends the top part is kept too:
      // LINE finally holds the option line or the first data line. HEADER is filled from index 1
      // to 6.
      if (at_top_) {
        reader_.LINE = raw;
        if (header_line <= 6) reader_.HEADER[static_cast<std::size_t>(header_line++)] = raw;
      }
      const std::string_view content = TrimBlanks(raw.substr(0, raw.find('!')));
      // After [End] the remaining lines are still drawn from the source but not looked at.
      if (content.empty() || ended_) continue;
      // Inside an information block everything is free text, even lines that look like keywords or
      // numbers, until [End Information].
      if (in_information_) {
        if (content.front() == '[' && KeywordName(content) == "[END INFORMATION]") {
          in_information_ = false;
        }
        continue;
      }
      const char first = content.front();
      if (in_noise_) continue;  // noise data, up to [End] or the end of the file
      if (first == '[') {
        if (!Keyword(content)) return false;
      } else if (first == '#') {
        // The option line is passed on with its comment, which ReadOptionLine cuts off itself.
        if (!OptionLine(TrimBlanks(raw))) return false;
      } else if (first == '"' && at_top_ && targets_.quote_comments) {
        continue;
      } else if (!DataLine(content)) {
        return false;
      }
    }
    return Finish();
  }

  const Refusal& refusal() const { return refusal_; }

 private:
  // The false it returns lets a handler refuse and stop Run in a single return statement.
  bool Refuse(std::int64_t line, std::string reason) {
    refusal_ = {line, std::move(reason)};
    return false;
  }
  bool Refuse(std::string reason) { return Refuse(line_, std::move(reason)); }

  bool NeedsTwoPorts() const {
    return targets_.needs_two_ports || targets_.transmission != nullptr;
  }
  // The reason a one-port file is refused where two ports are needed.
  std::string OnePortRefusal() const {
    if (targets_.transmission != nullptr) {
      return targets_.transmission_s12 ? "a one-port file holds no S12"
                                       : "a one-port file holds no S21";
    }
    return "a one-port file: input type s2p needs a two-port file";
  }

  bool OptionLine(std::string_view line) {
    if (option_seen_) return true;  // only the first one counts
    // In version 1 the first data line has already been converted as plain real and imaginary
    // parts, so a format named later could not apply to it.
    if (data_started_) return Refuse("the option line comes after the first data line");
    option_seen_ = true;
    at_top_ = false;
    // The words as the classic reader shows them, from their columns.
    const OptionLineScan scan = ScanOptionLine(line);
    reader_.SLOT = scan.slots;
    reader_.OPTION = scan.words;
    // The echo is written before the words are judged, so the window shows the line even when it
    // is then refused.
    text::WriteFreeForm(window_, {std::string_view("Touchstone S format definition:")});
    EchoOptionWords(window_, reader_.OPTION);
    Outcome<TouchstoneOptions> reading = ReadOptionLine(line);
    if (!reading) return Refuse(reading.refusal().reason);
    options_ = std::move(*reading);
    // The note is skipped only when the line is in the classic form and the classic scan supports
    // it too.
    if (!options_.as_written || !IsSupportedHeader(scan)) {
      const std::string read_as = ReadAsText(options_);
      text::WriteFreeForm(window_, {std::string_view(read_as)});
      if (targets_.read_as != nullptr) *targets_.read_as = read_as;
    }
    return true;
  }

  bool Keyword(std::string_view content) {
    const std::size_t close = content.find(']');
    if (close == std::string_view::npos) return Refuse("a keyword without its closing ]");
    const std::string name = KeywordName(content.substr(1, close - 1));
    const std::string_view value = TrimBlanks(content.substr(close + 1));
    const std::string shown =
        "[" + text::PrintableExcerpt(TrimBlanks(content.substr(1, close - 1))) + "]";
    // While impedances are still owed, the one keyword allowed is another [Reference], which
    // starts the count over.
    if (reading_references_ && name != "REFERENCE") return Refuse(MissingReferences());
    // This gate means that every keyword handled below belongs to a version 2 file.
    if (!version2_) {
      if (name != "VERSION") {
        return Refuse(shown +
                      " is a Touchstone 2.0 keyword, but [Version] 2.0 does not come first");
      }
      if (data_started_ || option_seen_) {
        return Refuse("[Version] must come before the option line and the data");
      }
    }
    // Any keyword closes the network data, so the point count is checked here before the keyword
    // itself takes effect.
    if (in_network_ && !EndNetworkData()) return false;

    if (name == "VERSION") {
      if (!value.starts_with("2.")) {
        return Refuse("Touchstone version '" + text::PrintableExcerpt(value) +
                      "' cannot be read (1.x or 2.0)");
      }
      version2_ = true;
    } else if (name == "NUMBER OF PORTS") {
      long long ports = 0;
      if (!WholeNumber(value, ports) || ports < 1) {
        return Refuse("[Number of Ports] needs a whole number of ports");
      }
      if (ports > 2) {
        // The count may have up to 12 digits; capping it first keeps the conversion to int in
        // range.
        return Refuse(PortsText(static_cast<int>(std::min(ports, 1000000LL))) +
                      ": velor reads one- and two-port files");
      }
      if (ports == 1 && NeedsTwoPorts()) return Refuse(OnePortRefusal());
      ports_ = static_cast<int>(ports);
      // Gives [Reference] one slot per port to fill. The option line may not have been read yet,
      // so [Network Data] sets these values again when no [Reference] came.
      references_.assign(static_cast<std::size_t>(ports_), options_.reference);
    } else if (name == "TWO-PORT DATA ORDER") {
      const std::string order = KeywordName(value);
      if (order != "12_21" && order != "21_12") {
        return Refuse("[Two-Port Data Order] must be 12_21 or 21_12");
      }
      order_12_21_ = order == "12_21";
    } else if (name == "NUMBER OF FREQUENCIES") {
      long long count = 0;
      if (!WholeNumber(value, count) || count < 0) {
        return Refuse("[Number of Frequencies] needs a whole number");
      }
      if (count > MAXPOINTS) {
        return Refuse(std::to_string(count) + " frequencies: velor reads at most " +
                      std::to_string(MAXPOINTS) + " points");
      }
      frequencies_ = count;
    } else if (name == "NUMBER OF NOISE FREQUENCIES") {
      // The noise data are not read.
    } else if (name == "REFERENCE") {
      // The port count sizes references_ and tells when the list of impedances is complete.
      if (ports_ == 0) return Refuse("[Reference] comes before [Number of Ports]");
      references_read_ = 0;
      reading_references_ = true;
      if (!ReferenceValues(value)) return false;
    } else if (name == "MATRIX FORMAT") {
      const std::string format = KeywordName(value);
      if (format == "FULL") {
        matrix_ = MatrixFormat::kFull;
      } else if (format == "LOWER") {
        matrix_ = MatrixFormat::kLower;
      } else if (format == "UPPER") {
        matrix_ = MatrixFormat::kUpper;
      } else {
        return Refuse("[Matrix Format] must be Full, Lower or Upper");
      }
    } else if (name == "MIXED-MODE ORDER") {
      return Refuse("mixed-mode data cannot be read");
    } else if (name == "BEGIN INFORMATION") {
      // From the next line on, Run skips text until the block ends.
      in_information_ = true;
    } else if (name == "END INFORMATION") {
    } else if (name == "NETWORK DATA") {
      if (ports_ == 0) return Refuse("[Network Data] comes before [Number of Ports]");
      // frequencies_ stays at -1 until the keyword is read, so a stated count of 0 is still
      // accepted here.
      if (frequencies_ < 0) return Refuse("[Network Data] comes before [Number of Frequencies]");
      if (!option_seen_) return Refuse("[Network Data] comes before the option line");
      if (reading_references_) return Refuse(MissingReferences());
      // Without [Reference], every port has the option line's impedance.
      if (references_read_ == 0) references_.assign(references_.size(), options_.reference);
      at_top_ = false;
      in_network_ = true;
      network_seen_ = true;
      pending_ = 0;
    } else if (name == "NOISE DATA") {
      in_noise_ = true;
    } else if (name == "END") {
      ended_ = true;
    } else {
      return Refuse(shown + " is not a keyword velor reads");
    }
    return true;
  }

  // Accepts digits alone: "+2" and "2.0" fail. The limit of 12 digits keeps the sum far inside a
  // long long. On failure `value` may already have been changed.
  static bool WholeNumber(std::string_view text, long long& value) {
    if (text.empty() || text.size() > 12) return false;
    value = 0;
    for (const char c : text) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    return true;
  }

  std::string MissingReferences() const {
    return "[Reference] gives " + std::to_string(references_read_) + " impedances for " +
           std::to_string(ports_) + " ports";
  }

  // Reference impedances, one per port, on the keyword's line and the lines
  // after it.
  bool ReferenceValues(std::string_view rest) {
    std::string_view token;
    while (NextNumberText(rest, token)) {
      double value = 0.0;
      const text::NumberResult result = text::ParseFreeFormNumber(token, value);
      if (result != text::NumberResult::kOk) return Refuse(NumberRefusal(token, result));
      // Checked before storing, as references_ holds exactly ports_ entries.
      if (references_read_ == ports_) return Refuse("[Reference] gives more impedances than ports");
      // Written as a negation so that a NaN is refused as well.
      if (!(value > 0.0)) return Refuse("a reference impedance must be above 0 ohms");
      references_[static_cast<std::size_t>(references_read_++)] = value;
    }
    // For two ports, "[Reference] 50" leaves this true, and DataLine sends the next line of
    // numbers back here for the second impedance.
    reading_references_ = references_read_ < ports_;
    return true;
  }

  // Owed impedances come first, since a line of numbers after [Reference] looks the same as a line
  // of data.
  bool DataLine(std::string_view content) {
    if (reading_references_) return ReferenceValues(content);
    if (version2_) {
      if (!in_network_) return Refuse("numbers outside [Network Data]");
      return NetworkNumbers(content);
    }
    return VersionOneLine(content);
  }

  // Version 1: one point a line, with at least the numbers of the file's kind.
  bool VersionOneLine(std::string_view content) {
    // Set before the line is checked; from here on an option line is too late.
    data_started_ = true;
    at_top_ = false;
    // One pass over the line: the first ten numbers' texts, and the count.
    std::array<std::string_view, 10> tokens;
    std::size_t count = 0;
    for (std::string_view rest = content, token; NextNumberText(rest, token); ++count) {
      if (count < tokens.size()) tokens[count] = token;
    }
    if (ports_ == 0) {
      // The file's name outranks the count: nine numbers a line in an .s1p file are still one-port
      // data. Without a port count in the name, 5 numbers mean one port and 9 mean two. The choice
      // is made on the first data line and kept.
      ports_ = extension_ports_ != 0 ? extension_ports_ : count >= 9 ? 2 : count >= 3 ? 1 : 0;
      if (ports_ == 0) {
        return Refuse(std::to_string(count) + (count == 1 ? " number" : " numbers") +
                      " on the first data line: a point needs 3 (one port) or 9 (two ports)");
      }
      if (ports_ > 2) return Refuse(PortsText(ports_) + ": velor reads one- and two-port files");
      if (ports_ == 1 && NeedsTwoPorts()) return Refuse(OnePortRefusal());
    }
    double frequency = 0.0;
    text::NumberResult result = text::ParseFreeFormNumber(tokens[0], frequency);
    if (result != text::NumberResult::kOk) return Refuse(NumberRefusal(tokens[0], result));
    // The noise parameters of a two-port file follow its last point, from
    // the first frequency not above the one before (5 numbers a line).
    if (ports_ == 2 && stored_ > 0 && frequency <= last_frequency_ && count < 9) {
      in_noise_ = true;
      return true;
    }
    // Numbers beyond the point's own (an export's magnitude and phase
    // columns) are passed over, as they always were; a missing one is never
    // taken from the next line.
    const std::size_t needed = ports_ == 1 ? 3 : 9;
    if (count < needed) return Refuse(NumberCountRefusal(count, needed));
    PointNumbers values;
    for (std::size_t i = 1; i < needed; ++i) {
      // Token 0 is the frequency, so the value in token i goes to place i - 1.
      result = values.Parse(tokens[i], i - 1);
      if (result != text::NumberResult::kOk) return Refuse(NumberRefusal(tokens[i], result));
    }
    // 1.x two-port order: 11, 21, 12, 22.
    return StorePoint(frequency, values, {0, 1, 2, 3}, line_);
  }

  // Version 2: the numbers of [Network Data] in order; a point may run over
  // several lines.
  bool NetworkNumbers(std::string_view rest) {
    const std::size_t needed = NumbersPerPoint();
    std::string_view token;
    while (NextNumberText(rest, token)) {
      if (pending_ == 0) {
        // Tested only where a new point would begin, so the last allowed point can still be
        // completed.
        if (stored_ == frequencies_) {
          return Refuse("more points than [Number of Frequencies] gives (" +
                        std::to_string(frequencies_) + ")");
        }
        // Refusals about the whole point name the line it began on, not the one it ended on.
        point_line_ = line_;
      }
      text::NumberResult result;
      if (pending_ == 0) {
        result = text::ParseFreeFormNumber(token, pending_frequency_);
      } else {
        result = pending_values_.Parse(token, pending_ - 1);
      }
      if (result != text::NumberResult::kOk) return Refuse(NumberRefusal(token, result));
      if (++pending_ == needed) {
        pending_ = 0;
        if (!StorePoint(pending_frequency_, pending_values_, PairOrder(), point_line_)) {
          return false;
        }
      }
    }
    return true;
  }

  std::size_t NumbersPerPoint() const {
    if (ports_ == 1) return 3;
    // The frequency and four pairs make 9 numbers; a triangular matrix has three pairs and so 7.
    return matrix_ == MatrixFormat::kFull ? 9 : 7;
  }

  // Where the pairs 11, 21, 12, 22 stand among a point's pairs.
  std::array<int, 4> PairOrder() const {
    if (ports_ == 1) return {0, 0, 0, 0};
    switch (matrix_) {
      case MatrixFormat::kLower:
        // The pair off the diagonal is stored once and serves as both 21 and 12, so the matrix is
        // taken as symmetric.
        return {0, 1, 1, 2};  // 11, 21, 22
      case MatrixFormat::kUpper:
        return {0, 1, 1, 2};  // 11, 12, 22
      case MatrixFormat::kFull:
        break;
    }
    // With 12_21 the file holds 11, 12, 21, 22, so 21 is found at place 2 and 12 at place 1.
    return order_12_21_ ? std::array<int, 4>{0, 2, 1, 3} : std::array<int, 4>{0, 1, 2, 3};
  }

  bool EndNetworkData() {
    in_network_ = false;
    // An incomplete point is reported before the count is compared, as it would also make the
    // count too low.
    if (pending_ != 0) {
      return Refuse(point_line_, "the last point has " + std::to_string(pending_) + " of its " +
                                     std::to_string(NumbersPerPoint()) + " numbers");
    }
    if (stored_ != frequencies_) {
      return Refuse("[Number of Frequencies] is " + std::to_string(frequencies_) +
                    ", but [Network Data] holds " + std::to_string(stored_) + " points");
    }
    return true;
  }

  // A pair's value in single precision, as the classic fit takes it.
  Complex SinglePairValue(const std::array<float, 8>& values, int pair) const {
    const auto i = static_cast<std::size_t>(2 * pair);
    const Complex32 v = ConvertDataPair(DataFormat(), values[i], values[i + 1]);
    return {v.re, v.im};
  }
  // A pair's value in double precision from the file's digits.
  Complex FullPairValue(const PointNumbers& values, int pair) const {
    const auto i = static_cast<std::size_t>(2 * pair);
    return PairValue(FormOfFormatWord(DataFormat()), values.full[i], values.full[i + 1]);
  }

  // The format the pairs are converted by: blanks (real and imaginary parts)
  // when the file has no option line.
  const FixedText<3>& DataFormat() const { return option_seen_ ? options_.format : kNoFormat; }
  static inline const FixedText<3> kNoFormat{"   "};
  // Real and imaginary parts are stored as read.
  bool RealImaginary() const { return !option_seen_ || options_.format == "RI "; }
  // Real and imaginary parts skip the conversion, so the floats stored are exactly those parsed.
  Complex32 Convert(float first, float second) const {
    return RealImaginary() ? Complex32{first, second}
                           : ConvertDataPair(DataFormat(), first, second);
  }

  // `order` gives the places of the pairs 11, 21, 12 and 22 in `numbers`. Nothing is stored and
  // stored_ does not move until every check has passed.
  bool StorePoint(double frequency, const PointNumbers& numbers, const std::array<int, 4>& order,
                  std::int64_t line) {
    if (stored_ == MAXPOINTS) {
      return Refuse(line, "more than " + std::to_string(MAXPOINTS) + " points");
    }
    const bool sweep = targets_.transmission != nullptr;
    // The negated comparison refuses an equal frequency and a NaN along with a falling one.
    if (sweep && stored_ > 0 && !(frequency > last_frequency_)) {
      return Refuse(line, "the frequencies must rise");
    }
    const std::array<float, 8>& values = numbers.single;
    // S11, the transmission (S21, or S12) and S22 of the point.
    std::array<Complex32, 3> single{};
    // Pair 0 is 11 in every order PairOrder returns, so it needs no lookup. The other two stay
    // zero for a one-port file.
    std::array<Complex, 3> full{FullPairValue(numbers, 0), Complex(), Complex()};
    const NetworkParameter parameter = option_seen_ ? options_.parameter : NetworkParameter::kS;
    if (parameter == NetworkParameter::kS) {
      single[0] = Convert(values[0], values[1]);
      if (ports_ == 2) {
        const std::array<int, 3> pairs{0, targets_.transmission_s12 ? order[2] : order[1],
                                       order[3]};
        for (std::size_t k = 1; k < 3; ++k) {
          const auto i = static_cast<std::size_t>(2 * pairs[k]);
          single[k] = Convert(values[i], values[i + 1]);
          full[k] = FullPairValue(numbers, pairs[k]);
        }
      }
    } else {
      std::array<Complex, 3> converted{};
      if (ports_ == 1) {
        // A version 2 file passes its port's impedance; a version 1 file passes 1.0 in place of
        // the option line's R.
        converted[0] =
            OnePortToS(parameter, SinglePairValue(values, 0), version2_ ? references_[0] : 1.0);
        full[0] = OnePortToS(parameter, full[0], version2_ ? references_[0] : 1.0);
      } else {
        const std::array<double, 2> scale =
            version2_ ? std::array<double, 2>{references_[0], references_[1]}
                      : std::array<double, 2>{1.0, 1.0};
        // Filled by rows, 11 and 12 and then 21 and 22, whereas `order` lists 21 before 12; hence
        // places 0 and 2 in the first row.
        const TwoPortMatrix m{
            {{SinglePairValue(values, order[0]), SinglePairValue(values, order[2])},
             {SinglePairValue(values, order[1]), SinglePairValue(values, order[3])}}};
        const TwoPortMatrix full_m{
            {{FullPairValue(numbers, order[0]), FullPairValue(numbers, order[2])},
             {FullPairValue(numbers, order[1]), FullPairValue(numbers, order[3])}}};
        // S21 stands in row 2, column 1 of the matrix; S12 in row 1, column 2.
        const std::size_t row = targets_.transmission_s12 ? 0 : 1;
        const TwoPortMatrix s = TwoPortToS(parameter, m, scale);
        // For S21 row is 1 and the element is s[1][0]; for S12 row is 0 and it is s[0][1].
        converted = {s[0][0], s[row][1 - row], s[1][1]};
        const TwoPortMatrix full_s = TwoPortToS(parameter, full_m, scale);
        full = {full_s[0][0], full_s[row][1 - row], full_s[1][1]};
      }
      // The transmission is left out of this test because only a sweep uses it, and a sweep tests
      // it below. For one port, element 2 is still zero and passes.
      if (!IsFinite(converted[0]) || !IsFinite(converted[2])) {
        return Refuse(line, "these values have no finite S-parameter equivalent");
      }
      for (std::size_t k = 0; k < 3; ++k) {
        single[k] = {static_cast<float>(converted[k].real()),
                     static_cast<float>(converted[k].imag())};
      }
    }
    // A sweep is read in double precision: a level in dB too large for it
    // gives no value at all.
    if (sweep && !(IsFinite(full[0]) && IsFinite(full[1]) && IsFinite(full[2]))) {
      return Refuse(line, "these values have no finite S-parameter equivalent");
    }
    // Points are numbered from 1, so the new count is also the index of the new point.
    const int n = ++stored_;
    Store(*targets_.first, n, frequency, single[0], full[0]);
    if (ports_ == 2 && targets_.second != nullptr) {
      Store(*targets_.second, n, frequency, single[2], full[2]);
    }
    if (ports_ == 2 && sweep) Store(*targets_.transmission, n, frequency, single[1], full[1]);
    // Kept for two later tests: whether a sweep rises, and where the noise lines of a version 1
    // file begin.
    last_frequency_ = frequency;
    return true;
  }

  static bool IsFinite(Complex value) {
    return std::isfinite(value.real()) && std::isfinite(value.imag());
  }

  static void Store(MeasurementSet& set, int n, double frequency, Complex32 value,
                    Complex full_value) {
    // Room has to be made before the arrays are indexed at n.
    set.MakeRoom(n);
    const auto i = static_cast<std::size_t>(n);
    set.FREQ[i] = frequency;
    set.DATARE[i] = value.re;
    set.DATAIM[i] = value.im;
    set.StoreFullValue(n, full_value);
  }

  bool Finish() {
    // Refusals from here on name the last line read.
    line_ = lines_.number();
    if (reading_references_) return Refuse(MissingReferences());
    if (in_network_ && !EndNetworkData()) return false;
    if (version2_ && !network_seen_) return Refuse("the file has no [Network Data]");
    // A file without points passes with a count of 0; the caller has to test for that, as
    // ReadTouchstoneSweep does.
    targets_.first->NPOINTS = stored_;
    if (targets_.second != nullptr) targets_.second->NPOINTS = ports_ == 2 ? stored_ : 0;
    if (targets_.transmission != nullptr)
      targets_.transmission->NPOINTS = ports_ == 2 ? stored_ : 0;
    if (stored_ > 0 && targets_.funit != nullptr) {
      // The unit as written, a label only; blanks without option line.
      *targets_.funit = !option_seen_ ? std::string_view("   ")
                        : options_.unit_as_written.empty()
                            ? std::string_view(options_.unit)
                            : std::string_view(options_.unit_as_written);
    }
    return true;
  }

  TextLines& lines_;
  // Held by reference: the pointers inside decide what is stored and which files are refused.
  const TouchstoneTargets& targets_;
  ReaderState& reader_;
  text::LineSink& window_;
  // Used for version 1 only, where 0 leaves the choice to the first data line; version 2 goes by
  // [Number of Ports].
  const int extension_ports_;
  Refusal refusal_;

  std::int64_t line_ = 0;
  // True until the option line, the first version 1 data line or [Network Data]; it governs the
  // header copy and the quote comments.
  bool at_top_ = true;
  bool option_seen_ = false;
  // Set by version 1 data only; version 2 uses in_network_ and network_seen_.
  bool data_started_ = false;
  bool version2_ = false;
  bool in_information_ = false;
  bool in_network_ = false;
  bool network_seen_ = false;
  bool in_noise_ = false;
  bool ended_ = false;
  TouchstoneOptions options_;

  // 0 means not known yet, a state that several keywords test for.
  int ports_ = 0;
  bool order_12_21_ = false;
  MatrixFormat matrix_ = MatrixFormat::kFull;
  long long frequencies_ = -1;
  // One impedance in ohms per port, used only to convert version 2 data that are Y or Z.
  std::vector<double> references_;
  int references_read_ = 0;
  bool reading_references_ = false;  // [Reference] still owes impedances

  int stored_ = 0;
  double last_frequency_ = 0.0;
  // The point being gathered from [Network Data].
  std::size_t pending_ = 0;
  double pending_frequency_ = 0.0;
  PointNumbers pending_values_;
  // The line on which the point being gathered began.
  std::int64_t point_line_ = 0;
};

}  // namespace

// The count comes from the last extension: "a.S2P" gives 2 and "a.s16p" gives 16, which the parser
// later refuses. 0 means that the name states no count, as for "a.txt", "a.sp" or "a.s0p".
int TouchstonePortsOfName(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return 0;
  const std::string ext = KeywordName(file_name.substr(dot + 1));
  if (ext.size() < 3 || ext.front() != 'S' || ext.back() != 'P') return 0;
  int ports = 0;
  for (std::size_t i = 1; i + 1 < ext.size(); ++i) {
    // The test against 1000 comes before the next digit is added, so the number cannot pass 10009
    // and overflow.
    if (ext[i] < '0' || ext[i] > '9' || ports > 1000) return 0;
    ports = ports * 10 + (ext[i] - '0');
  }
  return ports;
}

// The parser lives only for this call; its refusal is copied into the result, while points stored
// before a refusal remain in the targets.
Outcome<void> ReadTouchstone(TextLines& lines, std::string_view file_name,
                             const TouchstoneTargets& targets, ReaderState& reader,
                             text::LineSink& window) {
  TouchstoneParser parser(lines, file_name, targets, reader, window);
  if (parser.Run()) return {};
  return parser.refusal();
}

}  // namespace velor
