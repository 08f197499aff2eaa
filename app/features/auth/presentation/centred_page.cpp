/*
 * Builds nested layouts that centre a page's content and let it scroll when the window is too low.
 */
#include "features/auth/presentation/centred_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

void placeCentred(QWidget* page, QWidget* content, int maxWidth, int verticalMargin) {
  auto* scroll = new QScrollArea(page);
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the inner widget grow to the viewport; without it the stretches would have no spare room
  // to share and nothing would be centred.
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);

  auto* inner = new QWidget;
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(24, verticalMargin, 24, verticalMargin);
  column->addStretch(1);
  // The content takes the width up to its maximum; the rest is page on both sides.
  content->setMaximumWidth(maxWidth);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  // Stretch 100 against 1 on each side gives the content nearly the whole width until its maximum
  // stops it.
  row->addWidget(content, 100);
  row->addStretch(1);
  column->addLayout(row);
  column->addStretch(1);
  scroll->setWidget(inner);
}

}  // namespace korvane
