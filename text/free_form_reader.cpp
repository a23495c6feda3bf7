// Reads a count of numbers from text without a format.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "text/free_form.h"
#include "text/free_form_number.h"

namespace velor::text {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool EndsToken(char c) { return IsBlank(c) || c == ',' || c == '/'; }

// Stores the number in the target; false when the text is not a number that
// fits the target.
bool Store(std::string_view text, const ReadTarget& target) {
  if (const auto* both = std::get_if<SingleAndDouble>(&target)) {
    float single = 0.0F;
    double full = 0.0;
    if (ParseFreeFormNumber(text, single) != NumberResult::kOk ||
        ParseFreeFormNumber(text, full) != NumberResult::kOk) {
      return false;
    }
    *both->single = single;
    *both->full = full;
    return true;
  }
  return std::visit(
      [text](auto destination) {
        if constexpr (std::is_pointer_v<decltype(destination)>) {
          std::remove_pointer_t<decltype(destination)> value{};
          if (ParseFreeFormNumber(text, value) != NumberResult::kOk) return false;
          *destination = value;
        }
        return true;
      },
      target);
}

// "r*": the repeat count r, at least one; 0 when the text is not a count.
long long RepeatCount(std::string_view text) {
  if (text.empty()) return 0;
  long long r = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    r = std::min(r * 10 + (c - '0'), 1'000'000'000LL);
  }
  return r;
}

}  // namespace

ReadResult ReadFreeForm(LineSource& source, int count, std::span<const ReadTarget> targets) {
  if (count < 0 || static_cast<std::size_t>(count) > targets.size()) {
    throw std::invalid_argument("free-form read of more numbers than targets");
  }
  std::string line;
  if (count == 0) return source.ReadLine(line) ? ReadResult::kSuccess : ReadResult::kEndOfFile;

  int done = 0;
  // A comma that opens the read, or follows another comma, is an empty value.
  bool after_comma = true;
  while (done < count) {
    if (!source.ReadLine(line)) return ReadResult::kEndOfFile;
    std::size_t i = 0;
    while (done < count) {
      while (i < line.size() && IsBlank(line[i])) ++i;
      if (i == line.size()) break;  // the end of a line separates like a blank
      if (line[i] == ',') {
        if (after_comma) ++done;  // the target keeps its value
        after_comma = true;
        ++i;
        continue;
      }
      if (line[i] == '/') return ReadResult::kSuccess;
      const std::size_t start = i;
      while (i < line.size() && !EndsToken(line[i])) ++i;
      std::string_view token(line.data() + start, i - start);
      after_comma = false;

      long long copies = 1;
      const std::size_t star = token.find('*');
      if (star != std::string_view::npos) {
        copies = RepeatCount(token.substr(0, star));
        if (copies == 0) return ReadResult::kReadError;
        token.remove_prefix(star + 1);
        if (token.empty()) {
          // "r*": r empty values.
          done += static_cast<int>(std::min<long long>(copies, count - done));
          continue;
        }
      }
      const int last = done + static_cast<int>(std::min<long long>(copies, count - done));
      for (; done < last; ++done) {
        if (!Store(token, targets[static_cast<std::size_t>(done)])) return ReadResult::kReadError;
      }
    }
  }
  // The rest of the line is passed over.
  return ReadResult::kSuccess;
}

}  // namespace velor::text
