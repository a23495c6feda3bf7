// The desktop front end's tests need an application object. They run on
// Qt's offscreen platform, so no display is needed; only the screenshots
// for the README are taken on a real (virtual) display. Remembered settings
// go to a folder of the test's own, never the user's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (std::getenv("VELOR_SCREENSHOTS") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir settings;
  setenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit().constData(), 1);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  return RUN_ALL_TESTS();
}
