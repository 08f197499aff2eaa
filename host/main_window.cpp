#include "main_window.h"

#include "plugin_registrant.h"

namespace korvane::host {

MainWindow::MainWindow(const EngineProject& project) : m_project(project) {}

MainWindow::~MainWindow() { m_viewController.reset(); }

bool MainWindow::onWindowCreated() {
  if (!Win32Window::onWindowCreated()) return false;

  const platform::Rect frame = clientBounds();
  // Starting the engine loads the application library; its entry point runs
  // from the message loop.
  auto controller = std::make_unique<ViewController>(frame.width(), frame.height(), m_project);
  m_viewController = std::move(controller);
  if (m_viewController->engine() == nullptr || m_viewController->view() == nullptr) {
    m_viewController.reset();
    return false;
  }

  registerNativePlugins(m_viewController->engine());
  embedChild(m_viewController->view()->nativeWindow());

  // The window shows once the application has drawn its first frame; the
  // forced redraw produces that frame while the window is still hidden.
  m_viewController->engine()->setNextFrameCallback([this] { makeVisible(); });
  m_viewController->engine()->forceRedraw();
  return true;
}

void MainWindow::onWindowDestroyed() {
  if (m_viewController) m_viewController.reset();
  Win32Window::onWindowDestroyed();
}

platform::LResult MainWindow::handleMessage(platform::WindowHandle window, platform::MessageId message,
                                            platform::WParam wparam, platform::LParam lparam) noexcept {
  // The engine sees every message first.
  if (m_viewController && m_viewController->engine() != nullptr) {
    if (const auto result = m_viewController->engine()->handleTopLevelWindowProc(window, message, wparam, lparam)) {
      return *result;
    }
  }
  if (message == platform::kWmFontChange && m_viewController && m_viewController->engine() != nullptr) {
    m_viewController->engine()->reloadSystemFonts();
  }
  return Win32Window::handleMessage(window, message, wparam, lparam);
}

}  // namespace korvane::host
