/*
 * Reads a sweep from a text of number columns, either f and one pair or f and the four pairs of a
 * two-port file. The line loop skips comments, notes any option line or column heading, and stores
 * the raw numbers of each point. Only after the last line are the pairs converted, because a
 * heading is interpreted together with the values of the whole column. The first refusal ends the
 * read, and no partial sweep is returned.
 */
#include "input/s21_columns.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "input/column_heading.h"
#include "input/data_format.h"
#include "input/data_line_words.h"
#include "input/measurement_set.h"
#include "input/number_refusal.h"
#include "input/option_line.h"
#include "text/free_form_number.h"
#include "text/printable_excerpt.h"

namespace velor {
namespace {

constexpr std::size_t kOnePortNumbers = 3;  // f Re Im
constexpr std::size_t kTwoPortNumbers = 9;  // f and the pairs of S11, S21, S12, S22

std::string TabsAsBlanks(std::string_view text) {
  std::string line(text);
  std::replace(line.begin(), line.end(), '\t', ' ');
  return line;
}

// The texts of the numbers of a data line.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  for (std::string_view token; NextNumberText(line, token);) tokens.push_back(token);
  return tokens;
}

// Whether a '#' line is an option line: its network-parameter word is one
// letter. Any other '#' line is a comment.
bool IsOptionLine(const OptionLineScan& scan) {
  // The strict form is not required, so "# HZ S" passes without a format word. "# Freq S21" is a
  // comment, since its second word has three characters.
  const std::string_view parameter = scan.words[2].trimmed();
  return parameter.size() == 1 &&
         std::string_view("SYZHGsyzhg").find(parameter.front()) != std::string_view::npos;
}

// The form a data-format word names, in any letter case.
std::optional<PairForm> FormOfWord(std::string_view word) {
  std::string upper(word);
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper != "RI" && upper != "MA" && upper != "DB") return std::nullopt;
  return FormOfFormatWord(FixedText<3>(upper));
}

// Holds the state of a single read. Nothing resets it, so each text needs a new reader. The stored
// points keep views into the text behind `lines`, which must stay alive until Run returns.
class ColumnReader {
 public:
  ColumnReader(TextLines& lines, bool use_s12) : lines_(lines), use_s12_(use_s12) {}

  Outcome<S21SweepData> Run() {
    std::string_view raw;
    while (lines_.Next(raw)) {
      line_ = lines_.number();
      // A UTF-8 byte order mark would otherwise hide a '#' or a quotation mark at the start of the
      // first line, or spoil its first number.
      if (line_ == 1 && raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);
      if (points_ == 0 && raw.starts_with('"')) continue;
      const std::string_view content = TrimBlanks(raw.substr(0, raw.find('!')));
      if (content.empty()) continue;
      if (content.front() == '#') {
        if (!HashLine(content)) return refusal_;
      } else if (points_ == 0 && !bare_heading_seen_ && IsColumnHeading(content)) {
        // Just one bare heading is accepted; a second line of words goes to DataLine and is read
        // as numbers.
        bare_heading_seen_ = true;
        TakeHeading(content);
      } else if (!DataLine(content)) {
        return refusal_;
      }
    }
    if (points_ == 0) return Refusal{0, "no data points"};
    return Sweep();
  }

 private:
  // Returns false so that a check can record its reason and fail in one statement; Run and Sweep
  // then return refusal_.
  bool Refuse(std::int64_t line, std::string reason) {
    refusal_ = {line, std::move(reason)};
    return false;
  }

  // A later heading replaces an earlier one, so the last before the first point counts. Its line
  // number is kept for a refusal in Sweep.
  void TakeHeading(std::string_view heading) {
    heading_ = TabsAsBlanks(heading);
    heading_line_ = line_;
  }

  // An option line, or a comment that may head the columns.
  bool HashLine(std::string_view content) {
    // ScanOptionLine separates words at blanks only, so tabs are turned into blanks first.
    const std::string line = TabsAsBlanks(content);
    const OptionLineScan scan = ScanOptionLine(line);
    if (!IsOptionLine(scan)) {
      const std::string_view words = TrimBlanks(content.substr(1));
      // A comment must also name value columns to be taken as a heading, a stricter test than for
      // a bare heading line.
      if (points_ == 0 && IsColumnHeading(words) && NamesValueColumns(words)) TakeHeading(words);
      return true;
    }
    // The form applies to every point, so an option line here would change the meaning of points
    // already stored.
    if (points_ > 0) return Refuse(line_, "an option line after the data");
    if (scan.words[2].trimmed() != "S" && scan.words[2].trimmed() != "s") {
      return Refuse(line_, "the option line does not give S-parameters");
    }
    // Without a format word form_ is left as it was, and Sweep may still take the form from a
    // heading.
    if (const std::string_view format = scan.words[3].trimmed(); !format.empty()) {
      form_ = FormOfWord(format);
      if (!form_) {
        return Refuse(line_, "option line: '" + text::PrintableExcerpt(format) +
                                 "' is not a data format (RI, MA or DB)");
      }
    }
    unit_label_ = std::string(scan.words[1].trimmed());
    return true;
  }

