#pragma once

// The Win32 calls the host makes, behind functions of our own. On Windows each
// one is the real call; elsewhere Qt stands in for it, so that the host runs
// and is tested on Linux with the same code above this layer.
//
// Coordinates are physical pixels, as Win32 gives them to a per-monitor DPI
// aware program. The Qt side turns them into Qt's logical pixels exactly once
// (dividing by the screen's device pixel ratio), so nothing is scaled twice.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
class QScreen;
class QWidget;
#endif

namespace korvane::host::platform {

#ifdef _WIN32
using WindowHandle = HWND;
using MonitorHandle = HMONITOR;
using WParam = WPARAM;
using LParam = LPARAM;
using LResult = LRESULT;
#else
// A window is a widget: top-level windows are the layer's own widget that
// turns Qt's events into window messages; a child window is any widget.
using WindowHandle = QWidget*;
using MonitorHandle = QScreen*;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;
#endif
using MessageId = unsigned int;

// Window messages the host handles, with their Win32 numbers.
inline constexpr MessageId kWmDestroy = 0x0002;
inline constexpr MessageId kWmSize = 0x0005;
inline constexpr MessageId kWmActivate = 0x0006;
inline constexpr MessageId kWmClose = 0x0010;
inline constexpr MessageId kWmSettingChange = 0x001A;
inline constexpr MessageId kWmFontChange = 0x001D;
inline constexpr MessageId kWmNcCreate = 0x0081;
inline constexpr MessageId kWmDpiChanged = 0x02E0;
inline constexpr MessageId kWmDwmColorizationColorChanged = 0x0320;

inline constexpr WParam kWaInactive = 0;
inline constexpr WParam kWaActive = 1;

// The settings area that WM_SETTINGCHANGE names when the light/dark choice of
// apps changes.
inline constexpr std::u16string_view kImmersiveColorSet = u"ImmersiveColorSet";

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

#ifdef _WIN32
#define KORVANE_WINDOW_CALLBACK CALLBACK
#else
#define KORVANE_WINDOW_CALLBACK
#endif

using WindowProcedure = LResult(KORVANE_WINDOW_CALLBACK*)(WindowHandle window, MessageId message, WParam wparam,
                                                          LParam lparam);

// ---- Console --------------------------------------------------------------

enum class StandardStream { output, error };

// AttachConsole(ATTACH_PARENT_PROCESS).
bool attachParentConsole();
// IsDebuggerPresent().
bool isDebuggerPresent();
// AllocConsole().
bool allocateConsole();
// Reopens the stream on the console ("CONOUT$") for writing.
bool reopenOnConsole(StandardStream stream);
// Duplicates the standard output's descriptor onto the stream's descriptor.
void duplicateStandardOutputOnto(StandardStream stream);
// Re-synchronises the C++ stream objects with the C runtime's streams.
void resynchroniseStandardStreams();

// ---- COM --------------------------------------------------------------------

// CoInitializeEx(apartment threaded) for the scope's lifetime: released on
// every path out of the scope.
class ComScope {
 public:
  ComScope();
  ~ComScope();
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool m_initialized = false;
};

// ---- Command line and text -------------------------------------------------

// The process's command line split into arguments (GetCommandLineW and
// CommandLineToArgvW), the program name first; nothing when it cannot be
// split. On Linux the arguments are the process's own, read as UTF-8; a byte
// that is not part of valid UTF-8 becomes a lone surrogate, the way an invalid
// Windows argument looks, so that conversion refuses it the same way.
std::optional<std::vector<std::u16string>> commandLineArguments();

// WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS): the UTF-8 length of the
// text, 0 when it is empty or is not valid UTF-16.
int utf8LengthOf(std::u16string_view text);
// Converts into the buffer; the number of bytes written, 0 on failure.
int convertToUtf8(std::u16string_view text, char* buffer, int capacity);

// ---- Program ----------------------------------------------------------------

// The folder that holds the running program (GetModuleFileNameW), never the
// working directory.
QString programFolder();

// ---- Window class and windows ----------------------------------------------

struct WindowClass {
  std::u16string_view name;
  WindowProcedure procedure = nullptr;
  // The program's icon resource.
  int iconResource = 0;
};

// RegisterClassW with CS_HREDRAW | CS_VREDRAW, the arrow cursor and the icon;
// no background brush and no menu.
void registerWindowClass(const WindowClass& windowClass);
void unregisterWindowClass(std::u16string_view name);

// CreateWindowExW(0, class, title, WS_OVERLAPPEDWINDOW, bounds, no parent, no
// menu, the module, creationParameter). The window procedure gets WM_NCCREATE
// with the creation parameter before this returns. Nothing on failure.
WindowHandle createWindow(std::u16string_view className, std::u16string_view title, const Rect& bounds,
                          void* creationParameter);
// DestroyWindow: the window procedure gets WM_DESTROY.
void destroyWindow(WindowHandle window);
LResult defaultWindowProcedure(WindowHandle window, MessageId message, WParam wparam, LParam lparam);
// SendMessageW.
LResult sendMessage(WindowHandle window, MessageId message, WParam wparam, LParam lparam);

// The creation parameter carried by WM_NCCREATE's lParam.
void* creationParameterOf(LParam nccreateParameter);
// SetWindowLongPtrW / GetWindowLongPtrW with GWLP_USERDATA.
void setWindowUserData(WindowHandle window, void* data);
void* windowUserData(WindowHandle window);
// "EnableNonClientDpiScaling" of User32, when it exists.
void enableNonClientDpiScaling(WindowHandle window);

// GetClientRect.
Rect clientRect(WindowHandle window);
// SetParent(child, parent).
void setParent(WindowHandle child, WindowHandle parent);
// MoveWindow.
void moveWindow(WindowHandle window, const Rect& bounds, bool repaint);
// SetFocus.
void setFocus(WindowHandle window);
// ShowWindow(SW_SHOWNORMAL).
void showWindowNormal(WindowHandle window);
bool isWindowVisible(WindowHandle window);
// SetWindowPos(no insert-after, bounds, SWP_NOZORDER | SWP_NOACTIVATE).
void setWindowBounds(WindowHandle window, const Rect& bounds);
// Restores the window when minimised and brings it to the front.
void bringToFront(WindowHandle window);
// FindWindowW(class, title).
WindowHandle findWindow(std::u16string_view className, std::u16string_view title);

// MonitorFromPoint(MONITOR_DEFAULTTONEAREST).
MonitorHandle monitorFromPoint(const Point& point);

// ---- Theme ------------------------------------------------------------------

// RegGetValueW(HKEY_CURRENT_USER, key, value, RRF_RT_REG_DWORD). On Linux the
// only value known is "AppsUseLightTheme" of the theme personalisation key,
// answered from the desktop's colours.
std::optional<std::uint32_t> readUserRegistryDword(std::u16string_view key, std::u16string_view value);
// DwmSetWindowAttribute(DWMWA_USE_IMMERSIVE_DARK_MODE).
void setImmersiveDarkMode(WindowHandle window, bool dark);
// The attribute as last set, nothing when it never was.
std::optional<bool> immersiveDarkMode(WindowHandle window);

// ---- Message loop -----------------------------------------------------------

struct MessageLoopResult {
  // Reading a message failed (GetMessageW answered -1).
  bool failed = false;
  // The code carried by the quit message.
  int exitCode = 0;
};

// GetMessageW / TranslateMessage / DispatchMessageW until the quit message
// arrives or reading a message fails.
MessageLoopResult runMessageLoop();
// PostQuitMessage.
void postQuitMessage(int exitCode);
// Takes a posted quit message out of the queue without running the loop
// (PeekMessageW for WM_QUIT).
std::optional<int> takePostedQuit();

}  // namespace korvane::host::platform
