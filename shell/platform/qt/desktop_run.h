#pragma once

#include <QObject>
#include <QThread>
#include <memory>
#include <string>

#include "shell/platform/qt/qt_platform.h"
#include "shell/program_state.h"

namespace velor::qt {

class FrameWindow;

// One run of the program over the frame's windows. The program's logic runs
// on a thread of its own, so the windows stay responsive while it computes
// or waits for an answer; its platform calls are carried to the GUI thread.
// When the run ends the frame stays open for reading, unless the user
// ended the program (Cancel in the setup dialog, or Yes to ending it rather
// than choosing a report file): the frame then closes too.
class DesktopRun final : public QObject {
  Q_OBJECT

 public:
  explicit DesktopRun(FrameWindow& frame);
  // Waits for the run's thread; the GUI thread must keep serving it until
  // finished() (the frame closed, every question answers "stop").
  ~DesktopRun() override;

  QtPlatform& platform() { return platform_; }
  const ProgramState& state() const { return *state_; }

  void Start();
  bool finished() const { return finished_; }
  // Why the run stopped with an error; empty when it ended normally.
  const QString& error() const { return error_; }

 Q_SIGNALS:
  void Finished();

 private:
  void OnThreadFinished();

  FrameWindow& frame_;
  QtPlatform platform_;
  std::unique_ptr<ProgramState> state_;
  QThread* thread_ = nullptr;
  std::string thread_error_;  // written by the run's thread, read after it ends
  QString error_;
  bool finished_ = false;
};

// The desktop program: frame window, one run, and the frame left open for
// reading until the user closes it. Returns the exit status.
int RunDesktopProgram(int argc, char** argv);

}  // namespace velor::qt