  bool DataLine(std::string_view content) {
    const std::vector<std::string_view> tokens = Tokens(content);
    std::array<double, kTwoPortNumbers> values{};
    // Every text is checked before the count is, so a bad number is reported ahead of a wrong
    // count. Numbers past the ninth are parsed but not stored, which keeps the index within the
    // array.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      double value = 0.0;
      const text::NumberResult result = text::ParseFreeFormNumber(tokens[i], value);
      if (result != text::NumberResult::kOk) return Refuse(line_, NumberRefusal(tokens[i], result));
      if (i < values.size()) values[i] = value;
    }
    // The first data line settles whether a point has 3 or 9 numbers, and all later lines must
    // match it.
    if (per_point_ == 0) {
      if (tokens.size() != kOnePortNumbers && tokens.size() != kTwoPortNumbers) {
        return Refuse(line_, NumberCountRefusal(tokens.size(), kOnePortNumbers) +
                                 " (f Re Im) or 9 (f and the four pairs of a two-port file)");
      }
      per_point_ = tokens.size();
    }
    if (tokens.size() != per_point_) {
      return Refuse(line_, NumberCountRefusal(tokens.size(), per_point_));
    }
    if (points_ == MAXPOINTS) {
      return Refuse(line_, "more than " + std::to_string(MAXPOINTS) + " points");
    }
    // The last point's frequency stands per_point_ places before the end: with two 3-number points
    // stored, at index 3. The negated comparison refuses an equal frequency, and a NaN too.
    if (points_ > 0 && !(values[0] > numbers_[numbers_.size() - per_point_])) {
      return Refuse(line_, "the frequencies must rise");
    }
    numbers_.insert(numbers_.end(), values.begin(), values.begin() + per_point_);
    point_lines_.emplace_back(line_, content);
    ++points_;
    return true;
  }

  // The points in the form the option line or the heading says.
  Outcome<S21SweepData> Sweep() {
    S21SweepData sweep;
    sweep.frequency_unit = unit_label_;
    // Where the transmission pair stands among a point's numbers.
    const std::size_t through = per_point_ == kOnePortNumbers ? 1 : use_s12_ ? 5 : 3;
    PairForm form = form_.value_or(PairForm::kRealImaginary);
    // An option line's format outranks the heading; with neither, the pairs are read as Re and Im.
    // The note is written only when the heading decided.
    if (!form_ && !heading_.empty()) {
      std::vector<double> first;
      std::vector<double> second;
      for (std::size_t k = 0; k < points_; ++k) {
        first.push_back(numbers_[k * per_point_ + through]);
        second.push_back(numbers_[k * per_point_ + through + 1]);
      }
      const auto named = FormOfHeading(heading_, first, second);
      if (!named) {
        return Refusal{heading_line_,
                       named.refusal().reason +
                           " (an option line before the data says it: '# HZ S DB R 50' for dB "
                           "and degrees, '# HZ S MA R 50' for a linear magnitude and degrees, "
                           "'# HZ S RI R 50' for Re and Im)"};
      }
      form = *named;
      sweep.reading_note = "columns read as " + std::string(PairFormText(form)) + " (heading '" +
                           text::PrintableExcerpt(heading_) + "')";
    }
    for (std::size_t k = 0; k < points_; ++k) {
      sweep.f.push_back(numbers_[k * per_point_]);
      // s11 and s22 are filled for 9-number points only and otherwise stay empty.
      if (!Take(form, k, through, sweep.s21)) return refusal_;
      if (per_point_ == kTwoPortNumbers &&
          !(Take(form, k, 1, sweep.s11) && Take(form, k, 7, sweep.s22))) {
        return refusal_;
      }
    }
    return sweep;
  }

  // The pair at number `at` of point k, converted; a level in dB too large
  // for a double is refused.
  bool Take(PairForm form, std::size_t k, std::size_t at,
            std::vector<std::complex<double>>& values) {
    const double* numbers = &numbers_[k * per_point_];
    const std::complex<double> value = PairValue(form, numbers[at], numbers[at + 1]);
    if (!std::isfinite(value.real()) || !std::isfinite(value.imag())) {
      const auto& [line, text] = point_lines_[k];
      // Splitting the stored line again gives the same texts as DataLine saw, so `at` picks the
      // pair's first number as the file wrote it.
      return Refuse(line, NumberRefusal(Tokens(text)[at], text::NumberResult::kOverflow));
    }
    values.push_back(value);
    return true;
  }

  TextLines& lines_;
  const bool use_s12_;
  Refusal refusal_;
  std::int64_t line_ = 0;

  std::optional<PairForm> form_;  // from an option line
  std::string unit_label_;
  std::string heading_;  // the heading of columns, when there is one
  std::int64_t heading_line_ = 0;
  bool bare_heading_seen_ = false;

  std::size_t per_point_ = 0;  // numbers a point, from the first data line
  std::size_t points_ = 0;
  std::vector<double> numbers_;  // per_point_ a point
  // Each point's line: its number and its text, for a refusal after the lines.
  std::vector<std::pair<std::int64_t, std::string_view>> point_lines_;
};

}  // namespace

// Reading starts at the line after the one `lines` read last; nothing here rewinds it.
Outcome<S21SweepData> ReadS21Columns(TextLines& lines, bool use_s12) {
  return ColumnReader(lines, use_s12).Run();
}

}  // namespace velor
