/*
 * Hooks into Qt's message output: a warning whose text matches one of the painting patterns
 * becomes a non-fatal failure of the running test, and the message then goes on to the handler
 * that was installed before.
 */
#include "support/ui/paint_warnings.h"

#include <gtest/gtest.h>
#include <QtGlobal>

namespace korvane::test {

namespace {

QtMessageHandler g_previous = nullptr;

void failOnPaintWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && isPaintWarning(message)) {
    ADD_FAILURE() << "Qt painting warning: " << message.toStdString();
  }
  if (g_previous) g_previous(type, context, message);
}

}  // namespace

bool isPaintWarning(const QString& message) {
  return message.startsWith(QLatin1String("QPainter::")) || message.contains(QLatin1String("paint device")) ||
         message.contains(QLatin1String("Recursive repaint")) ||
         message.startsWith(QLatin1String("QWidgetEffectSource")) ||
         message.startsWith(QLatin1String("QBackingStore::"));
}

// Call once: a second call would store this handler as its own predecessor, and forwarding would
// recurse without end.
void failTestsOnPaintWarnings() { g_previous = qInstallMessageHandler(failOnPaintWarning); }

}  // namespace korvane::test
