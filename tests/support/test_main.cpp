// Shared main of every test executable: a real QApplication under the
// offscreen platform, right to left, with the application's fonts.

#include <gtest/gtest.h>
#include <QApplication>

#include "core/theme/app_fonts.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  korvane::registerApplicationFonts();
  return RUN_ALL_TESTS();
}
