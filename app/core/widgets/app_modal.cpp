/*
 * Builds a modal panel around a caller-supplied form, sizes it to its content and directs focus
 * and Enter while it is open. AppModal::open constructs a ModalFrame, whose constructor lays out
 * the title and form in a scroll area, registers the content with AppShortcutRegistry and filters
 * events for the whole application. A layout request from the content leads back to placePanel,
 * which measures and centres the panel again, and then to focusFirst if the form has no focus yet.
 * AppModal::close climbs from a widget inside the form to its frame and ends it with a result.
 */
#include "core/widgets/app_modal.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_typography.h"
#include "core/widgets/app_keyboard_shortcuts.h"
#include "core/widgets/app_shortcut_registry.h"

namespace korvane {

namespace {

struct FrameStyle {
  qreal radius;
  qreal borderWidth;
  SoftShadow shadow;
  int padX;
  int padY;
};

// The compact style has no border and a centred shadow; the wide one has a 1 px border and a
// shadow 10 px lower. placePanel subtracts the padding twice, so a 420 px wide panel leaves 420 -
// 2 * 26 = 368 px for the content.
FrameStyle frameStyle(bool compact) {
  if (compact) return {24, 0, {QColor::fromRgba(0x1A000000), QPointF(0, 0), 40}, 20, 20};
  return {12, 1, {QColor::fromRgba(0x33000000), QPointF(0, 10), 30}, 26, 24};
}

}  // namespace

// The second selector reaches the widget inside the viewport, so the panel's own surface shows
// behind the form. The line colour is read at each call and put in as %1.
QString modalScrollStyle() {
  // A thin bar in the line colour, no arrows.
  return QStringLiteral(
             "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
             "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
             "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 32px; }"
             "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
             "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
      .arg(cssColor(AppColors::color(AppColors::line)));
}

namespace {

// Read-only text areas count here too, unlike in takesTyping. A null widget gives false, so having
// no focus at all is fine.
bool isMultiLineText(const QWidget* w) {
  return qobject_cast<const QPlainTextEdit*>(w) != nullptr || qobject_cast<const QTextEdit*>(w) != nullptr;
}

}  // namespace

ModalFrame::ModalFrame(QWidget* context, const QString& title, const Builder& builder) : ModalLayer(context) {
  setObjectName(QStringLiteral("modalFrame"));
  // Must be set before the first styling: placePanel restyles only when the width class differs
  // from this flag.
  m_compact = isNarrowWidth(width());
  const FrameStyle style = frameStyle(m_compact);

  auto* panel = new DialogPanel(this);
  panel->setObjectName(QStringLiteral("modalPanel"));
  panel->setCornerRadius(style.radius);
  if (style.borderWidth > 0) panel->setBorder(AppColors::color(AppColors::line), style.borderWidth);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(style.padX, style.padY, style.padX, style.padY);
  panelLayout->setSpacing(0);

  m_scroll = new QScrollArea(panel);
  m_scroll->setObjectName(QStringLiteral("modalScroll"));
  m_scroll->setFrameShape(QFrame::NoFrame);
  // The content takes the viewport's width, so text wraps instead of running sideways; its height
  // is held up by the minimum that placePanel sets.
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->viewport()->setAutoFillBackground(false);
  m_scroll->setStyleSheet(modalScrollStyle());
  panelLayout->addWidget(m_scroll);

  m_content = new QWidget;
  m_content->setObjectName(QStringLiteral("modalContent"));
  auto* column = new QVBoxLayout(m_content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_title = new QLabel(title, m_content);
  m_title->setObjectName(QStringLiteral("modalTitle"));
  m_title->setWordWrap(true);
  m_title->setFont(appFont(18, AppFontWeight::bold));
  QPalette pal = m_title->palette();
  pal.setColor(QPalette::WindowText, AppColors::color(AppColors::ink));
  m_title->setPalette(pal);
  column->addWidget(m_title);
  column->addSpacing(18);
  // Both an empty builder and one that returns null are allowed. The frame then shows the title
  // alone and focusFirst falls back to the base class.
  if (builder) {
    m_form = builder(m_content);
    if (m_form) column->addWidget(m_form);
  }
  column->addStretch(1);
  m_scroll->setWidget(m_content);
  // A form that grows or shrinks posts a LayoutRequest to this widget, which is the cue to size
  // the panel again.
  m_content->installEventFilter(this);

  setPanelShadow(style.shadow, style.radius);
  setPanel(panel);

  // Registered while open: Esc closes the most recent one, Enter saves.
  AppShortcutRegistry::registerModal(m_content);
  // The destructor unregisters too, which covers a frame deleted with its window without having
  // been closed.
  connect(this, &ModalLayer::closed, this, [this] { AppShortcutRegistry::unregisterModal(m_content); });
  // Filtering on the application lets the frame see Enter before the focused child does. Qt runs
  // the filter installed last first, so this one comes ahead of the shortcut layer's if that was
  // there already.
  qApp->installEventFilter(this);
}

ModalFrame::~ModalFrame() {
  // The content is still alive here, since QWidget deletes its children only after this body has
  // run.
  qApp->removeEventFilter(this);
  AppShortcutRegistry::unregisterModal(m_content);
}

void ModalFrame::placePanel() {
  QWidget* p = panel();
  if (p == nullptr || m_content == nullptr) return;
  // The style follows the window across the breakpoint while the modal is open.
  if (const bool compact = isNarrowWidth(width()); compact != m_compact) {
    m_compact = compact;
    const FrameStyle next = frameStyle(compact);
    auto* surface = static_cast<DialogPanel*>(p);
    surface->setCornerRadius(next.radius);
    // Set even when the width is 0, because going from wide to compact has to take the existing
    // border away.
    surface->setBorder(AppColors::color(AppColors::line), next.borderWidth);
    surface->layout()->setContentsMargins(next.padX, next.padY, next.padX, next.padY);
    setPanelShadow(next.shadow, next.radius);
  }
  const FrameStyle style = frameStyle(m_compact);
  // In a 1000 x 700 window with the wide style the panel is min(420, 968) = 420 px wide and at
  // most min(595, 668) = 595 px high. Content of 300 px gives 300 + 48 = 348 px, placed at (290,
  // 176); content of 600 px is capped at 595 and scrolls.
  const int available = width() - 2 * AppModal::kWindowMargin;
  const int panelWidth = qMax(0, qMin(AppModal::kMaxWidth, available));
  const int innerWidth = qMax(0, panelWidth - 2 * style.padX);
  const int contentHeight =
      m_content->hasHeightForWidth() ? m_content->heightForWidth(innerWidth) : m_content->sizeHint().height();
  const int maxHeight =
      qMin(static_cast<int>(std::floor(height() * AppModal::kMaxHeightFactor)), height() - 2 * AppModal::kWindowMargin);
  const int panelHeight = qMax(0, qMin(contentHeight + 2 * style.padY, maxHeight));
  // Taller content scrolls instead of being squeezed into the box.
  if (m_content->minimumHeight() != contentHeight) m_content->setMinimumHeight(contentHeight);
  p->setGeometry((width() - panelWidth) / 2, (height() - panelHeight) / 2, panelWidth, panelHeight);
}

bool ModalFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_content && event->type() == QEvent::LayoutRequest) {
    placePanel();
    update();
    // Fields that come later (a form waiting for its list of workshops) get
    // the cursor when they appear, unless a layer above has the focus.
    QWidget* focus = QApplication::focusWidget();
    // Focus on the bare panel counts as no field chosen yet, while focus on another widget inside
    // the frame is left where it is.
    if (!isClosing() && m_form && topOf(this) == this &&
        (focus == nullptr || focus == panel() || !isAncestorOf(focus))) {
      focusFirst();
    }
  }
  const QEvent::Type type = event->type();
  // One Enter can arrive twice, first as ShortcutOverride and then as KeyPress. Both are taken,
  // but the save is pressed only on the KeyPress, so it runs once.
  if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && !isClosing()) {
    auto* target = qobject_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (target != nullptr && (target == this || isAncestorOf(target)) && isSubmitKey(*key)) {
      // A multi-line text keeps Enter for its new lines.
      if (isMultiLineText(QApplication::focusWidget())) return false;
      key->accept();
      if (type == QEvent::KeyPress && AppShortcutRegistry::isEditingText()) AppShortcutRegistry::pressTopModalSave();
      // Taken in both cases: Enter on a focused button presses nothing.
      return true;
    }
  }
  return ModalLayer::eventFilter(watched, event);
}

