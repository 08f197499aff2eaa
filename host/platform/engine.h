#pragma once

// The UI engine's desktop embedding as the host sees it: the engine project,
// the engine that loads the application library and runs its entry point, the
// view the application draws into, the plugin registrars and the messenger
// (the channel registry of host_api). On this machine the engine is Qt: the
// view is a widget, a frame is the view painted, and the application library
// is loaded with QLibrary.

#include <QLibrary>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host_api/entry_point.h"
#include "host_api/method_channels.h"
#include "platform/win32_api.h"

namespace korvane::host {

// The engine's project: where its files are, and the arguments for the
// application's entry point. Relative paths are taken from the program's own
// folder, never from the working directory.
struct EngineProject {
  explicit EngineProject(const QString& folder);

  QString assetsPath;
  QString icuDataPath;
  QString aotLibraryPath;
  std::vector<std::string> entrypointArguments;
};

// The file name of the application library on this platform ("libapp.so",
// "app.dll").
QString appLibraryFileName();

// A relative project path resolved against the program's folder; an absolute
// path stays as it is.
QString resolveProjectPath(const QString& path);

// The engine's view: the child window that the application fills.
class EngineView {
 public:
  EngineView(int width, int height);
  ~EngineView();
  EngineView(const EngineView&) = delete;
  EngineView& operator=(const EngineView&) = delete;

  platform::WindowHandle nativeWindow() const;
  QWidget* widget() const { return m_widget.data(); }

 private:
  QPointer<QWidget> m_widget;
};

// What a plugin registers itself through: its name, the messenger and the view.
struct PluginRegistrar {
  QString name;
  MethodChannelRegistry* messenger = nullptr;
  QWidget* view = nullptr;
};

class Engine {
 public:
  Engine(const EngineProject& project, EngineView* view);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Loads the application library and resolves its entry point; the entry
  // point then runs from the event loop, after the host has registered its
  // plugins. False (with the library left alone) when either is missing.
  bool run();
  // Why run() failed: the library's path and the loader's own words.
  const QString& loadError() const { return m_loadError; }

  MethodChannelRegistry* messenger() { return &m_messenger; }
  PluginRegistrar* registrarForPlugin(const QString& pluginName);
  QStringList pluginNames() const;

  // A one-shot callback after the next frame has been drawn.
  void setNextFrameCallback(std::function<void()> callback);
  // Draws a frame now, even while the view's window is hidden.
  void forceRedraw();
  // Offers a top-level window message to the engine; a value when it handled it.
  std::optional<platform::LResult> handleTopLevelWindowProc(platform::WindowHandle window, platform::MessageId message,
                                                            platform::WParam wparam, platform::LParam lparam);
  void reloadSystemFonts();
  int systemFontReloadCount() const { return m_systemFontReloads; }

  // Re-binds the engine's own output streams after the console changed.
  static void rebindOutputStreams();
  // The DPI of the monitor.
  static unsigned dpiForMonitor(platform::MonitorHandle monitor);

 private:
  void runEntryPoint();
  void drawFrame();

  EngineProject m_project;
  EngineView* m_view;
  QLibrary m_library;
  AppEntryFunction m_entry = nullptr;
  QString m_loadError;
  AppEntryContext m_context;
  MethodChannelRegistry m_messenger;
  std::vector<std::unique_ptr<PluginRegistrar>> m_registrars;
  std::function<void()> m_nextFrameCallback;
  bool m_frameScheduled = false;
  bool m_entryFailed = false;
  int m_systemFontReloads = 0;
  // Context of the work queued on the event loop, which dies with the engine.
  QObject m_queue;
};

// Owns the engine and its view; what the main window holds.
class ViewController {
 public:
  ViewController(int width, int height, const EngineProject& project);
  ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // Both nothing when the controller could not be created.
  Engine* engine() const { return m_engine.get(); }
  EngineView* view() const { return m_view.get(); }

 private:
  // The view goes first, so that the application's widgets die while the
  // engine and its channels still exist.
  std::unique_ptr<Engine> m_engine;
  std::unique_ptr<EngineView> m_view;
};

}  // namespace korvane::host
