#pragma once

// A top-level window with its class, DPI-scaled creation, title-bar theme and
// one child window that fills its client area.

#include <string>
#include <string_view>

#include "platform/win32_api.h"
#include "window_geometry.h"

namespace korvane::host {

// The window class's name; only its uniqueness matters.
inline constexpr std::u16string_view kWindowClassName = u"KORVANE_WIN32_WINDOW";
// The program's icon resource.
inline constexpr int kAppIconResource = 101;

class Win32Window {
 public:
  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the window at the origin with the size, both in logical pixels
  // scaled by the DPI of the monitor nearest the origin. A window made
  // earlier by this object goes away first. False when it could not be made.
  bool createWindow(std::u16string_view title, LogicalPoint origin, LogicalSize size);
  void destroyWindow();
  // Makes the window the child's parent and gives the child the whole client
  // area and the focus.
  void embedChild(platform::WindowHandle content);
  // When true, destroying the window ends the message loop.
  void setQuitWhenClosed(bool quitWhenClosed);
  void makeVisible();
  platform::Rect clientBounds() const;

  platform::WindowHandle windowHandle() const { return m_windowHandle; }
  platform::WindowHandle childHandle() const { return m_childHandle; }

  // The window procedure of the class: binds each window to its object.
  static platform::LResult KORVANE_WINDOW_CALLBACK windowProcedure(platform::WindowHandle window,
                                                                   platform::MessageId message, platform::WParam wparam,
                                                                   platform::LParam lparam) noexcept;

 protected:
  // Messages of the window: size, focus, DPI, theme and destruction.
  virtual platform::LResult handleMessage(platform::WindowHandle window, platform::MessageId message,
                                          platform::WParam wparam, platform::LParam lparam) noexcept;
  virtual bool onWindowCreated();
  virtual void onWindowDestroyed();

 private:
  bool m_quitWhenClosed = false;
  platform::WindowHandle m_windowHandle = nullptr;
  platform::WindowHandle m_childHandle = nullptr;
};

// Dark or light title bar as the user's apps are; unchanged when the setting
// cannot be read.
void applyTitleBarTheme(platform::WindowHandle window);

// The number of window objects alive.
int activeWindowCount();

}  // namespace korvane::host