namespace {

bool takesTyping(const QWidget* w) {
  if (const auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
  if (const auto* rich = qobject_cast<const QTextEdit*>(w)) return !rich->isReadOnly();
  return false;
}

// Combo boxes and spin boxes are fields too, but focusFirst picks them only when nothing takes
// typing.
bool isField(const QWidget* w) {
  return takesTyping(w) || qobject_cast<const QComboBox*>(w) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(w) != nullptr;
}

}  // namespace

void ModalFrame::focusFirst() {
  if (!m_form || isClosing()) {
    ModalLayer::focusFirst();
    return;
  }
  // A field that asked for the focus (autofocus) keeps it.
  if (m_form->isAncestorOf(QApplication::focusWidget())) return;
  QList<QWidget*> fields;
  for (QWidget* w : m_form->findChildren<QWidget*>()) {
    // The line edit inside a spin box or an editable combo box passes its focus on through a
    // proxy. Skipping proxied widgets keeps the outer control as the one entry.
    if (isField(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
      fields.append(w);
    }
  }
  // In reading order: top to bottom, then from the start side.
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // Positions are mapped to the frame because fields can have different parents. Right to left,
  // the right edges are compared: on one row, a field spanning 170 to 320 comes before one
  // spanning 0 to 150.
  std::stable_sort(fields.begin(), fields.end(), [this, rtl](const QWidget* a, const QWidget* b) {
    const QPoint pa = a->mapTo(this, QPoint(0, 0));
    const QPoint pb = b->mapTo(this, QPoint(0, 0));
    if (pa.y() != pb.y()) return pa.y() < pb.y();
    return rtl ? pa.x() + a->width() > pb.x() + b->width() : pa.x() < pb.x();
  });
  auto typing = std::find_if(fields.begin(), fields.end(), [](const QWidget* w) { return takesTyping(w); });
  QWidget* target = typing != fields.end() ? *typing : (fields.isEmpty() ? nullptr : fields.first());
  if (target == nullptr) {
    ModalLayer::focusFirst();
    return;
  }
  // As an autofocus field takes it: the cursor at the end, nothing selected.
  target->setFocus(Qt::OtherFocusReason);
  m_scroll->ensureWidgetVisible(target);
}

ModalFrame* AppModal::open(QWidget* context, const QString& title, const Builder& builder) {
  return new ModalFrame(context, title, builder);
}

// The walk starts at the widget itself and stops at the nearest frame, so with nested modals only
// the inner one closes. A null widget returns false.
bool AppModal::close(const QWidget* inside, const QVariant& result) {
  // Only a frame of AppModal, never a confirmation or picker layer above it.
  for (const QWidget* w = inside; w != nullptr; w = w->parentWidget()) {
    if (auto* frame = qobject_cast<ModalFrame*>(const_cast<QWidget*>(w))) return frame->closeWith(result);
  }
  return false;
}

}  // namespace korvane
