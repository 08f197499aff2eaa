#pragma once

// A page shown as the shell shows it: in a right-to-left window with the
// application's theme, under the keyboard layer (so that Alt+N, Alt+P and
// Alt+E reach the page's buttons), never on a real screen.

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

#include "core/theme/app_theme.h"
#include "core/widgets/app_keyboard_shortcuts.h"
#include "support/event_loop.h"

namespace korvane::test {

// The window owns the page from here on.
inline std::unique_ptr<QWidget> showPageWithShortcuts(QWidget* page, QSize size) {
  auto window = std::make_unique<QWidget>();
  window->setLayoutDirection(Qt::RightToLeft);
  AppTheme::apply(window.get());
  window->setAutoFillBackground(true);
  window->setAttribute(Qt::WA_DontShowOnScreen);
  auto* layout = new QVBoxLayout(window.get());
  auto* stack = new QWidget;
  auto* inner = new QVBoxLayout(stack);
  inner->addWidget(page);
  layout->addWidget(new AppKeyboardShortcuts(stack));
  window->resize(size);
  window->show();
  settle();
  return window;
}

// Settles the event loop until the condition holds (or the wait times out).
inline bool settleUntil(const std::function<bool()>& condition) {
  return QTest::qWaitFor([&] {
    settle();
    return condition();
  });
}

}  // namespace korvane::test
