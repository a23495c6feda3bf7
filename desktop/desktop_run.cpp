/*
 * Runs the analysis on a worker thread while the GUI thread keeps the windows alive, and strings
 * such runs together in one frame. The session gathers what a new run takes over, replaces the
 * finished run object and starts the new one. The worker leaves its outcome in the shared state
 * and an error string, which the GUI thread reads once the thread has finished. The end of a run
 * is then signalled upwards, first to the session, which may open waiting files, and then to the
 * program, which quits if the frame is closed.
 */
#include "desktop/desktop_run.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <string_view>
#include <utility>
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
      feed_(frame, platform_),
      resonator_(start.resonator),
      first_plot_(start.first_plot),
      first_(start.first) {
  state_->file = std::move(start.file);
  state_->fit_options = start.fit_options;
  state_->resonator = start.resonator;
  // The state keeps a plain pointer to feed_, so the feed must last as long as the thread runs;
  // the destructor waits for the thread before the members go.
  state_->results_observer = &feed_;
  std::deque<std::string> files;
  for (const QString& path : start.files) files.push_back(QFile::encodeName(path).toStdString());
  platform_.PresetFiles(std::move(files));
  if (start.choices) platform_.PresetChoices(std::move(*start.choices));
}

DesktopRun::~DesktopRun() {
  // A plain wait could deadlock: the worker's platform calls are carried to this thread, so events
  // are served between waits of 20 ms.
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
  frame_.BeginRun();
  // No exception may leave the thread's function, as that would end the process. The message is
  // stored instead, and HandOver runs after a failure as well as after a normal end.
  thread_ = QThread::create([this] {
    try {
      DIVORI(*state_, platform_, first_plot_);
    } catch (const FatalError& error) {
      thread_error_ = error.what();
    } catch (const std::exception& error) {
      thread_error_ = std::string("unexpected error: ") + error.what();
    }
    platform_.HandOver();
  });
  // The signal is emitted on the worker, but this object lives on the GUI thread, so the slot is
  // queued and runs there.
  connect(thread_, &QThread::finished, this, &DesktopRun::OnThreadFinished);
  thread_->start();
}

void DesktopRun::OnThreadFinished() {
  finished_ = true;
  frame_.SetRunActive(false);
  error_ = QString::fromStdString(thread_error_);
  // An error takes precedence: a run that failed does not count as cancelled, even with the flag
  // set.
  const bool setup_cancelled = error_.isEmpty() && state_->settings.SETUPCANCELLED;
  // Yes to ending the program rather than choosing a report file ends it at
  // once; Cancel (or Escape) in the first setup dialog asks first.
  bool quit = platform_.ended_by_user();
  if (setup_cancelled && first_ && !frame_.closed()) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("velor"),
                    QStringLiteral("The setup was cancelled. Quit velor?"),
                    QMessageBox::Yes | QMessageBox::No, &frame_);
    box.setDefaultButton(QMessageBox::Yes);
    quit = box.exec() == QMessageBox::Yes;
    if (!quit) {
      frame_.ShowRunEnded(QStringLiteral("No run. File > New run (Ctrl+N) starts one."));
      Q_EMIT Finished();
      return;
    }
  }
  // The second condition covers a first setup that was cancelled with the frame already closed,
  // where no question was asked.
  if (quit || (setup_cancelled && first_)) {
    // Clearing the error makes an end chosen by the user give exit status 0.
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
  // Files that came during a run open once it has ended.
  connect(this, &DesktopSession::RunFinished, this, [this] {
    if (waiting_files_.isEmpty() || frame_.closed()) return;
    // StartRun destroys the old run, whose Finished signal is still being delivered at this point.
    // The zero timer puts the start off until that call has returned.
    QTimer::singleShot(0, this, [this] {
      const QStringList files = std::exchange(waiting_files_, {});
      if (!files.isEmpty() && !frame_.closed()) StartRun(files);
    });
  });
}

DesktopSession::~DesktopSession() = default;

