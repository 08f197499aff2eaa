#include "korvane_program.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

#include "host_api/entry_point.h"
#include "host_api/startup_probe.h"
#include "main_window.h"
#include "platform/win32_api.h"
#include "single_instance.h"
#include "utils.h"

namespace korvane::host {
namespace {

void setUpProgram() {
  // The message loop ends when the main window's procedure says so, not
  // whenever Qt sees no window left.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  QCoreApplication::setApplicationName(QStringLiteral("korvane"));
  QCoreApplication::setApplicationVersion(QLatin1String(kProgramVersion));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/korvane/app_icon.png")));
}

}  // namespace

int runKorvane() {
  if (!platform::attachParentConsole() && platform::isDebuggerPresent()) attachDebugConsole();

  // Released on every way out of this function.
  platform::ComScope com;
  setUpProgram();

  // Two copies must not open the same database.
  SingleInstance instance(QStringLiteral("korvane"));
  switch (instance.claim()) {
    case SingleInstance::Claim::claimed:
      break;
    case SingleInstance::Claim::heldByAnotherCopy:
      if (instance.activateRunningCopy()) return 0;
      std::fputs(kAlreadyRunningMessage, stderr);
      return 1;
    case SingleInstance::Claim::failed:
      // Nothing says another copy runs: refusing to start would lock the
      // user out for good, so the run goes on without the check.
      std::fprintf(stderr, "korvane: %s; starting without the one-copy check.\n", qPrintable(instance.failureReason()));
      break;
  }

  EngineProject project{QString::fromLatin1(kDataFolderName)};
  project.entrypointArguments = commandLineArgumentsUtf8();

  MainWindow window(project);
  if (!window.createWindow(kWindowTitle, LogicalPoint{10, 10}, LogicalSize{1280, 720})) return 1;
  instance.onActivationRequested([&window] {
    if (window.windowHandle() != nullptr) platform::bringToFront(window.windowHandle());
  });

#ifndef _WIN32
  // Start-up measurement: reports the window's first paint when asked to.
  StartupProbe::installIfRequested(window.windowHandle());
#endif

  window.setQuitWhenClosed(true);
  const platform::MessageLoopResult result = platform::runMessageLoop();
  return result.failed ? 1 : result.exitCode;
}

}  // namespace korvane::host
