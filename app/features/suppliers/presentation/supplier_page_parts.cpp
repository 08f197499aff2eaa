/*
 * Reads display values out of provider states and builds the small widgets that the supplier pages
 * place in their layouts. The readers turn a record that is not there into false or an empty
 * string, so a page can call them while its data is still loading. The widget builders return
 * objects without a parent, which the caller must put into a layout or another widget.
 */
#include "features/suppliers/presentation/supplier_page_parts.h"

#include <QLabel>

#include "core/services/toast_service.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_table.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/when_finished.h"
#include "core/widgets/wrap_row.h"
#include "features/sync/data/sync_providers.h"
#include "features/sync/presentation/sync_pending_badge.h"

namespace korvane {

namespace {
const QString kPrint = QString(QChar(0xe8ad));  // print
}  // namespace

// The state's value has two layers: the outer one is empty until something has loaded, the inner
// one when there is no such project. Both are tested before isEditable() is reached, so neither
// case dereferences an empty value.
bool projectIsEditable(const ProjectById& project) {
  const auto& value = project.state().value();
  return value && *value && (*value)->isEditable();
}

QString projectNameOf(const ProjectById& project) {
  const auto& value = project.state().value();
  return value && *value ? (*value)->name : QString();
}

QString supplierNameOf(const SupplierById& supplier) {
  const auto& value = supplier.state().value();
  return value && *value ? (*value)->name : QString();
}

void toastOnSuccess(QWidget* context, QFuture<void> work, const QString& message) {
  whenFinished(context, work, [context, message](QFuture<void> done) {
    try {
      // The future has already ended here, so this does not block; it is called because it
      // rethrows a stored exception, which the catch turns into no toast.
      done.waitForFinished();
    } catch (...) {
      return;
    }
    ToastService::success(context, message);
  });
}

QWidget* pageToolRow(QWidget* search, QWidget* exportButton, QWidget* add) {
  // Wraps, so that on a narrow wide window the buttons go to a second line
  // instead of being pushed out of the page.
  auto* row = new WrapRow(12, 12);
  search->setMaximumWidth(360);
  row->flow()->addWidget(search);
  row->flow()->addWidget(exportButton);
  row->flow()->addWidget(add);
  return new TopBarActionsScope(row);
}

QLabel* mutedLine(const QString& text, qreal size) {
  auto* label = new QLabel(text);
  // Plain text keeps QLabel from detecting markup, so a text that holds HTML tags shows them as
  // typed.
  label->setTextFormat(Qt::PlainText);
  label->setFont(appFont(size));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, AppColors::color(AppColors::muted));
  label->setPalette(palette);
  return label;
}

}  // namespace korvane

namespace korvane {

QStringList columnHeaders(const QList<AppTableColumn>& columns) {
  QStringList headers;
  for (const AppTableColumn& column : columns) headers << column.label;
  return headers;
}

AppButton* excelButton(std::function<void()> onPressed) {
  auto* button = new AppButton(QStringLiteral("تصدير Excel"), std::move(onPressed), AppButtonVariant::secondary);
  button->setObjectName(QStringLiteral("excelButton"));
  return button;
}

AppButton* pdfButton(std::function<void()> onPressed) {
  auto* button = new AppButton(QStringLiteral("تصدير PDF"), std::move(onPressed), AppButtonVariant::primary);
  button->setIconGlyph(kPrint);
  button->setObjectName(QStringLiteral("pdfButton"));
  return button;
}

}  // namespace korvane
