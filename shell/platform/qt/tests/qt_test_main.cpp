// The desktop front end's tests need an application object. They run on
// Qt's offscreen platform, so no display is needed; only the screenshots
// for the README are taken on a real (virtual) display.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (std::getenv("VELOR_SCREENSHOTS") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
