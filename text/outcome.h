#pragma once

#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace velor {

// Why an input was not taken: the reason in the user's words ("'x' is not a
// number") and the line of the input it concerns, counted from 1; 0 when it
// concerns no line in particular (a file that cannot be opened).
struct Refusal {
  std::int64_t line = 0;
  std::string reason;

  friend bool operator==(const Refusal&, const Refusal&) = default;
};

// What a parser gives back: its value, or the refusal that says why there is
// none. Test it before taking the value.
template <typename T>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Outcome(Refusal refusal) : state_(std::in_place_index<1>, std::move(refusal)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const {
    assert(ok());
    return std::get<0>(state_);
  }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Refusal& refusal() const {
    assert(!ok());
    return std::get<1>(state_);
  }

 private:
  std::variant<T, Refusal> state_;
};

// The outcome of a parser that fills targets of the caller's: done, or
// refused.
template <>
class [[nodiscard]] Outcome<void> {
 public:
  Outcome() = default;
  Outcome(Refusal refusal) : refusal_(std::move(refusal)) {}

  bool ok() const { return !refusal_.has_value(); }
  explicit operator bool() const { return ok(); }

  const Refusal& refusal() const {
    assert(!ok());
    return *refusal_;
  }

 private:
  std::optional<Refusal> refusal_;
};

}  // namespace velor
