#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace velor {

// A text field of fixed width, as the program's records hold them: a shorter
// value is blank-filled on the right, a longer one is cut. A fresh field holds
// NUL characters, like a zero-filled record before anything is stored in it.
template <std::size_t Width>
class FixedText {
 public:
  static constexpr std::size_t kWidth = Width;

  FixedText() { chars_.fill('\0'); }
  FixedText(std::string_view value) { Assign(value); }  // NOLINT: implicit on purpose

  // Stores the value blank-filled or cut to the width.
  void Assign(std::string_view value) {
    const std::size_t n = std::min(value.size(), Width);
    std::copy_n(value.data(), n, chars_.data());
    std::fill(chars_.begin() + static_cast<std::ptrdiff_t>(n), chars_.end(), ' ');
  }
  FixedText& operator=(std::string_view value) {
    Assign(value);
    return *this;
  }

  // The whole field, trailing blanks included.
  std::string_view view() const { return {chars_.data(), Width}; }
  std::string str() const { return std::string(view()); }
  // The field without its trailing blanks (NULs count as blanks here too).
  std::string_view trimmed() const {
    std::string_view v = view();
    while (!v.empty() && (v.back() == ' ' || v.back() == '\0')) v.remove_suffix(1);
    return v;
  }

  char& operator[](std::size_t i) { return chars_[i]; }
  char operator[](std::size_t i) const { return chars_[i]; }

  // Full-width comparison, trailing blanks included.
  friend bool operator==(const FixedText& a, const FixedText& b) { return a.chars_ == b.chars_; }
  friend bool operator==(const FixedText& a, std::string_view b) { return a == FixedText(b); }

 private:
  std::array<char, Width> chars_;
};

}  // namespace velor
