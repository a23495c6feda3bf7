#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "text/line_sink.h"
#include "text/value.h"

namespace velor::text {

struct FormatItem;  // parsed item tree, private to the writer

// A parsed format in the notation of the formatted writer, for example
// "(' QL = ',F11.1,' +-',F11.1)" or "(I6,4D13.5)". Parse once, write often.
class Format {
 public:
  // Throws std::invalid_argument for a malformed format (a programming error).
  static Format Parse(std::string_view notation);

  Format(const Format&);
  Format(Format&&) noexcept;
  Format& operator=(const Format&);
  Format& operator=(Format&&) noexcept;
  ~Format();

  const FormatItem& root() const { return *root_; }

 private:
  explicit Format(std::unique_ptr<FormatItem> root);
  std::unique_ptr<FormatItem> root_;
};

// Appends the lines that the format makes of the values to the destination.
void WriteFormatted(LineSink& destination, const Format& format, std::span<const Value> values);
inline void WriteFormatted(LineSink& destination, const Format& format,
                           std::initializer_list<Value> values) {
  WriteFormatted(destination, format, std::span<const Value>(values.begin(), values.size()));
}

// The same rules, producing the first line into a text of `length`
// characters, blank-padded on the right or cut.
std::string WriteToText(std::size_t length, const Format& format, std::span<const Value> values);
inline std::string WriteToText(std::size_t length, const Format& format,
                               std::initializer_list<Value> values) {
  return WriteToText(length, format, std::span<const Value>(values.begin(), values.size()));
}

}  // namespace velor::text
