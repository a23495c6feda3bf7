#include "desktop/desktop_run.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <string_view>
#include <vector>

#include "desktop/banner.h"
#include "desktop/fit_options_dialog.h"
#include "desktop/frame_window.h"
#include "desktop/gui_command_line.h"
#include "driver/divori.h"
#include "text/fatal_error.h"

namespace velor::qt {

DesktopRun::DesktopRun(FrameWindow& frame, RunStart start)
    : frame_(frame),
      platform_(frame),
      state_(std::make_unique<ProgramState>()),
      feed_(*state_, frame),
      first_plot_(start.first_plot),
      first_(start.first) {
  state_->file = std::move(start.file);
  state_->fit_options = start.fit_options;
  state_->results_observer = &feed_;
  std::deque<std::string> files;
  for (const QString& path : start.files) files.push_back(QFile::encodeName(path).toStdString());
  platform_.PresetFiles(std::move(files));
}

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
  frame_.SetRunActive(true);
  thread_ = QThread::create([this] {
    try {
      DIVORI(*state_, platform_, first_plot_);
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
  frame_.SetRunActive(false);
  error_ = QString::fromStdString(thread_error_);
  const bool setup_cancelled = error_.isEmpty() && state_->settings.SETUPCANCELLED;
  // Cancel in the first setup dialog, or Yes to ending the program rather
  // than choosing a report file, ends the program at once: nothing to read,
  // and the user has said so already.
  if (platform_.ended_by_user() || (setup_cancelled && first_)) {
    error_.clear();
    frame_.close();
    Q_EMIT Finished();
    return;
  }
  if (setup_cancelled) {
    frame_.ShowRunEnded(QStringLiteral("The new run was cancelled."));
  } else if (!error_.isEmpty()) {
    frame_.ShowRunEnded(QStringLiteral("The run stopped with an error."));
    if (!frame_.closed()) {
      QMessageBox box(QMessageBox::Critical, QStringLiteral("velor"),
                      QStringLiteral("The run stopped: %1").arg(error_), QMessageBox::Ok, &frame_);
      box.setTextFormat(Qt::PlainText);
      box.exec();
    }
  } else {
    frame_.ShowRunEnded(
        QStringLiteral("The run has ended. File > New run (Ctrl+N) starts another."));
  }
  Q_EMIT Finished();
}

DesktopSession::DesktopSession(FrameWindow& frame) : frame_(frame) {
  connect(&frame_, &FrameWindow::NewRunRequested, this, [this] { StartRun(); });
  connect(&frame_, &FrameWindow::FilesChosen, this,
          [this](const QStringList& files) { StartRun(files); });
  connect(&frame_, &FrameWindow::FitOptionsRequested, this, &DesktopSession::EditFitOptions);
}

DesktopSession::~DesktopSession() = default;

bool DesktopSession::StartRun(const QStringList& files) {
  if (run_ != nullptr && !run_->finished()) {
    frame_.ShowRunEnded(
        QStringLiteral("A run is going on: the new one can start once it has ended."));
    return false;
  }
  RunStart start;
  start.first = runs_started_ == 0;
  const int last_plot = frame_.last_plot_number();
  start.first_plot = last_plot == 0 ? 10 : last_plot + 1;
  if (run_ != nullptr) start.file = run_->state().file;
  start.fit_options = fit_options_;
  start.files = files;
  run_.reset();  // the run before has ended; its thread is done
  run_ = std::make_unique<DesktopRun>(frame_, std::move(start));
  connect(run_.get(), &DesktopRun::Finished, this, &DesktopSession::RunFinished);
  ++runs_started_;
  run_->Start();
  return true;
}

void DesktopSession::EditFitOptions() {
  FitOptionsDialog dialog(fit_options_, &frame_);
  if (dialog.exec() == QDialog::Accepted) fit_options_ = dialog.options();
}

int RunDesktopProgram(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (const auto answer = AnswerGuiCommandLine(args)) {
    std::fputs(answer->out.c_str(), stdout);
    return std::fflush(stdout) == 0 ? answer->exit_status : 1;
  }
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
  DesktopSession session(frame);
  QObject::connect(&frame, &FrameWindow::Closed, &app, [&session] {
    if (session.finished()) QApplication::quit();
  });
  QObject::connect(&session, &DesktopSession::RunFinished, &app, [&frame] {
    if (frame.closed()) QApplication::quit();
  });
  // What Qt leaves of the command line are the first run's files.
  QStringList files;
  for (const QString& arg : QApplication::arguments().mid(1)) {
    if (!arg.startsWith(u'-')) files << QFileInfo(arg).absoluteFilePath();
  }
  session.StartRun(files);
  QApplication::exec();
  return session.run() == nullptr || session.run()->error().isEmpty() ? 0 : 1;
}

}  // namespace velor::qt
