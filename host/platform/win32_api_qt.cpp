// The Qt side of the Win32 layer (everything but Windows).

#ifndef _WIN32

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QPalette>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <unistd.h>
#include <cstdio>
#include <iostream>

#include "platform/win32_api.h"

namespace korvane::host::platform {
namespace {

// Carries out the host's window, text, theme and message loop calls with Qt. createWindow looks up
// the procedure registered under a class name and gives it to a NativeWindow, which turns Qt
// events into messages for that procedure; so a class must be registered before its windows are
// made. Handles are plain widgets, and the calls that need more go through nativeWindow(). Sizes
// are physical outside and logical inside, converted with the ratio of the widget's screen, or of
// the primary screen without one. postQuitMessage and runMessageLoop meet in one shared QuitState.
double pixelRatioOf(const QWidget* widget) {
  if (widget != nullptr && widget->screen() != nullptr) return widget->screen()->devicePixelRatio();
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

// Both directions round to the nearest pixel, so a round trip can be one off: at ratio 1.5, 100
// physical becomes 67 logical, which comes back as 101.
int toLogical(int physical, double ratio) { return qRound(physical / ratio); }
int toPhysical(int logical, double ratio) { return qRound(logical * ratio); }

struct RegisteredClass {
  WindowProcedure procedure = nullptr;
  int iconResource = 0;
};

QHash<QString, RegisteredClass>& registeredClasses() {
  static QHash<QString, RegisteredClass> classes;
  return classes;
}

// Copies the text by its length, so the view needs no terminator and may end before the string
// does.
QString toQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// The creation structure that WM_NCCREATE points at.
struct CreationData {
  void* parameter = nullptr;
};

// An exit code waits in posted until a loop takes it; loopRunning tells postQuitMessage whether
// there is also a running loop to stop.
struct QuitState {
  std::optional<int> posted;
  bool loopRunning = false;
};

QuitState& quitState() {
  static QuitState state;
  return state;
}

// A top-level window: a widget whose events become messages to the window
// procedure of its class, the way Windows calls a window procedure.
class NativeWindow : public QWidget {
 public:
  explicit NativeWindow(WindowProcedure procedure) : m_procedure(procedure) {}

  // Calls the procedure directly and returns its answer. The depth is raised meanwhile, so that a
  // destroy() from inside the procedure does not free the object this method still uses.
  LResult send(MessageId message, WParam wparam, LParam lparam) {
    ++m_depth;
    const LResult result = m_procedure(this, message, wparam, lparam);
    --m_depth;
    return result;
  }

  void destroy() {
    if (m_destroyed) return;
    // Set before the message goes out, so a procedure that destroys the window again while
    // handling kWmDestroy returns at the check above.
    m_destroyed = true;
    send(kWmDestroy, 0, 0);
    // Cleared only after kWmDestroy, whose handler may still need the data to find its own object.
    m_userData = nullptr;
    hide();
    // A window destroyed from inside one of its own events goes once that
    // event has returned.
    if (m_depth > 0) {
      deleteLater();
    } else {
      delete this;
    }
  }

  // Needs the native handle, which createWindow forces into being with winId() first; without one,
  // no DPI change is ever reported.
  void watchScreen() {
    QWindow* handle = windowHandle();
    if (handle == nullptr) return;
    m_dpi = currentDpi();
    connect(handle, &QWindow::screenChanged, this, [this] {
      const int dpi = currentDpi();
      // Moving between screens of equal DPI sends nothing.
      if (dpi == m_dpi || m_destroyed) return;
      m_dpi = dpi;
      // Qt keeps the window's logical size on the new screen: the suggested
      // rectangle is that size in the new screen's physical pixels.
      const double ratio = pixelRatioOf(this);
      const QRect frame = geometry();
      // QRect's right() and bottom() are the last pixel inside, hence the + 1. With left 100,
      // width 800 and ratio 1.5, right() is 899 and the edges become 150 and 1350, a width of
      // 1200.
      Rect suggested{toPhysical(frame.left(), ratio), toPhysical(frame.top(), ratio),
                     toPhysical(frame.right() + 1, ratio), toPhysical(frame.bottom() + 1, ratio)};
      const auto dpiWord = static_cast<WParam>(dpi);
      // Both words carry the same DPI: 144 gives 0x00900090. The rectangle is a local, so the
      // receiver must read it before returning.
      send(kWmDpiChanged, (dpiWord << 16) | dpiWord, reinterpret_cast<LParam>(&suggested));
    });
  }

  void* m_userData = nullptr;
  std::optional<bool> m_darkTitleBar;

 protected:
  bool event(QEvent* event) override {
    // Deletes this object: nothing of it may be touched afterwards.
    if (event->type() == QEvent::DeferredDelete) return QWidget::event(event);
    // Counts the event itself as well as the sends within it: a close whose default handling
    // destroys the window then ends in deleteLater(), and the decrement below still has an object
    // to work on.
    ++m_depth;
    const bool handled = dispatch(event);
    --m_depth;
    return handled;
  }

 private:
  bool dispatch(QEvent* event) {
    // Once destroyed, the window hears nothing more through its procedure; the events caused by
    // hide() go to QWidget alone.
    if (m_destroyed) return QWidget::event(event);
    switch (event->type()) {
      case QEvent::Close:
        // The window procedure decides; its default destroys the window.
        event->ignore();
        send(kWmClose, 0, 0);
        return true;
      case QEvent::Resize: {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        const double ratio = pixelRatioOf(this);
        // Each size is cut to 16 bits, as both share one lParam: 800 by 600 is packed as
        // 0x02580320, height in the upper word.
        const auto width = static_cast<LParam>(toPhysical(size.width(), ratio)) & 0xFFFF;
        const auto height = static_cast<LParam>(toPhysical(size.height(), ratio)) & 0xFFFF;
        // Qt handles the resize first, so the procedure sees the widget in its new state; the
        // result is kept because the message is sent in between.
        const bool result = QWidget::event(event);
        send(kWmSize, 0, (height << 16) | width);
        return result;
      }
      case QEvent::WindowActivate:
        send(kWmActivate, kWaActive, 0);
        break;
      case QEvent::WindowDeactivate:
        send(kWmActivate, kWaInactive, 0);
        break;
      case QEvent::ApplicationFontChange:
        send(kWmFontChange, 0, 0);
        break;
      case QEvent::ThemeChange:
        send(kWmSettingChange, 0, reinterpret_cast<LParam>(kImmersiveColorSet.data()));
        break;
      default:
        break;
    }
    return QWidget::event(event);
  }

  int currentDpi() const { return qRound(96.0 * pixelRatioOf(this)); }

  WindowProcedure m_procedure;
  // The number of sends and events now in progress on this window; destroy() may delete at once
  // only at 0.
  int m_depth = 0;
  int m_dpi = 96;
  bool m_destroyed = false;
};

// Gives null for a null handle and for any other widget, such as a child view; callers use that to
// tell the two kinds of window apart.
NativeWindow* nativeWindow(WindowHandle window) { return dynamic_cast<NativeWindow*>(window); }

}  // namespace

// ---- Console --------------------------------------------------------------

// A Linux program shares the terminal it was started from; there is nothing
// to attach to or allocate.
bool attachParentConsole() { return true; }

bool isDebuggerPresent() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return false;
  while (!status.atEnd()) {
    const QByteArray line = status.readLine();
    if (line.startsWith("TracerPid:")) return line.mid(10).trimmed().toInt() != 0;
  }
  return false;
}

bool allocateConsole() { return false; }
bool reopenOnConsole(StandardStream) { return false; }

void duplicateStandardOutputOnto(StandardStream stream) {
  ::dup2(::fileno(stdout), stream == StandardStream::output ? STDOUT_FILENO : STDERR_FILENO);
}

void resynchroniseStandardStreams() {
  // The clear() calls below drop error flags left by earlier failed writes; while they are set,
  // the stream objects discard all output.
  std::ios::sync_with_stdio();
  std::cout.clear();
  std::cerr.clear();
}

// ---- COM --------------------------------------------------------------------

// No COM here; the scope only marks where it begins and ends.
ComScope::ComScope() : m_initialized(true) {}
ComScope::~ComScope() { m_initialized = false; }

// ---- Command line and text -------------------------------------------------

std::optional<std::vector<std::u16string>> commandLineArguments() {
  // The kernel lists the arguments here one after another, each ended by a zero byte.
  QFile file(QStringLiteral("/proc/self/cmdline"));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray content = file.readAll();
  if (content.isEmpty()) return std::nullopt;

  std::vector<std::u16string> arguments;
  std::u16string current;
  const auto* bytes = reinterpret_cast<const unsigned char*>(content.constData());
  const qsizetype size = content.size();
  qsizetype i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    // An empty argument is kept: the bytes of "a", two zeros, "b" and a zero give three arguments,
    // the middle one empty.
    if (lead == 0) {
      arguments.push_back(current);
      current.clear();
      ++i;
      continue;
    }
    // Decode one UTF-8 sequence strictly; anything else keeps its byte as a
    // lone low surrogate (U+DC80..U+DCFF).
    char32_t codePoint = 0;
    // Stays 0 for a byte that cannot start a sequence: 0x80 to 0xC1 and 0xF5 to 0xFF. Leads 0xC0
    // and 0xC1 could only begin overlong forms, so the later check covers just lengths 3 and 4.
    int length = 0;
    if (lead < 0x80) {
      codePoint = lead;
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      codePoint = lead & 0x1F;
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      codePoint = lead & 0x0F;
      length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      codePoint = lead & 0x07;
      length = 4;
    }
    // The bounds test comes before the loop reads on, so a sequence cut short by the end of the
    // data is invalid rather than read past.
    bool valid = length > 0 && i + length <= size;
    for (int k = 1; valid && k < length; ++k) {
      const unsigned char next = bytes[i + k];
      if ((next & 0xC0) != 0x80) {
        valid = false;
      } else {
        codePoint = (codePoint << 6) | (next & 0x3F);
      }
    }
    if (valid) {
      // The bytes E0 80 AF decode to 0x2F, which fits in one byte, so they are refused as
      // overlong.
      const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
      const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
      valid = !overlong && !surrogate && codePoint <= 0x10FFFF;
    }
    if (!valid) {
      current.push_back(static_cast<char16_t>(0xDC00 | lead));
      // Only the lead byte is consumed; the bytes after it are tried again as starts of their own,
      // so valid text behind a bad byte survives.
      ++i;
      continue;
    }
    if (codePoint >= 0x10000) {
      // U+1F600 becomes 0xF600 here; its upper ten bits, 0x3D, give 0xD83D and its lower ten,
      // 0x200, give 0xDE00.
      codePoint -= 0x10000;
      current.push_back(static_cast<char16_t>(0xD800 | (codePoint >> 10)));
      current.push_back(static_cast<char16_t>(0xDC00 | (codePoint & 0x3FF)));
    } else {
      current.push_back(static_cast<char16_t>(codePoint));
    }
    i += length;
  }
  if (!current.empty()) arguments.push_back(current);
  return arguments;
}

