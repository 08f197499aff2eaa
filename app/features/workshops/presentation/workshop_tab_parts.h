#pragma once

// Pieces the three tabs of a workshop share: the tool row above a table, the
// editable test of the project, and the cells of money, figures and
// currencies.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>

#include "core/constants/app_currency.h"
#include "core/widgets/app_button.h"
#include "core/widgets/row_actions.h"
#include "core/widgets/wrap_row.h"
#include "features/projects/data/project_data_providers.h"
#include "features/workshops/data/workshop_providers.h"

namespace korvane {

class AppTable;
class BreakpointWatcher;
class FlowLayout;
class NotifierBase;
class ProviderScope;
class TableQuery;
}  // namespace korvane

class QVBoxLayout;

namespace korvane {

// A wrapping row: a leading widget (a hint or the search box), the tab's
// add button, which comes and goes with the project's state, and the tab's
// export buttons, made once with the tab and shown or hidden.
class TabToolRow : public WrapRow {
  Q_OBJECT

 public:
  explicit TabToolRow(QWidget* leading, QWidget* parent = nullptr);
  // Shows the tab's add button (it answers Alt+N) while `wanted`, and removes
  // it otherwise; returns it, or null.
  AppButton* showAddButton(bool wanted, const QString& label, AppButtonVariant variant, const QString& name,
                           std::function<void()> onPressed);
  // An export button of the tab, placed before the add button when
  // `beforeAdd`, else after it; hidden until the tab shows it. Being made
  // with the tab, it comes before the frame's own export for Alt+P.
  AppButton* addExportButton(const QString& label, AppButtonVariant variant, const QString& name, bool beforeAdd,
                             std::function<void()> onPressed);

 private:
  FlowLayout* m_flow;
  int m_leadingCount = 0;
  int m_beforeAdd = 0;
  QPointer<AppButton> m_add;
};

// Fills `page` with a frameless vertical scroll area and returns the column
// inside it: a tab whose stamps and table are taller than the window scrolls
// as a whole, and its table keeps its own height.
QVBoxLayout* scrollingColumn(QWidget* page);
// Holds the table at the height it asks for (its body at most 260 px).
void keepNaturalHeight(QWidget* table);

// A muted hint line of a tab.
QWidget* tabHint(const QString& text);

// True when the project is loaded and active.
bool isProjectEditable(const ProjectById& project);

// The currency's label on a badge: type for dollars, done for pounds.
QWidget* currencyBadgeCell(AppCurrency currency);
// A figure in a table cell: semi-bold (or bold) tabular digits, left to right.
QWidget* figureCell(const QString& text, bool bold = false, bool centred = false);

// Asks, then deletes the contract item (the contract and settlement tabs);
// the row leaves with the live list, a failure shows an error toast.
void confirmDeleteContractItem(QWidget* context, ProviderScope& scope, const QString& itemId);

// The print button of a tab ("طباعة العقد", "طباعة التسكير"): small,
// primary, with the print icon.
AppButton* addPrintButton(TabToolRow* row, const QString& label, const QString& name, std::function<void()> onPressed);

// The row actions of a table row, edit and delete, reporting the choice.
QWidget* editDeleteActions(std::function<void()> onEdit, std::function<void()> onDelete);

// What the contract, settlement and payments tabs set up alike: the workshop
// and its project, the table under the tool row with its query, the window's
// breakpoint, and one rebuild() whenever the query, the project, the width
// or one of the tab's own lists changes.
class WorkshopTab : public QWidget {
  Q_OBJECT

 public:
  AppTable* table() const { return m_table; }
  TableQuery* query() const { return m_query; }
  bool isEditable() const { return isProjectEditable(*m_project); }

 protected:
  WorkshopTab(ProviderScope& scope, const QString& projectId, const QString& workshopId, const QString& name,
              QWidget* parent);
  // Puts the tool row, 14 px, then the table (named `tableName`, sorted
  // through the query) into `column`. In a scrolling column the table keeps
  // its own height; in a plain one it takes the rest.
  void placeToolRowAndTable(QVBoxLayout* column, TabToolRow* toolRow, const QString& tableName, bool scrolling);
  // Runs rebuild() on every change of the query, the project, the window's
  // breakpoint and `lists`, and once now.
  void rebuildOnChanges(std::initializer_list<NotifierBase*> lists);
  virtual void rebuild() = 0;

  ProviderScope& m_scope;
  QString m_projectId;
  QString m_workshopId;
  std::shared_ptr<ProjectById> m_project;
  std::shared_ptr<WorkshopById> m_workshop;
  TableQuery* m_query;
  BreakpointWatcher* m_breakpoint;
  TabToolRow* m_toolRow = nullptr;
  AppTable* m_table = nullptr;
};

}  // namespace korvane
