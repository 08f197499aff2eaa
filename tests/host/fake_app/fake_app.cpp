// A stand-in application library for the host's tests. It builds a label into
// the view and, when KORVANE_FAKE_APP_RECORD names a file, appends one line per
// observation to it:
//   arg <hex of the UTF-8 bytes>   each entry-point argument, in order
//   entry window-visible=<0|1>     the entry point ran
//   paint window-visible=<0|1>     the first paint of the view
//   program <name> <version> icon=<0|1>   what the host set up
//   shown <width>x<height>         the window became visible, its size
// With KORVANE_FAKE_APP_CLOSE=1 it closes the window once it is shown; with
// KORVANE_FAKE_APP_RESULT=<n> the entry point answers n.

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "host_api/entry_point.h"

namespace {

void record(const QByteArray& line) {
  const QString path = qEnvironmentVariable("KORVANE_FAKE_APP_RECORD");
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::Append)) return;
  file.write(line + '\n');
}

QByteArray visibleFlag(const QWidget* widget) {
  return widget->window()->isVisible() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}

class PaintWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_painted) {
      m_painted = true;
      record("paint window-visible=" + visibleFlag(static_cast<QWidget*>(watched)));
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool m_painted = false;
};

}  // namespace

extern "C" Q_DECL_EXPORT int korvaneAppMain(korvane::host::AppEntryContext* context) {
  if (context == nullptr || context->view == nullptr) return 1;
  QWidget* view = context->view;
  for (const std::string& argument : context->arguments) {
    record("arg " + QByteArray::fromStdString(argument).toHex());
  }
  record("entry window-visible=" + visibleFlag(view));
  record("program " + QCoreApplication::applicationName().toUtf8() + ' ' +
         QCoreApplication::applicationVersion().toUtf8() +
         " icon=" + (QApplication::windowIcon().isNull() ? "0" : "1"));

  // Like the real application, an opaque content covers the whole view, so
  // that the windows under it get no paint event of their own.
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(QStringLiteral("fake application"), view);
  label->setObjectName(QStringLiteral("fakeAppLabel"));
  label->setAutoFillBackground(true);
  layout->addWidget(label);
  label->installEventFilter(new PaintWatcher(label));

  auto* poll = new QTimer(view);
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, view, [view, poll] {
    if (!view->window()->isVisible()) return;
    poll->stop();
    const QSize size = view->window()->size();
    record("shown " + QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()));
    if (qEnvironmentVariable("KORVANE_FAKE_APP_CLOSE") == QStringLiteral("1")) view->window()->close();
  });
  poll->start();

  return qEnvironmentVariableIntValue("KORVANE_FAKE_APP_RESULT");
}
