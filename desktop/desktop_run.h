#pragma once

#include <QObject>
#include <QStringList>
#include <QThread>
#include <memory>
#include <optional>
#include <string>

#include "analysis/fit_options.h"
#include "desktop/qt_platform.h"
#include "driver/resonator_choice.h"
#include "desktop/results_feed.h"
#include "driver/program_state.h"
#include "input/file_dialog.h"

namespace velor::qt {

class FrameWindow;

// How a run begins: its first plot number, whether it is the program's first
// run, what it takes over from the run before, and files already chosen.
struct RunStart {
  int first_plot = 10;
  // Cancel in the first run's setup dialog asks whether to end the program; in a later
  // run's, only that run.
  bool first = true;
  FileChoice file;
  FitOptions fit_options;
  // Reflection runs the classic program; an S21 kind asks for S21 files.
  ResonatorChoice resonator;
  QStringList files;
  // The setup dialog's first choices; the program's defaults when none.
  std::optional<SetupChoices> choices;
};

// One run of the program over the frame's windows: the classic run, or for
// the S21 kinds a run that asks for S21 files and fits each (the driver's
// S21Run, without a report file). The program's logic runs
// on a thread of its own, so the windows stay responsive while it computes
// or waits for an answer; its platform calls are carried to the GUI thread.
// When the run ends the frame stays open for reading, unless the user
// ended the program (Cancel in the first setup dialog, or Yes to ending it
// rather than choosing a report file): the frame then closes too.
class DesktopRun final : public QObject {
  Q_OBJECT

 public:
  explicit DesktopRun(FrameWindow& frame, RunStart start = {});
  // Waits for the run's thread; the GUI thread must keep serving it until
  // finished() (the frame closed, every question answers "stop").
  ~DesktopRun() override;

  QtPlatform& platform() { return platform_; }
  const ProgramState& state() const { return *state_; }
  // Whether the run fits S21 (transmission or notch) rather than the classic
  // reflection; it then has no setup dialog.
  bool s21() const { return resonator_.s21(); }

  void Start();
  bool started() const { return thread_ != nullptr; }
  bool finished() const { return finished_; }
  // Why the run stopped with an error; empty when it ended normally.
  const QString& error() const { return error_; }

 Q_SIGNALS:
  void Finished();

 private:
  // On the run's thread: the run of the S21 kinds.
  void OnThreadFinished();

  FrameWindow& frame_;
  QtPlatform platform_;
  std::unique_ptr<ProgramState> state_;
  ResultsFeed feed_;
  ResonatorChoice resonator_;
  int first_plot_;
  bool first_;
  QThread* thread_ = nullptr;
  std::string thread_error_;  // written by the run's thread, read after it ends
  QString error_;
  bool finished_ = false;
};

// The runs of one program start in one frame: a first run at once, and a new
// one on request (New run, files dropped or picked from the recent files)
// once the one before has ended, its plots numbered on from the last.
class DesktopSession final : public QObject {
  Q_OBJECT

 public:
  explicit DesktopSession(FrameWindow& frame);
  ~DesktopSession() override;

  // Starts a run with `files` as the files chosen. While a run is going on,
  // files wait for it to end (the user is told) and a run without files is
  // refused; false then.
  bool StartRun(const QStringList& files = {});
  // Files waiting for the run going on to end.
  const QStringList& waiting_files() const { return waiting_files_; }
  DesktopRun* run() const { return run_.get(); }
  int runs_started() const { return runs_started_; }
  bool finished() const { return run_ == nullptr || run_->finished(); }
  FitOptions& fit_options() { return fit_options_; }
  ResonatorChoice& resonator() { return resonator_; }
  // Edits the fit options and the resonator kind for the next run in a
  // dialog.
  void EditFitOptions();

 Q_SIGNALS:
  void RunFinished();

 private:
  FrameWindow& frame_;
  std::unique_ptr<DesktopRun> run_;
  FitOptions fit_options_;
  ResonatorChoice resonator_;
  std::optional<SetupChoices> last_choices_;  // of the last run that was set up
  QStringList waiting_files_;
  int runs_started_ = 0;
};

// The desktop program: frame window, a first run, more runs on request, and
// the frame left open for reading until the user closes it. Returns the exit
// status.
int RunDesktopProgram(int argc, char** argv);

}  // namespace velor::qt
