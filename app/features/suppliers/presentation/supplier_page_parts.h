#pragma once

// Pieces shared by the supplier pages: the project's editable flag, the
// success toast that follows a delete, the muted line under a title, the
// export buttons and the wait for a live list's current value.

#include <QFuture>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "features/projects/data/project_data_providers.h"
#include "features/suppliers/data/supplier_providers.h"
#include "features/sync/data/sync_providers.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "shared_providers/stream_value.h"

class QLabel;

namespace korvane {

class AppButton;
class ProviderScope;
struct AppTableColumn;

// The project is loaded and active; a page of a project that is loading,
// missing or not active offers no add, edit or delete.
bool projectIsEditable(const ProjectById& project);

// The project's name, or "" while it is not loaded.
QString projectNameOf(const ProjectById& project);

// The supplier's name, or "" while it is not loaded.
QString supplierNameOf(const SupplierById& supplier);

// Shows `message` as a success toast when `work` ends without a failure and
// `context` still exists; failures are left to the caller.
void toastOnSuccess(QWidget* context, QFuture<void> work, const QString& message);

// The row above a tab's table: a wrapping row of the search box, the export
// and the add button, from the start edge. The add button counts as the page's main action
// (Alt+N).
QWidget* pageToolRow(QWidget* search, QWidget* exportButton, QWidget* add);

// A line of muted text, as under a page's title.
QLabel* mutedLine(const QString& text, qreal size = 13.5);

// The secondary "تصدير Excel" of a tab's tool row, and the primary
// "تصدير PDF" with the print icon of a title bar.
AppButton* excelButton(std::function<void()> onPressed);
AppButton* pdfButton(std::function<void()> onPressed);

// A table's leading cells: the sync badge of each row's record in `table`.
template <typename Record>
std::function<QWidget*(int)> pendingBadges(ProviderScope& scope, const QString& table, const QList<Record>& rows) {
  QStringList ids;
  for (const Record& row : rows) ids << row.id;
  return pendingBadgeCells(scope.read(pendingSyncIndexProvider), table, ids);
}

// The headers of a table's columns, in order (also a CSV file's header row).
QStringList columnHeaders(const QList<AppTableColumn>& columns);

}  // namespace korvane