namespace {

// Strict UTF-16 to UTF-8: nothing (an empty string and false) on a lone
// surrogate.
bool encodeUtf8(std::u16string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t codePoint = text[i];
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
      // A high surrogate must be followed at once by a low one. Text encoded before the failure
      // can remain in out, so callers check the result before using it.
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
      return false;
    }
    if (codePoint < 0x80) {
      out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
      out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
      // Three bytes, such as U+20AC, which becomes E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
      out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
      out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
  }
  return true;
}

}  // namespace

int utf8LengthOf(std::u16string_view text) {
  std::string encoded;
  if (text.empty() || !encodeUtf8(text, encoded)) return 0;
  return static_cast<int>(encoded.size());
}

// The size is checked before anything is written, so a buffer that is too small stays untouched.
// No terminator is added; utf8LengthOf gives exactly the capacity needed.
int convertToUtf8(std::u16string_view text, char* buffer, int capacity) {
  std::string encoded;
  if (text.empty() || !encodeUtf8(text, encoded) || static_cast<int>(encoded.size()) > capacity) return 0;
  std::copy(encoded.begin(), encoded.end(), buffer);
  return static_cast<int>(encoded.size());
}

// ---- Program ----------------------------------------------------------------

QString programFolder() { return QCoreApplication::applicationDirPath(); }

