#include "features/suppliers/presentation/supplier_page_parts.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/services/toast_service.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"
#include "core/widgets/app_button.h"
#include "core/widgets/when_finished.h"

namespace korvane {

bool projectIsEditable(const ProjectById& project) {
  const auto& value = project.state().value();
  return value && *value && (*value)->isEditable();
}

QString projectNameOf(const ProjectById& project) {
  const auto& value = project.state().value();
  return value && *value ? (*value)->name : QString();
}

void toastOnSuccess(QWidget* context, QFuture<void> work, const QString& message) {
  whenFinished(context, work, [context, message](QFuture<void> done) {
    try {
      done.waitForFinished();
    } catch (...) {
      return;
    }
    ToastService::success(context, message);
  });
}

QWidget* pageToolRow(QWidget* search, QWidget* add) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  search->setMaximumWidth(360);
  layout->addWidget(search);
  layout->addStretch(1);
  layout->addWidget(add);
  return new TopBarActionsScope(row);
}

QLabel* mutedLine(const QString& text, qreal size) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setFont(appFont(size));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, AppColors::color(AppColors::muted));
  label->setPalette(palette);
  return label;
}

}  // namespace korvane
