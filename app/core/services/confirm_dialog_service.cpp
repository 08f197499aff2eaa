/*
 * Builds a modal card with a question and two buttons, and turns the way it closes into a future
 * of bool. Both buttons end in closeWith, whose value reaches confirm() through the closed signal;
 * a dialog destroyed without that signal is answered with false. The card's size and shadow are
 * worked out in placePanel from the layer's current size.
 */
#include "core/services/confirm_dialog_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_typography.h"
#include "core/widgets/app_button.h"

namespace korvane {

namespace {

QLabel* makeLabel(const QString& text, const QFont& font, QRgb colour, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);  // callers may pass server texts
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, AppColors::color(colour));
  label->setPalette(pal);
  return label;
}

}  // namespace

ConfirmDialog::ConfirmDialog(QWidget* context, const QString& message, const QString& title)
    : ModalLayer(context, QColor::fromRgba(kBarrier)) {
  setObjectName(QStringLiteral("confirmDialog"));
  auto* card = new DialogPanel(this);
  card->setObjectName(QStringLiteral("confirmCard"));
  card->setCornerRadius(12);
  card->setBorder(AppColors::color(AppColors::line), 1);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(24, 30, 24, 30);
  column->setSpacing(0);
  m_title = makeLabel(title, appFont(18, AppFontWeight::bold), AppColors::ink, card);
  m_title->setObjectName(QStringLiteral("confirmTitle"));
  m_message = makeLabel(message, appFont(14.5), AppColors::muted, card);
  m_message->setObjectName(QStringLiteral("confirmMessage"));
  column->addWidget(m_title);
  column->addSpacing(10);
  column->addWidget(m_message);
  column->addSpacing(24);
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  m_yes = new AppButton(
      QStringLiteral("نعم، متأكد"), [this] { closeWith(true); }, AppButtonVariant::danger, AppButtonSize::normal, card);
  m_yes->setObjectName(QStringLiteral("confirmButton"));
  m_no = new AppButton(
      QStringLiteral("إلغاء"), [this] { closeWith(false); }, AppButtonVariant::secondary, AppButtonSize::normal, card);
  m_no->setObjectName(QStringLiteral("cancelButton"));
  m_yes->setFullWidth(true);
  m_no->setFullWidth(true);
  // First: the right-hand half in the right-to-left layout.
  row->addWidget(m_yes, 1);
  // The same stretch factor as the other button, so the two share the row equally.
  row->addWidget(m_no, 1);
  column->addLayout(row);
  // Handed over once the card has its layout and contents, because placePanel derives the height
  // from them.
  setPanel(card);
}

bool ConfirmDialog::isNarrow() const { return isNarrowWidth(width()); }

void ConfirmDialog::placePanel() {
  QWidget* card = panel();
  if (card == nullptr) return;
  const bool narrow = isNarrow();
  const int sideInset = narrow ? 0 : 16;
  const int verticalInset = 24;
  // A wide layer of 1000 px gives min(360, 968) = 360. A narrow one of 300 px has no side inset,
  // so the card takes all 300.
  const int cardWidth = qMax(0, qMin(kMaxWidth, width() - 2 * sideInset));
  // The stricter of two limits wins. In a wide layer 300 px high, 88 % is 264 but the insets leave
  // 252, so 252 holds; above 400 px the percentage is the smaller one.
  const int maxHeight =
      qMin(static_cast<int>(std::floor(height() * (narrow ? 0.90 : 0.88))), height() - 2 * verticalInset);
  // The labels wrap, so the natural height depends on the width chosen above and has to be asked
  // for after it.
  const int natural = card->hasHeightForWidth() ? card->heightForWidth(cardWidth) : card->sizeHint().height();
  const int cardHeight = qMax(0, qMin(natural, maxHeight));
  card->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
  if (narrow) {
    // The narrow form casts its shadow upwards (y -10), the wide one downwards (y 10); 12 repeats
    // the corner radius set in the constructor.
    setPanelShadow({QColor::fromRgba(0x1A000000), QPointF(0, -10), 40}, 12);
  } else {
    setPanelShadow({QColor::fromRgba(0x33000000), QPointF(0, 10), 30}, 12);
  }
}

void ConfirmDialog::focusFirst() {
  if (m_no == nullptr || m_no->hasFocus()) return;
  m_no->setFocusWithMark();
}

ConfirmDialog* ConfirmDialogService::open(QWidget* context, const QString& message, const QString& title) {
  return new ConfirmDialog(context, message, title);
}

QFuture<bool> ConfirmDialogService::confirm(QWidget* context, const QString& message, const QString& title) {
  // Held by both handlers below, so the promise outlives this function and stays valid until the
  // last of them is gone.
  auto promise = std::make_shared<QPromise<bool>>();
  promise->start();
  QFuture<bool> future = promise->future();
  if (context == nullptr) {
    // With no widget to open over, the future is returned already finished with false, so the
    // caller still gets an answer.
    promise->addResult(false);
    promise->finish();
    return future;
  }
  ConfirmDialog* dialog = open(context, message, title);
  auto done = std::make_shared<bool>(false);
  QObject::connect(dialog, &ModalLayer::closed, dialog, [promise, done](const QVariant& answer) {
    // No answer (a tap outside, Esc) counts as false.
    *done = true;
    promise->addResult(answer.isValid() && answer.toBool());
    promise->finish();
  });
  // Taken down with its window: no confirmation.
  QObject::connect(dialog, &QObject::destroyed, [promise, done] {
    // After a normal close the flag is already set, and the later deletion of the dialog must not
    // finish the promise a second time.
    if (*done) return;
    *done = true;
    promise->addResult(false);
    promise->finish();
  });
  return future;
}

}  // namespace korvane