// ---- Window class and windows ----------------------------------------------

void registerWindowClass(const WindowClass& windowClass) {
  registeredClasses().insert(toQString(windowClass.name),
                             RegisteredClass{windowClass.procedure, windowClass.iconResource});
}

// Windows already created hold their own copy of the procedure and go on working; only later
// createWindow calls fail.
void unregisterWindowClass(std::u16string_view name) { registeredClasses().remove(toQString(name)); }

WindowHandle createWindow(std::u16string_view className, std::u16string_view title, const Rect& bounds,
                          void* creationParameter) {
  const auto found = registeredClasses().constFind(toQString(className));
  if (found == registeredClasses().constEnd() || found->procedure == nullptr) return nullptr;

  auto* window = new NativeWindow(found->procedure);
  window->setWindowTitle(toQString(title));
  if (!QApplication::windowIcon().isNull()) window->setWindowIcon(QApplication::windowIcon());
  CreationData creation{creationParameter};
  // Sent before the window has its geometry, so the procedure can store its user data before size
  // messages arrive. The creation structure is a local and is valid only during this call.
  window->send(kWmNcCreate, 0, reinterpret_cast<LParam>(&creation));

  const MonitorHandle monitor = monitorFromPoint(Point{bounds.left, bounds.top});
  // The ratio comes from the monitor the window is meant for, not from the widget, which has not
  // been placed yet. At 1.5, 1280 by 720 becomes 853 by 480.
  const double ratio = monitor != nullptr ? monitor->devicePixelRatio() : 1.0;
  window->setGeometry(toLogical(bounds.left, ratio), toLogical(bounds.top, ratio), toLogical(bounds.width(), ratio),
                      toLogical(bounds.height(), ratio));
  window->winId();
  window->watchScreen();
  return window;
}

