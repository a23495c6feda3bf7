#include "shell/platform/qt/desktop_run.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "shell/divori.h"
#include "shell/platform/qt/banner.h"
#include "shell/platform/qt/frame_window.h"
#include "text/fatal_error.h"

namespace velor::qt {

DesktopRun::DesktopRun(FrameWindow& frame)
    : frame_(frame), platform_(frame), state_(std::make_unique<ProgramState>()) {}

DesktopRun::~DesktopRun() {
  if (thread_ == nullptr) return;
  // The run may still need the GUI thread for its last calls.
  while (!thread_->wait(QDeadlineTimer(20))) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  delete thread_;
}

void DesktopRun::Start() {
  if (thread_ != nullptr) return;
  thread_ = QThread::create([this] {
    try {
      DIVORI(*state_, platform_);
    } catch (const FatalError& error) {
      thread_error_ = error.what();
    } catch (const std::exception& error) {
      thread_error_ = std::string("unexpected error: ") + error.what();
    }
  });
  connect(thread_, &QThread::finished, this, &DesktopRun::OnThreadFinished);
  thread_->start();
}

void DesktopRun::OnThreadFinished() {
  finished_ = true;
  error_ = QString::fromStdString(thread_error_);
  // Cancel in the setup dialog, or Yes to ending the program rather than
  // choosing a report file, ends the program at once: nothing to read, and
  // the user has said so already.
  if (platform_.ended_by_user() || (error_.isEmpty() && state_->settings.SETUPCANCELLED)) {
    error_.clear();
    frame_.close();
    Q_EMIT Finished();
    return;
  }
  if (!error_.isEmpty()) {
    frame_.ShowRunEnded(QStringLiteral("The run stopped with an error."));
    if (!frame_.closed()) {
      QMessageBox box(QMessageBox::Critical, QStringLiteral("velor"),
                      QStringLiteral("The run stopped: %1").arg(error_), QMessageBox::Ok, &frame_);
      box.setTextFormat(Qt::PlainText);
      box.exec();
    }
  } else {
    frame_.ShowRunEnded(
        QStringLiteral("The run has ended. The windows stay open until you close velor."));
  }
  Q_EMIT Finished();
}

int RunDesktopProgram(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr) {
    std::fputs(
        "velor-gui: no display to open windows on (DISPLAY is not set); "
        "the velor command runs without one\n",
        stderr);
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("velor"));
  QApplication::setWindowIcon(ProgramIcon());
  // The run's thread may still need the GUI thread after the frame closes.
  QApplication::setQuitOnLastWindowClosed(false);

  FrameWindow frame;
  frame.show();
  DesktopRun run(frame);
  QObject::connect(&frame, &FrameWindow::Closed, &app, [&run] {
    if (run.finished()) QApplication::quit();
  });
  QObject::connect(&run, &DesktopRun::Finished, &app, [&frame] {
    if (frame.closed()) QApplication::quit();
  });
  run.Start();
  QApplication::exec();
  return run.error().isEmpty() ? 0 : 1;
}

}  // namespace velor::qt
