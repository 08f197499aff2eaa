// The Windows side of the Win32 layer: the real calls.

#ifdef _WIN32

#include <dwmapi.h>
#include <fcntl.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>

#include "platform/win32_api.h"

namespace korvane::host::platform {
namespace {

// Only reinterprets the pointer, which works because wchar_t is 16 bits on Windows. The result has
// no guaranteed terminator, so it must be passed together with the view's length.
const wchar_t* wide(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }

// Makes an owned, null-terminated copy for calls that take no length. A pointer from c_str() on
// the temporary holds only until the end of the full expression.
std::wstring wideString(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

constexpr DWORD kImmersiveDarkModeAttribute = 20;  // DWMWA_USE_IMMERSIVE_DARK_MODE

}  // namespace

// ---- Console --------------------------------------------------------------

bool attachParentConsole() { return ::AttachConsole(ATTACH_PARENT_PROCESS) != 0; }
bool isDebuggerPresent() { return ::IsDebuggerPresent() != 0; }
bool allocateConsole() { return ::AllocConsole() != 0; }

// CONOUT$ names the console's own screen buffer, so this needs a console that is already attached
// or allocated. The stream pointer returned through the first argument is not needed, but
// freopen_s requires a place for it.
bool reopenOnConsole(StandardStream stream) {
  FILE* unused = nullptr;
  FILE* target = stream == StandardStream::output ? stdout : stderr;
  return ::freopen_s(&unused, "CONOUT$", "w", target) == 0;
}

void duplicateStandardOutputOnto(StandardStream stream) {
  ::_dup2(::_fileno(stdout), stream == StandardStream::output ? 1 : 2);
}

void resynchroniseStandardStreams() { std::ios::sync_with_stdio(); }

// ---- COM --------------------------------------------------------------------

ComScope::ComScope() {
  // S_FALSE (already initialised on this thread) must be balanced as well.
  m_initialized = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

// CoUninitialize acts on the calling thread, so the scope must end on the thread that created it.
// After a failed initialisation there is nothing to balance.
ComScope::~ComScope() {
  if (m_initialized) ::CoUninitialize();
}

// ---- Command line and text -------------------------------------------------

std::optional<std::vector<std::u16string>> commandLineArguments() {
  int count = 0;
  wchar_t** split = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  // On success the list starts with the program's own name. The strings and the pointer array
  // share one block, which is why a single LocalFree after copying is enough.
  if (split == nullptr) return std::nullopt;
  std::vector<std::u16string> arguments;
  for (int i = 0; i < count; ++i) {
    const std::wstring_view argument(split[i]);
    arguments.emplace_back(argument.begin(), argument.end());
  }
  ::LocalFree(split);
  return arguments;
}

// Gives the buffer size for convertToUtf8, in bytes and without a terminator: one UTF-16 unit "é"
// gives 2. Unpaired surrogates make the call fail with 0, the same answer as for empty text.
int utf8LengthOf(std::u16string_view text) {
  if (text.empty()) return 0;
  return ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide(text), static_cast<int>(text.size()), nullptr, 0,
                               nullptr, nullptr);
}

// Writes no terminator and returns the bytes written. A capacity below utf8LengthOf(text) makes a
// non-empty conversion fail with 0.
int convertToUtf8(std::u16string_view text, char* buffer, int capacity) {
  if (text.empty()) return 0;
  return ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide(text), static_cast<int>(text.size()), buffer,
                               capacity, nullptr, nullptr);
}

// ---- Program ----------------------------------------------------------------

QString programFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A truncated path returns the full buffer size, so only a smaller length proves that it
    // fitted. With 260 characters of room, a 259-character path is accepted, while a longer one
    // doubles the buffer to 520 and tries again.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const QString program = QString::fromStdWString(path);
  return program.left(program.lastIndexOf(QLatin1Char('\\')));
}

// ---- Window class and windows ----------------------------------------------

void registerWindowClass(const WindowClass& windowClass) {
  // Must outlive the RegisterClassW call, because the description holds only a pointer into it.
  const std::wstring name = wideString(windowClass.name);
  WNDCLASSW description{};
  description.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  description.lpszClassName = name.c_str();
  description.style = CS_HREDRAW | CS_VREDRAW;
  description.cbClsExtra = 0;
  description.cbWndExtra = 0;
  description.hInstance = ::GetModuleHandleW(nullptr);
  description.hIcon = ::LoadIconW(description.hInstance, MAKEINTRESOURCEW(windowClass.iconResource));
  // Without a background brush the system does not erase the client area, so painting it is left
  // to the window procedure or the content.
  description.hbrBackground = nullptr;
  description.lpszMenuName = nullptr;
  description.lpfnWndProc = windowClass.procedure;
  ::RegisterClassW(&description);
}

// Windows of the class must be destroyed first, as the system refuses to unregister a class still
// in use.
void unregisterWindowClass(std::u16string_view name) { ::UnregisterClassW(wideString(name).c_str(), nullptr); }

// The window starts hidden, because the style lacks WS_VISIBLE; showWindowNormal reveals it. The
// window procedure already receives messages before this returns, and it can fetch
// creationParameter from WM_NCCREATE through creationParameterOf. A null result means creation
// failed.
WindowHandle createWindow(std::u16string_view className, std::u16string_view title, const Rect& bounds,
                          void* creationParameter) {
  return ::CreateWindowExW(0, wideString(className).c_str(), wideString(title).c_str(), WS_OVERLAPPEDWINDOW,
                           bounds.left, bounds.top, bounds.width(), bounds.height(), nullptr, nullptr,
                           ::GetModuleHandleW(nullptr), creationParameter);
}

void destroyWindow(WindowHandle window) { ::DestroyWindow(window); }

