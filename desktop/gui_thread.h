#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <type_traits>
#include <utility>

namespace velor::qt {

// Runs work on the GUI thread for the program's own thread, which computes
// and asks questions while the windows stay responsive. A call made on the
// GUI thread itself (from a dialog callback, say) runs at once.
class GuiThread {
 public:
  // `context` lives on the GUI thread for as long as calls are made.
  explicit GuiThread(QObject& context) : context_(context) {}

  bool IsCurrent() const { return QThread::currentThread() == context_.thread(); }

  // Runs f on the GUI thread, waits for it and returns its result.
  template <class F>
  std::invoke_result_t<F&> Call(F&& f) {
    using Result = std::invoke_result_t<F&>;
    if (IsCurrent()) return f();
    if constexpr (std::is_void_v<Result>) {
      QMetaObject::invokeMethod(
          &context_, [&f] { f(); }, Qt::BlockingQueuedConnection);
    } else {
      Result result{};
      QMetaObject::invokeMethod(
          &context_, [&f, &result] { result = f(); }, Qt::BlockingQueuedConnection);
      return result;
    }
  }

 private:
  QObject& context_;
};

}  // namespace velor::qt
