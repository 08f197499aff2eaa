#include "core/widgets/shell_feedback.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/widgets/modal_layer.h"

namespace korvane {

void showErrorToast(QWidget* context, const QString& message) {
  Q_UNUSED(context);
  qWarning().noquote() << "error:" << message;
}

void askConfirmation(QWidget* context, const QString& message, std::function<void(bool)> done) {
  auto* layer = new ModalLayer(context);
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("confirmDialog"));
  panel->setStyleSheet(AppTheme::dialogStyle());
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(24, 20, 24, 20);
  auto* title = new QLabel(QStringLiteral("تأكيد الإجراء"), panel);
  title->setFont(AppTheme::dialogTitleStyle().font);
  auto* text = new QLabel(message, panel);
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  auto* row = new QHBoxLayout;
  auto* yes = new QPushButton(QStringLiteral("نعم، متأكد"), panel);
  yes->setObjectName(QStringLiteral("confirmYes"));
  yes->setStyleSheet(AppTheme::primaryButtonStyle());
  auto* no = new QPushButton(QStringLiteral("إلغاء"), panel);
  no->setObjectName(QStringLiteral("confirmNo"));
  no->setStyleSheet(AppTheme::outlinedButtonStyle());
  row->addWidget(yes);
  row->addWidget(no);
  column->addWidget(title);
  column->addWidget(text);
  column->addLayout(row);
  panel->setMinimumWidth(360);
  layer->setPanel(panel);
  QObject::connect(yes, &QPushButton::clicked, layer, [layer] { layer->closeWith(true); });
  QObject::connect(no, &QPushButton::clicked, layer, [layer] { layer->closeWith(false); });
  QObject::connect(layer, &ModalLayer::closed, [done = std::move(done)](const QVariant& result) {
    if (done) done(result.isValid() && result.toBool());
  });
  layer->show();
}

}  // namespace korvane