// A top-level window gets kWmDestroy and may be deleted later; any other widget is deleted at
// once, without a message. Null does nothing.
void destroyWindow(WindowHandle window) {
  if (NativeWindow* native = nativeWindow(window)) {
    native->destroy();
  } else {
    delete window;
  }
}

LResult defaultWindowProcedure(WindowHandle window, MessageId message, WParam, LParam) {
  if (message == kWmClose) destroyWindow(window);
  return 0;
}

LResult sendMessage(WindowHandle window, MessageId message, WParam wparam, LParam lparam) {
  NativeWindow* native = nativeWindow(window);
  return native != nullptr ? native->send(message, wparam, lparam) : 0;
}

void* creationParameterOf(LParam nccreateParameter) {
  return reinterpret_cast<const CreationData*>(nccreateParameter)->parameter;
}

void setWindowUserData(WindowHandle window, void* data) {
  if (NativeWindow* native = nativeWindow(window)) native->m_userData = data;
}

void* windowUserData(WindowHandle window) {
  NativeWindow* native = nativeWindow(window);
  return native != nullptr ? native->m_userData : nullptr;
}

// The window manager draws the frame and Qt already scales what is inside it.
void enableNonClientDpiScaling(WindowHandle) {}

Rect clientRect(WindowHandle window) {
  if (window == nullptr) return {};
  const double ratio = pixelRatioOf(window);
  return Rect{0, 0, toPhysical(window->width(), ratio), toPhysical(window->height(), ratio)};
}

void setParent(WindowHandle child, WindowHandle parent) {
  if (child == nullptr) return;
  child->setParent(parent);
  // QWidget::setParent hides the widget, so without this the child would stay invisible in its new
  // parent.
  child->show();
}

void moveWindow(WindowHandle window, const Rect& bounds, bool repaint) {
  if (window == nullptr) return;
  // Takes the ratio of the enclosing top-level window, so a child is scaled like the window that
  // holds it.
  const double ratio = pixelRatioOf(window->window());
  window->setGeometry(toLogical(bounds.left, ratio), toLogical(bounds.top, ratio), toLogical(bounds.width(), ratio),
                      toLogical(bounds.height(), ratio));
  if (repaint) window->update();
}

