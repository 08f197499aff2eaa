// The korvane program.

#include <QApplication>

#include "korvane_program.h"

#ifdef _WIN32

#include <windows.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  // The arguments reach the application from the system's command line; Qt
  // only needs a program name.
  static char programName[] = "korvane";
  static char* arguments[] = {programName, nullptr};
  static int argumentCount = 1;
  QApplication application(argumentCount, arguments);
  return korvane::host::runKorvane();
}

#else

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  return korvane::host::runKorvane();
}

#endif