bool DesktopSession::StartRun(const QStringList& files) {
  if (run_ != nullptr && !run_->finished()) {
    if (files.isEmpty()) {
      frame_.ShowRunEnded(
          QStringLiteral("A run is going on: the new one can start once it has ended."));
      return false;
    }
    // A later choice of files replaces the ones already waiting.
    waiting_files_ = files;
    QStringList names;
    for (const QString& path : files) names << QFileInfo(path).fileName();
    // The notice is not modal and outlives this function; WA_DeleteOnClose frees it when the user
    // closes it.
    auto* notice = new QMessageBox(
        QMessageBox::Information, QStringLiteral("velor"),
        QStringLiteral("A run is going on. %1 will open in a new run once it has ended.")
            .arg(names.join(QStringLiteral(", "))),
        QMessageBox::Ok, &frame_);
    notice->setObjectName(QStringLiteral("notice"));
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setTextFormat(Qt::PlainText);
    notice->setWindowModality(Qt::NonModal);
    notice->show();
    return false;
  }
  RunStart start;
  start.first = runs_started_ == 0;
  const int last_plot = frame_.last_plot_number();
  // Plot numbers go on across runs: 10 for an empty frame, or 15 when the last plot was 14.
  start.first_plot = last_plot == 0 ? 10 : last_plot + 1;
  if (run_ != nullptr) {
    // Whatever the new run takes over has to be copied out here, before run_ is reset below.
    start.file = run_->state().file;
    // The last classic run's setup choices, unless its setup was cancelled.
    if (!run_->s21() && !run_->state().settings.SETUPCANCELLED) {
      last_choices_ = ChoicesOf(run_->state().settings);
    }
  }
  // With neither earlier choices nor files, choices stays empty and the setup begins from the
  // program's defaults.
  if (last_choices_ || !files.isEmpty()) {
    start.choices = ChoicesForFiles(last_choices_.value_or(SetupChoices{}), files);
  }
  start.fit_options = fit_options_;
  start.resonator = resonator_;
  start.files = files;
  run_.reset();  // the run before has ended; its thread is done
  run_ = std::make_unique<DesktopRun>(frame_, std::move(start));
  connect(run_.get(), &DesktopRun::Finished, this, &DesktopSession::RunFinished);
  ++runs_started_;
  run_->Start();
  return true;
}

// The edits are stored only when the dialog is accepted. A run gets copies at its start, so one
// that is going on keeps its own options.
void DesktopSession::EditFitOptions() {
  FitOptionsDialog dialog(fit_options_, resonator_, &frame_);
  if (dialog.exec() == QDialog::Accepted) {
    fit_options_ = dialog.options();
    resonator_ = dialog.resonator();
  }
}

int RunDesktopProgram(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Answered before QApplication is built, so these requests need no display. Output that cannot
  // be flushed turns the status into 1.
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

  // Declared before the session and so destroyed after it, since the session and its run hold
  // references to the frame.
  FrameWindow frame;
  frame.show();
  DesktopSession session(frame);
  // The program quits once the frame is closed and no run is going on, whichever comes last.
  // Closing during a run leaves the quitting to the RunFinished handler below.
  QObject::connect(&frame, &FrameWindow::Closed, &app, [&session] {
    if (session.finished()) QApplication::quit();
  });
  QObject::connect(&session, &DesktopSession::RunFinished, &app, [&frame] {
    if (frame.closed()) QApplication::quit();
  });
  // What Qt leaves of the command line are the first run's files.
  QStringList files;
  // The paths are made absolute, and an argument that begins with a dash is not taken as a file.
  for (const QString& arg : QApplication::arguments().mid(1)) {
    if (!arg.startsWith(u'-')) files << QFileInfo(arg).absoluteFilePath();
  }
  session.StartRun(files);
  QApplication::exec();
  // The status reflects the last run alone: 1 if it stopped with an error.
  return session.run() == nullptr || session.run()->error().isEmpty() ? 0 : 1;
}

}  // namespace velor::qt
