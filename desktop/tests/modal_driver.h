#pragma once

// Answers the modal dialogs and message boxes of a test as a user would. A
// modal window blocks its caller, so the test arms the driver before the
// blocking call: every few milliseconds it looks at the active modal window
// and, when it is the one the next step expects, acts on it. A window that
// was not expected, or a step still waiting at the deadline, fails the test
// and the window is closed, so a test never hangs.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <utility>

namespace velor::qt::testing {

class ModalDriver final : public QObject {
 public:
  explicit ModalDriver(int timeout_ms = 20000) : timeout_ms_(timeout_ms) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    clock_.start();
    timer_.start();
  }
  ~ModalDriver() override {
    EXPECT_TRUE(steps_.empty()) << "dialog never shown: "
                                << (steps_.empty() ? "" : steps_.front().name);
  }

  // Expects a modal window of class W next and acts on it.
  template <class W>
  ModalDriver& Expect(std::string name, std::function<void(W&)> act) {
    steps_.push_back(
        {std::move(name), [](QWidget& widget) { return qobject_cast<W*>(&widget) != nullptr; },
         [act = std::move(act)](QWidget& widget) { act(*qobject_cast<W*>(&widget)); }});
    return *this;
  }

  // A message box answered with `button`; its caption and text are checked
  // when given.
  ModalDriver& Answer(QMessageBox::StandardButton button, std::string text = {},
                      std::string caption = {}) {
    return Expect<QMessageBox>("message box " + text, [=](QMessageBox& box) {
      if (!caption.empty()) {
        EXPECT_EQ(box.windowTitle().toStdString(), caption);
      }
      if (!text.empty()) {
        EXPECT_EQ(box.text().toStdString(), text);
      }
      ASSERT_NE(box.button(button), nullptr) << "no such button in " << box.text().toStdString();
      box.button(button)->click();
    });
  }

  // A file dialog in which the user types `name` and accepts.
  ModalDriver& Type(std::string name) {
    return Expect<QFileDialog>("file dialog, typing " + name, [=](QFileDialog& dialog) {
      auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(edit, nullptr);
      edit->setText(QString::fromStdString(name));
      // As pressing Open: the file dialog's own checks run.
      static_cast<QDialog&>(dialog).accept();
    });
  }

  // A file dialog that the user cancels.
  ModalDriver& CancelFileDialog() {
    return Expect<QFileDialog>("file dialog, cancelled",
                               [](QFileDialog& dialog) { dialog.reject(); });
  }

  bool done() const { return steps_.empty(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A window acted on has closed: a later showing of it is new.
    if (event->type() == QEvent::Hide && acted_on_.contains(watched)) {
      watched->removeEventFilter(this);
      acted_on_.removeAll(watched);
      if (watched == handled_.data()) handled_ = nullptr;
    }
    return false;
  }

 private:
  struct Step {
    std::string name;
    std::function<bool(QWidget&)> matches;
    std::function<void(QWidget&)> act;
  };

  // A question of the run, which waits without blocking the other windows.
  static QWidget* WaitingQuestion() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible() && widget->objectName() == QStringLiteral("question")) return widget;
    }
    return nullptr;
  }

  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) modal = WaitingQuestion();
    if (modal != nullptr && modal == handled_.data() &&
        handled_at_ + timeout_ms_ < clock_.elapsed()) {
      ADD_FAILURE() << "a window acted on stayed open: " << modal->metaObject()->className();
      Close(*modal);
      return;
    }
    // With nothing left to expect, a window acted on before the last one may
    // still be closing (a question left open while the user quits): it is
    // not a new window.
    if (modal != nullptr && modal != handled_.data() && steps_.empty() &&
        acted_on_.contains(modal)) {
      return;
    }
    if (modal != nullptr && modal != handled_.data()) {
      if (steps_.empty()) {
        ADD_FAILURE() << "unexpected modal window: " << modal->metaObject()->className() << " \""
                      << modal->windowTitle().toStdString() << "\"";
        Close(*modal);
        return;
      }
      Step step = std::move(steps_.front());
      steps_.pop_front();
      if (!step.matches(*modal)) {
        ADD_FAILURE() << "expected " << step.name << ", found " << modal->metaObject()->className();
        Close(*modal);
        return;
      }
      handled_ = modal;
      handled_at_ = clock_.elapsed();
      acted_on_.removeAll(nullptr);
      if (!acted_on_.contains(modal)) acted_on_.append(modal);
      modal->installEventFilter(this);
      // Acts once this poll has returned: an action that opens a window of
      // its own waits in it, and the timer does not fire again inside its
      // own handler.
      QTimer::singleShot(0, this, [act = std::move(step.act), window = QPointer<QWidget>(modal)] {
        if (window == nullptr) return;
        act(*window);
        if (::testing::Test::HasFatalFailure() && window != nullptr && window->isVisible()) {
          Close(*window);
        }
      });
      return;
    }
    if (!steps_.empty() && clock_.elapsed() > timeout_ms_) {
      ADD_FAILURE() << "timed out waiting for " << steps_.front().name;
      steps_.clear();
      if (modal != nullptr) Close(*modal);
    }
  }

  static void Close(QWidget& widget) {
    if (auto* dialog = qobject_cast<QDialog*>(&widget)) {
      dialog->reject();
    } else {
      widget.close();
    }
  }

  int timeout_ms_;
  QTimer timer_;
  QElapsedTimer clock_;
  std::deque<Step> steps_;
  QPointer<QWidget> handled_;
  QList<QPointer<QObject>> acted_on_;  // acted on and still showing
  qint64 handled_at_ = 0;
};

// Serves the GUI thread until `done` holds or the time runs out.
inline bool ServeUntil(const std::function<bool()>& done, int timeout_ms = 30000) {
  QDeadlineTimer deadline(timeout_ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace velor::qt::testing
