#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace velor::qt {

// The views a plot window showed before, for Back and Forward as a web
// browser has them: a new view after going back forgets the views gone
// back from.
template <typename View>
class ViewHistory {
 public:
  // Remembers `before`, the view left for a new one.
  void Record(const View& before) {
    if (!back_.empty() && back_.back() == before) return;
    back_.push_back(before);
    if (back_.size() > kMost) back_.erase(back_.begin());
    forward_.clear();
  }
  // The view to show in place of `now`; nothing at the oldest.
  std::optional<View> Back(const View& now) { return Step(back_, forward_, now); }
  std::optional<View> Forward(const View& now) { return Step(forward_, back_, now); }
  bool CanGoBack() const { return !back_.empty(); }
  bool CanGoForward() const { return !forward_.empty(); }

 private:
  static constexpr std::size_t kMost = 100;

  static std::optional<View> Step(std::vector<View>& from, std::vector<View>& to, const View& now) {
    if (from.empty()) return std::nullopt;
    to.push_back(now);
    View view = from.back();
    from.pop_back();
    return view;
  }

  std::vector<View> back_;
  std::vector<View> forward_;
};

}  // namespace velor::qt