void setFocus(WindowHandle window) {
  if (window != nullptr) window->setFocus(Qt::ActiveWindowFocusReason);
}

void showWindowNormal(WindowHandle window) {
  if (window != nullptr) window->showNormal();
}

bool isWindowVisible(WindowHandle window) { return window != nullptr && window->isVisible(); }

void setWindowBounds(WindowHandle window, const Rect& bounds) {
  if (window == nullptr) return;
  // Uses the ratio of the screen the window is on now, which turns the rectangle suggested by
  // kWmDpiChanged back into the same logical size.
  const double ratio = pixelRatioOf(window);
  window->setGeometry(toLogical(bounds.left, ratio), toLogical(bounds.top, ratio), toLogical(bounds.width(), ratio),
                      toLogical(bounds.height(), ratio));
}

void bringToFront(WindowHandle window) {
  if (window == nullptr) return;
  // Only a minimised window is restored; a maximised one keeps its state.
  if (window->isMinimized()) window->showNormal();
  window->raise();
  window->activateWindow();
}

// Ignores the class name and sees only this process's windows: the first NativeWindow with exactly
// this title, or null.
WindowHandle findWindow(std::u16string_view, std::u16string_view title) {
  const QString wanted = toQString(title);
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (nativeWindow(widget) != nullptr && widget->windowTitle() == wanted) return widget;
  }
  return nullptr;
}

MonitorHandle monitorFromPoint(const Point& point) {
  if (QScreen* screen = QGuiApplication::screenAt(QPoint(point.x, point.y))) return screen;
  return QGuiApplication::primaryScreen();
}

// ---- Theme ------------------------------------------------------------------

std::optional<std::uint32_t> readUserRegistryDword(std::u16string_view key, std::u16string_view value) {
  if (key != u"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize" || value != u"AppsUseLightTheme") {
    return std::nullopt;
  }
  // Light apps when the desktop's window colour is light.
  const QColor window = QGuiApplication::palette().color(QPalette::Window);
  // Lightness runs from 0 to 255, split in the middle: a window colour of lightness 239 answers 1,
  // one of 50 answers 0.
  return window.lightness() >= 128 ? 1u : 0u;
}

// Only records the choice for immersiveDarkMode to read back; nothing is redrawn.
void setImmersiveDarkMode(WindowHandle window, bool dark) {
  if (NativeWindow* native = nativeWindow(window)) native->m_darkTitleBar = dark;
}

std::optional<bool> immersiveDarkMode(WindowHandle window) {
  NativeWindow* native = nativeWindow(window);
  return native != nullptr ? native->m_darkTitleBar : std::nullopt;
}

// ---- Message loop -----------------------------------------------------------

MessageLoopResult runMessageLoop() {
  QuitState& state = quitState();
  // A quit posted before the loop starts waits in the queue, as on Windows.
  if (const std::optional<int> posted = takePostedQuit()) return MessageLoopResult{false, *posted};
  // Must be set before exec(), or a quit posted by a handler would only be stored and the loop
  // would run on.
  state.loopRunning = true;
  const int exitCode = QApplication::exec();
  state.loopRunning = false;
  // A quit posted during the loop was also stored; left there, it would end the next loop before
  // it began.
  state.posted.reset();
  // Windows destroyed from inside their own events are deleted now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return MessageLoopResult{false, exitCode};
}

void postQuitMessage(int exitCode) {
  QuitState& state = quitState();
  // Kept even when no loop runs, so that the next runMessageLoop or takePostedQuit finds it. A
  // second post replaces the first code.
  state.posted = exitCode;
  if (state.loopRunning) QCoreApplication::exit(exitCode);
}

std::optional<int> takePostedQuit() {
  QuitState& state = quitState();
  const std::optional<int> posted = state.posted;
  state.posted.reset();
  return posted;
}

}  // namespace korvane::host::platform

#endif  // !_WIN32
