#pragma once

// Helpers of the table, display and card tests: a right-to-left window of a
// given size, and snapshots written where a person can open them.

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>

#include <memory>

namespace korvane::test {

// Lets size changes travel up the layouts (one level per pass).
inline void settle() {
  for (int i = 0; i < 4; ++i) QApplication::processEvents();
}

// A shown right-to-left top-level window holding `child` in a layout.
inline std::unique_ptr<QWidget> hostWindow(QWidget* child, int width, int height) {
  auto window = std::make_unique<QWidget>();
  window->setLayoutDirection(Qt::RightToLeft);
  window->setAutoFillBackground(true);
  QPalette pal = window->palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(0xFFFDFBF7));
  window->setPalette(pal);
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(16, 16, 16, 16);
  if (child) layout->addWidget(child);
  window->resize(width, height);
  window->show();
  settle();
  return window;
}

// Saves a snapshot under $KORVANE_SHOTS (or the temporary folder) and
// returns the image.
inline QImage shot(QWidget* widget, const QString& name) {
  settle();
  const QPixmap pixmap = widget->grab();
  QString dir = qEnvironmentVariable("KORVANE_SHOTS");
  if (dir.isEmpty()) dir = QDir::tempPath() + QStringLiteral("/korvane_shots");
  QDir().mkpath(dir);
  pixmap.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
  return pixmap.toImage();
}

}  // namespace korvane::test
