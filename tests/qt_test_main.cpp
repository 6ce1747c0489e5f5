// Test main for widget tests: one QApplication for the whole run, offscreen unless told otherwise.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The web view of a page's alternate file: shared OpenGL contexts, and no Chromium sandbox
  // when run as root (where it would refuse to start).
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (::geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
