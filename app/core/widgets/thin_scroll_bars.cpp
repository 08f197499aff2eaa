/*
 * Gives scroll bars a thin look through a style sheet made from the theme colours. A null area or
 * bar is ignored.
 */
#include "core/widgets/thin_scroll_bars.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"

namespace korvane {

namespace {

QString thinStyle() {
  const QString handle = cssColor(AppColors::color(AppColors::line));
  const QString pressed = cssColor(AppColors::color(AppColors::muted));
  // The first arg() fills %1 and %2 together, the second puts the thickness in both places of %3.
  // With 8 px and a 1 px margin on each side the handle is 6 px thick, so the 3 px radius rounds
  // its ends fully.
  return QStringLiteral(
             "QScrollBar { background: transparent; margin: 0; border: none; }"
             "QScrollBar:vertical { width: %3px; }"
             "QScrollBar:horizontal { height: %3px; }"
             "QScrollBar::handle { background: %1; border-radius: 3px; margin: 1px; }"
             "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }"
             "QScrollBar::handle:vertical { min-height: 32px; }"
             "QScrollBar::handle:horizontal { min-width: 32px; }"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
             "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
      .arg(handle, pressed)
      .arg(kThinScrollBarThickness);
}

}  // namespace

void applyThinScrollBar(QScrollBar* bar) {
  // Built on the first call and shared by all later ones, so the colours are those in force at
  // that moment.
  static const QString style = thinStyle();
  if (bar) bar->setStyleSheet(style);
}

void applyThinScrollBars(QAbstractScrollArea* area) {
  if (!area) return;
  applyThinScrollBar(area->verticalScrollBar());
  applyThinScrollBar(area->horizontalScrollBar());
}

}  // namespace korvane
