#include "platform/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <utility>

#ifdef _WIN32
#include <shellscalingapi.h>
#endif

namespace korvane::host {
namespace {

// The child window that the application draws into: it takes the keyboard
// focus when the host hands it over.
class ViewWidget : public QWidget {
 public:
  ViewWidget() {
    setObjectName(QStringLiteral("engineView"));
    setFocusPolicy(Qt::StrongFocus);
  }
};

double pixelRatio() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

}  // namespace

QString appLibraryFileName() {
#if defined(_WIN32)
  return QLatin1String(kAppLibraryName) + QStringLiteral(".dll");
#elif defined(__APPLE__)
  return QStringLiteral("lib") + QLatin1String(kAppLibraryName) + QStringLiteral(".dylib");
#else
  return QStringLiteral("lib") + QLatin1String(kAppLibraryName) + QStringLiteral(".so");
#endif
}

QString resolveProjectPath(const QString& path) { return QDir(platform::programFolder()).filePath(path); }

EngineProject::EngineProject(const QString& folder)
    : assetsPath(folder + QStringLiteral("/assets")),
      icuDataPath(folder + QStringLiteral("/icudtl.dat")),
      aotLibraryPath(folder + QLatin1Char('/') + appLibraryFileName()) {}

EngineView::EngineView(int width, int height) : m_widget(new ViewWidget) {
  // The engine is given physical pixels; the widget lives in logical ones.
  const double ratio = pixelRatio();
  m_widget->resize(qRound(width / ratio), qRound(height / ratio));
}

EngineView::~EngineView() { delete m_widget.data(); }

platform::WindowHandle EngineView::nativeWindow() const {
#ifdef _WIN32
  return m_widget != nullptr ? reinterpret_cast<HWND>(m_widget->winId()) : nullptr;
#else
  return m_widget.data();
#endif
}

Engine::Engine(const EngineProject& project, EngineView* view) : m_project(project), m_view(view) {}

Engine::~Engine() = default;

bool Engine::run() {
  // The library stays loaded for the rest of the run: objects it made may
  // outlive the engine until the process ends.
  m_library.setFileName(resolveProjectPath(m_project.aotLibraryPath));
  m_library.setLoadHints(QLibrary::PreventUnloadHint);
  const QString path = m_library.fileName();
  // QLibrary tries other names for a file that is not there and reports the
  // last of them; the file itself is what is missing.
  if (!QFileInfo::exists(path)) {
    m_loadError = QStringLiteral("Cannot load the application library %1: no such file").arg(path);
    return false;
  }
  if (!m_library.load()) {
    m_loadError = QStringLiteral("Cannot load the application library %1: %2").arg(path, m_library.errorString());
    return false;
  }
  m_entry = reinterpret_cast<AppEntryFunction>(m_library.resolve(kAppEntrySymbol));
  if (m_entry == nullptr) {
    m_loadError =
        QStringLiteral("The application library %1 has no entry point %2").arg(path, QLatin1String(kAppEntrySymbol));
    return false;
  }

  m_context.arguments = m_project.entrypointArguments;
  m_context.view = m_view != nullptr ? m_view->widget() : nullptr;
  m_context.channels = &m_messenger;
  QMetaObject::invokeMethod(
      &m_queue, [this] { runEntryPoint(); }, Qt::QueuedConnection);
  return true;
}

void Engine::runEntryPoint() {
  if (m_entry(&m_context) != 0) {
    // No frame is shown of an application that did not start.
    m_entryFailed = true;
    std::fputs("The application failed to start.\n", stderr);
    platform::postQuitMessage(1);
  }
}

PluginRegistrar* Engine::registrarForPlugin(const QString& pluginName) {
  auto registrar = std::make_unique<PluginRegistrar>();
  registrar->name = pluginName;
  registrar->messenger = &m_messenger;
  registrar->view = m_view != nullptr ? m_view->widget() : nullptr;
  m_registrars.push_back(std::move(registrar));
  return m_registrars.back().get();
}

QStringList Engine::pluginNames() const {
  QStringList names;
  for (const auto& registrar : m_registrars) names.append(registrar->name);
  return names;
}

void Engine::setNextFrameCallback(std::function<void()> callback) { m_nextFrameCallback = std::move(callback); }

void Engine::forceRedraw() {
  if (m_frameScheduled) return;
  m_frameScheduled = true;
  // Queued behind the entry point, so that the frame shows what it built.
  QMetaObject::invokeMethod(
      &m_queue, [this] { drawFrame(); }, Qt::QueuedConnection);
}

void Engine::drawFrame() {
  m_frameScheduled = false;
  if (m_entryFailed) return;
  if (m_view != nullptr && m_view->widget() != nullptr) {
    // Painting into an image draws the frame whether the window shows or not.
    (void)m_view->widget()->grab();
  }
  if (auto callback = std::exchange(m_nextFrameCallback, {})) callback();
}

std::optional<platform::LResult> Engine::handleTopLevelWindowProc(platform::WindowHandle, platform::MessageId,
                                                                  platform::WParam, platform::LParam) {
  // Qt delivers its own input and window events to the view directly.
  return std::nullopt;
}

void Engine::reloadSystemFonts() {
  ++m_systemFontReloads;
  if (m_view != nullptr && m_view->widget() != nullptr) {
    // Text is laid out again with the fonts as they are now.
    m_view->widget()->updateGeometry();
    m_view->widget()->update();
  }
}

void Engine::rebindOutputStreams() {
  // Qt writes its diagnostics through the C runtime's streams on every call,
  // so the streams reopened by the console are already the ones it uses.
}

unsigned Engine::dpiForMonitor(platform::MonitorHandle monitor) {
#ifdef _WIN32
  UINT dpiX = 96;
  UINT dpiY = 96;
  if (FAILED(::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) return 96;
  return dpiX;
#else
  const double ratio = monitor != nullptr ? monitor->devicePixelRatio() : 1.0;
  return static_cast<unsigned>(qRound(96.0 * ratio));
#endif
}

ViewController::ViewController(int width, int height, const EngineProject& project)
    : m_engine(nullptr), m_view(std::make_unique<EngineView>(width, height)) {
  m_engine = std::make_unique<Engine>(project, m_view.get());
  if (!m_engine->run()) {
    std::fputs("Failed to create view controller.\n", stderr);
    std::fprintf(stderr, "%s\n", qPrintable(m_engine->loadError()));
    m_view.reset();
    m_engine.reset();
  }
}

ViewController::~ViewController() {
  m_view.reset();
  m_engine.reset();
}

}  // namespace korvane::host
