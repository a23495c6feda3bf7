// velor-gui: the desktop program, with windows, dialogs and plots on screen.
#include "shell/platform/qt/desktop_run.h"

int main(int argc, char** argv) { return velor::qt::RunDesktopProgram(argc, argv); }