LResult defaultWindowProcedure(WindowHandle window, MessageId message, WParam wparam, LParam lparam) {
  return ::DefWindowProcW(window, message, wparam, lparam);
}

// Returns only after the window's procedure has handled the message, unlike posting to a queue.
LResult sendMessage(WindowHandle window, MessageId message, WParam wparam, LParam lparam) {
  return ::SendMessageW(window, message, wparam, lparam);
}

// Valid only for the lparam of WM_NCCREATE or WM_CREATE, since other messages do not carry a
// CREATESTRUCTW there.
void* creationParameterOf(LParam nccreateParameter) {
  return reinterpret_cast<CREATESTRUCTW*>(nccreateParameter)->lpCreateParams;
}

void setWindowUserData(WindowHandle window, void* data) {
  ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
}

// Null until setWindowUserData has run, so a window procedure must expect null for messages that
// arrive early in creation. The slot holds a bare pointer and does not keep the object alive.
void* windowUserData(WindowHandle window) {
  return reinterpret_cast<void*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Has to run while WM_NCCREATE is being handled to take effect. The function is looked up at run
// time because older Windows lacks the export, and linking to it directly would stop the program
// from loading there.
void enableNonClientDpiScaling(WindowHandle window) {
  HMODULE user32 = ::LoadLibraryA("User32.dll");
  if (user32 == nullptr) return;
  using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);
  auto enable = reinterpret_cast<EnableNonClientDpiScalingFunction>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "EnableNonClientDpiScaling")));
  if (enable != nullptr) enable(window);
  ::FreeLibrary(user32);
}

// Left and top are 0, so right and bottom equal the client width and height. If the call fails,
// the rectangle stays all zero.
Rect clientRect(WindowHandle window) {
  RECT rect{};
  ::GetClientRect(window, &rect);
  return Rect{rect.left, rect.top, rect.right, rect.bottom};
}

void setParent(WindowHandle child, WindowHandle parent) { ::SetParent(child, parent); }

void moveWindow(WindowHandle window, const Rect& bounds, bool repaint) {
  ::MoveWindow(window, bounds.left, bounds.top, bounds.width(), bounds.height(), repaint ? TRUE : FALSE);
}

void setFocus(WindowHandle window) { ::SetFocus(window); }
void showWindowNormal(WindowHandle window) { ::ShowWindow(window, SW_SHOWNORMAL); }
// Reports the visible style of the window and its ancestors; a window fully covered by others
// still counts as visible.
bool isWindowVisible(WindowHandle window) { return ::IsWindowVisible(window) != 0; }

// Moves and resizes without changing the stacking order or taking focus; SWP_NOZORDER makes the
// null insert-after handle irrelevant.
void setWindowBounds(WindowHandle window, const Rect& bounds) {
  ::SetWindowPos(window, nullptr, bounds.left, bounds.top, bounds.width(), bounds.height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void bringToFront(WindowHandle window) {
  // SetForegroundWindow alone would leave a minimised window minimised.
  if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
  ::SetForegroundWindow(window);
}

// Looks at top-level windows only, and both the class and the whole title must match. Null means
// there is none.
WindowHandle findWindow(std::u16string_view className, std::u16string_view title) {
  return ::FindWindowW(wideString(className).c_str(), wideString(title).c_str());
}

// A point outside all monitors yields the nearest one rather than null.
MonitorHandle monitorFromPoint(const Point& point) {
  return ::MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST);
}

// ---- Theme ------------------------------------------------------------------

std::optional<std::uint32_t> readUserRegistryDword(std::u16string_view key, std::u16string_view value) {
  DWORD data = 0;
  // In and out: the call reads the room available and writes back the bytes stored.
  // RRF_RT_REG_DWORD rejects values of another type, which then end as nullopt just as missing
  // ones do.
  DWORD size = sizeof(data);
  const LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, wideString(key).c_str(), wideString(value).c_str(),
                                        RRF_RT_REG_DWORD, nullptr, &data, &size);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return static_cast<std::uint32_t>(data);
}

void setImmersiveDarkMode(WindowHandle window, bool dark) {
  // The attribute is a four-byte BOOL, so a C++ bool with its own size would not fit here.
  const BOOL value = dark ? TRUE : FALSE;
  ::DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &value, sizeof(value));
}

// No value means that the system could not report the attribute, which differs from a window known
// to be light.
std::optional<bool> immersiveDarkMode(WindowHandle window) {
  BOOL value = FALSE;
  if (FAILED(::DwmGetWindowAttribute(window, kImmersiveDarkModeAttribute, &value, sizeof(value)))) return std::nullopt;
  return value != FALSE;
}

// ---- Message loop -----------------------------------------------------------

MessageLoopResult runMessageLoop() {
  MSG message{};
  BOOL result = 0;
  // GetMessageW gives a positive value for a message, 0 for WM_QUIT and -1 for an error, so
  // testing for non-zero would keep looping on errors. The null window takes in messages for every
  // window of this thread.
  while ((result = ::GetMessageW(&message, nullptr, 0, 0)) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  if (result < 0) return MessageLoopResult{true, 1};
  // WM_QUIT carries the exit code in wParam: postQuitMessage(3) ends here as {false, 3}.
  return MessageLoopResult{false, static_cast<int>(message.wParam)};
}

void postQuitMessage(int exitCode) { ::PostQuitMessage(exitCode); }

// Takes a pending WM_QUIT without waiting. Removing it keeps a later message loop on this thread
// from ending at once.
std::optional<int> takePostedQuit() {
  MSG message{};
  if (::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) == 0) return std::nullopt;
  return static_cast<int>(message.wParam);
}

}  // namespace korvane::host::platform

#endif  // _WIN32
