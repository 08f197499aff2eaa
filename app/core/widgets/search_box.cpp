#include "core/widgets/search_box.h"

#include <QAction>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include <algorithm>

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_typography.h"
#include "core/widgets/app_shortcut_registry.h"
#include "core/widgets/kit_icons.h"

namespace korvane {

SearchBox::SearchBox(const QString& hintText, int debounceMs, QWidget* parent)
    : QWidget(parent), m_field(new QLineEdit(this)), m_timer(new QTimer(this)) {
  setObjectName(QStringLiteral("searchBox"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(m_field);
  setMaximumWidth(kMaxWidth);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  m_field->setObjectName(QStringLiteral("search-box"));
  m_field->setPlaceholderText(hintText);
  m_field->setFont(appFont(14));
  m_field->setStyleSheet(
      AppTheme::inputStyle() +
      QStringLiteral("QLineEdit { padding: 6px 4px; color: %1; }").arg(cssColor(AppColors::color(AppColors::ink))));
  // The magnifier is a label of its own: the field's action icons are drawn
  // at the style's small icon size (16 px), and it is 20 px.
  m_magnifier = new QLabel(KitIcons::search, m_field);
  m_magnifier->setObjectName(QStringLiteral("searchIcon"));
  m_magnifier->setFont(iconFont(kMagnifierPx));
  m_magnifier->setFixedSize(kMagnifierPx, kMagnifierPx);
  m_magnifier->setAlignment(Qt::AlignCenter);
  m_magnifier->setAttribute(Qt::WA_TransparentForMouseEvents);
  // A style sheet, as the field's own sheet would otherwise colour it.
  m_magnifier->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }")
                                 .arg(cssColor(AppColors::color(AppColors::muted))));
  m_field->installEventFilter(this);
  placeMagnifier();
  m_clear = m_field->addAction(KitIcons::glyphIcon(KitIcons::close, 16, AppColors::color(AppColors::ink)),
                               QLineEdit::TrailingPosition);
  m_clear->setObjectName(QStringLiteral("searchClear"));
  m_clear->setVisible(false);
  connect(m_clear, &QAction::triggered, m_field, &QLineEdit::clear);

  m_timer->setSingleShot(true);
  m_timer->setTimerType(Qt::PreciseTimer);
  m_timer->setInterval(debounceMs);
  connect(m_timer, &QTimer::timeout, this, [this] {
    // A copy: the slots get a reference, and a page may replace this box from one.
    const QString text = m_pending;
    emit searchChanged(text);
  });
  connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_clear->setVisible(!text.isEmpty());
    // Only the last text of a burst of typing reaches the page.
    m_pending = text;
    m_timer->start();
  });

  AppShortcutRegistry::registerSearchField(m_field);
}

void SearchBox::placeMagnifier() {
  // At the start side, the text beginning 6 px after it.
  const bool rtl = m_field->layoutDirection() == Qt::RightToLeft;
  const int x = rtl ? m_field->width() - kMagnifierInset - kMagnifierPx : kMagnifierInset;
  m_magnifier->move(x, (m_field->height() - kMagnifierPx) / 2);
  const int room = kMagnifierInset + kMagnifierPx + 6 - kFieldPadding;
  m_field->setTextMargins(rtl ? 0 : room, 0, rtl ? room : 0, 0);
}

int SearchBox::hintFitWidth() const {
  // What the field's frame, padding and margins take from its width, as
  // its style (sheet) lays the text out.
  m_field->ensurePolished();
  QStyleOptionFrame option;
  option.initFrom(m_field);
  option.rect = QRect(0, 0, 1000, 40);
  option.lineWidth = m_field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_field);
  const QRect contents = m_field->style()->subElementRect(QStyle::SE_LineEditContents, &option, m_field);
  const QMargins margins = m_field->textMargins();
  // QLineEdit keeps 2 px of its own on either side of the text.
  const int chrome = option.rect.width() - contents.width() + margins.left() + margins.right() + 2 * 2;
  const qreal text = QFontMetricsF(m_field->font()).horizontalAdvance(m_field->placeholderText());
  return chrome + qCeil(text) + 1;
}

QSize SearchBox::sizeHint() const {
  return {std::clamp(hintFitWidth(), kMinWidth, kMaxWidth), m_field->sizeHint().height()};
}

QSize SearchBox::minimumSizeHint() const { return sizeHint(); }

bool SearchBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_field && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange)) {
    placeMagnifier();
  }
  return QWidget::eventFilter(watched, event);
}

SearchBox::~SearchBox() {
  AppShortcutRegistry::unregisterSearchField(m_field);
  // Keystrokes still within the debounce are dropped with the box.
  m_timer->stop();
}

}  // namespace korvane
