// The reference for start-up: a bare Qt program that shows an empty window.

#include <QApplication>
#include <QWidget>

#include "host_api/startup_probe.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(1280, 720);
  korvane::host::StartupProbe::installIfRequested(&window);
  window.show();
  return QApplication::exec();
}
