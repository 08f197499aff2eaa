#pragma once

// What a person does on a page, for the page tests: types (Arabic too),
// retypes a line, answers the confirmation dialog, and reads the toasts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "core/services/confirm_dialog_service.h"
#include "core/services/toast_service.h"
#include "support/event_loop.h"

namespace korvane::test {

// Types text as key presses carrying it, one character at a time (Arabic
// letters have no key code for QTest::keyClicks).
inline void typeText(QWidget* target, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &release);
  }
}

// Empties a line and types the text into it.
inline void retype(QWidget* line, const QString& text) {
  line->setFocus();
  QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(line, Qt::Key_Backspace);
  typeText(line, text);
}

// The messages of the toasts of this type now showing, oldest first.
inline QStringList toasts(ToastType type) {
  QStringList out;
  for (ToastBubble* b : ToastService::bubbles()) {
    if (b->type() == type) out << b->message();
  }
  return out;
}

// Ends the toasts an earlier test left showing.
inline void clearToasts() {
  for (ToastBubble* b : ToastService::bubbles()) b->setCurrentTime(ToastService::kGoneAtMs);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Waits for the confirmation dialog in `window` and presses its confirm
// (yes) or cancel button.
inline void answerConfirmation(QWidget* window, bool yes) {
  ConfirmDialog* dialog = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    settle();
    dialog = window->findChild<ConfirmDialog*>();
    return dialog != nullptr;
  }));
  QTest::mouseClick(yes ? dialog->confirmButton() : dialog->cancelButton(), Qt::LeftButton);
}

}  // namespace korvane::test
