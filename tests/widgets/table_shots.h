#pragma once

// Helpers of the table, display and card tests: a right-to-left window of a
// given size; settle and shot come from the shared support.

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>

#include "support/event_loop.h"
#include "support/ui/test_images.h"

#include <memory>

namespace korvane::test {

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

}  // namespace korvane::test
