/*
 * Creates a top-level window, keeps one child filling it and follows DPI and theme changes.
 * createWindow passes the object as the creation parameter; windowProcedure stores it with the
 * window when kWmNcCreate arrives and sends later messages to handleMessage. The objects share one
 * window class, which is registered before a window is created and unregistered on destruction
 * once no object is counted. The hook onWindowDestroyed can run more than once for one window, so
 * overrides must tolerate repeats.
 */
#include "win32_window.h"

#include "platform/engine.h"

namespace korvane::host {
namespace {

constexpr std::u16string_view kPersonalizeKey = u"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr std::u16string_view kAppsUseLightTheme = u"AppsUseLightTheme";

// Counts Win32Window objects, not open windows: an object without a window still keeps the class
// registered. There is no lock, so the objects belong on one thread.
int g_activeWindowCount = 0;

// Registers the window class on first use and remembers that it did.
class WindowClassRegistrar {
 public:
  static WindowClassRegistrar& instance() {
    static WindowClassRegistrar registrar;
    return registrar;
  }

  void ensureRegistered() {
    if (m_registered) return;
    platform::registerWindowClass(
        platform::WindowClass{kWindowClassName, &Win32Window::windowProcedure, kAppIconResource});
    m_registered = true;
  }

  void unregister() {
    platform::unregisterWindowClass(kWindowClassName);
    m_registered = false;
  }

 private:
  bool m_registered = false;
};

bool isImmersiveColorSetChange(platform::LParam lparam) {
  // The system may send this message with no area name, so zero is ruled out before the value is
  // read as a string pointer.
  if (lparam == 0) return false;
  const auto* area = reinterpret_cast<const char16_t*>(lparam);
  return std::u16string_view(area) == platform::kImmersiveColorSet;
}

}  // namespace

int activeWindowCount() { return g_activeWindowCount; }

Win32Window::Win32Window() { ++g_activeWindowCount; }

Win32Window::~Win32Window() {
  // The count drops first so that destroyWindow sees zero for the last object and unregisters the
  // class. A derived class's override of onWindowDestroyed no longer runs from here, so such a
  // class must release its own resources in its destructor.
  --g_activeWindowCount;
  destroyWindow();
}

bool Win32Window::createWindow(std::u16string_view title, LogicalPoint origin, LogicalSize size) {
  destroyWindow();
  WindowClassRegistrar::instance().ensureRegistered();

  const platform::Point target{static_cast<int>(origin.x), static_cast<int>(origin.y)};
  // The DPI comes from the monitor nearest the unscaled origin, as there is no window yet to ask.
  // At 144 DPI a size of 800 by 600 becomes 1200 by 900.
  const unsigned dpi = Engine::dpiForMonitor(platform::monitorFromPoint(target));
  const platform::Rect bounds = scaledWindowBounds(origin, size, dpi);
  const platform::WindowHandle window = platform::createWindow(kWindowClassName, title, bounds, this);
  if (window == nullptr) return false;

  applyTitleBarTheme(window);
  return onWindowCreated();
}

void Win32Window::destroyWindow() {
  onWindowDestroyed();
  // The child belongs to the window and goes with it.
  m_childHandle = nullptr;
  if (m_windowHandle != nullptr) {
    const platform::WindowHandle window = m_windowHandle;
    // Destroying the window sends kWmDestroy back into handleMessage before the call returns, so
    // the member is cleared first and the local copy carries the handle.
    m_windowHandle = nullptr;
    platform::destroyWindow(window);
  }
  if (g_activeWindowCount == 0) WindowClassRegistrar::instance().unregister();
}

void Win32Window::embedChild(platform::WindowHandle content) {
  m_childHandle = content;
  platform::setParent(content, m_windowHandle);
  platform::moveWindow(content, clientBounds(), true);
  platform::setFocus(content);
}

void Win32Window::setQuitWhenClosed(bool quitWhenClosed) { m_quitWhenClosed = quitWhenClosed; }

void Win32Window::makeVisible() { platform::showWindowNormal(m_windowHandle); }

platform::Rect Win32Window::clientBounds() const { return platform::clientRect(m_windowHandle); }

platform::LResult KORVANE_WINDOW_CALLBACK Win32Window::windowProcedure(platform::WindowHandle window,
                                                                       platform::MessageId message,
                                                                       platform::WParam wparam,
                                                                       platform::LParam lparam) noexcept {
  if (message == platform::kWmNcCreate) {
    auto* object = static_cast<Win32Window*>(platform::creationParameterOf(lparam));
    platform::setWindowUserData(window, object);
    platform::enableNonClientDpiScaling(window);
    // Set here so that messages sent during creation, before platform::createWindow returns,
    // already find the handle. Messages that come earlier find no object and take the default
    // path.
    object->m_windowHandle = window;
    return platform::defaultWindowProcedure(window, message, wparam, lparam);
  }
  if (auto* object = static_cast<Win32Window*>(platform::windowUserData(window))) {
    return object->handleMessage(window, message, wparam, lparam);
  }
  return platform::defaultWindowProcedure(window, message, wparam, lparam);
}

platform::LResult Win32Window::handleMessage(platform::WindowHandle window, platform::MessageId message,
                                             platform::WParam wparam, platform::LParam lparam) noexcept {
  switch (message) {
    case platform::kWmDestroy:
      m_windowHandle = nullptr;
      m_childHandle = nullptr;
      onWindowDestroyed();
      if (g_activeWindowCount == 0) WindowClassRegistrar::instance().unregister();
      if (m_quitWhenClosed) platform::postQuitMessage(0);
      return 0;

    case platform::kWmDpiChanged: {
      // The system passes a rectangle already scaled for the new DPI, so it is applied as it is.
      const auto* suggested = reinterpret_cast<const platform::Rect*>(lparam);
      platform::setWindowBounds(window, *suggested);
      return 0;
    }

    case platform::kWmSize:
      if (m_childHandle != nullptr) platform::moveWindow(m_childHandle, clientBounds(), true);
      return 0;

    case platform::kWmActivate:
      if (m_childHandle != nullptr) platform::setFocus(m_childHandle);
      return 0;

    case platform::kWmDwmColorizationColorChanged:
      applyTitleBarTheme(window);
      return 0;

    case platform::kWmSettingChange:
      // A switch between light and dark apps arrives as this message.
      if (isImmersiveColorSetChange(lparam)) {
        applyTitleBarTheme(window);
        return 0;
      }
      break;

    default:
      break;
  }
  return platform::defaultWindowProcedure(window, message, wparam, lparam);
}

bool Win32Window::onWindowCreated() { return true; }

void Win32Window::onWindowDestroyed() {}

void applyTitleBarTheme(platform::WindowHandle window) {
  const std::optional<bool> dark =
      darkTitleBarFor(platform::readUserRegistryDword(kPersonalizeKey, kAppsUseLightTheme));
  if (dark) platform::setImmersiveDarkMode(window, *dark);
}

}  // namespace korvane::host
