// velor-gui: the desktop program, with windows, dialogs and plots on screen.
#include "desktop/desktop_run.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
  velor::PrepareStandardStreams();
  return velor::qt::RunDesktopProgram(argc, argv);
}
