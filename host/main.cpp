// The korvane program: creates the window, loads the application library from
// the "data" folder beside the program and runs its entry point.

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

#include "host_api/entry_point.h"
#include "host_api/method_channels.h"
#include "host_api/startup_probe.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  using namespace korvane::host;

  const QString dataDir = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kDataFolderName));
  QLibrary library(QDir(dataDir).filePath(QLatin1String(kAppLibraryName)));
  auto entry = reinterpret_cast<AppEntryFunction>(library.resolve(kAppEntrySymbol));
  if (entry == nullptr) {
    std::fputs("Failed to create view controller.\n", stderr);
    return 1;
  }

  QWidget window;
  window.setWindowTitle(QStringLiteral("كورفان"));
  window.resize(1280, 720);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* view = new QWidget(&window);
  layout->addWidget(view);

  MethodChannelRegistry channels;
  AppEntryContext context;
  for (int i = 1; i < argc; ++i) context.arguments.emplace_back(argv[i]);
  context.view = view;
  context.channels = &channels;
  if (entry(&context) != 0) {
    std::fputs("Failed to create view controller.\n", stderr);
    return 1;
  }
  StartupProbe::installIfRequested(&window);
  window.show();
  return QApplication::exec();
}
