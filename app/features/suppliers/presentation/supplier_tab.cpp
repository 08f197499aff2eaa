/*
 * Wires the shared half of a supplier's tabs. The constructor fetches the project and supplier
 * state, makeToolsAndTable() creates the widgets and feeds search and sort requests into m_query,
 * and rebuildOnChanges() turns later changes into calls of the subclass's rebuild(). The widgets
 * are null until makeToolsAndTable() has run, so a subclass calls it before rebuildOnChanges(),
 * which rebuilds at once.
 */
#include "features/suppliers/presentation/supplier_tab.h"

#include "core/widgets/app_button.h"
#include "core/widgets/app_table.h"
#include "core/widgets/search_box.h"
#include "core/widgets/window_breakpoint.h"
#include "features/suppliers/presentation/supplier_page_parts.h"

namespace korvane {

SupplierTab::SupplierTab(ProviderScope& scope, const QString& projectId, const QString& supplierId, const QString& name,
                         QWidget* parent)
    : QWidget(parent),
      m_scope(scope),
      m_projectId(projectId),
      m_supplierId(supplierId),
      m_project(scope.get(projectByIdProvider, projectId)),
      m_supplier(scope.get(supplierByIdProvider, supplierId)) {
  setObjectName(name);
}

bool SupplierTab::isEditable() const { return projectIsEditable(*m_project); }

// isVisibleTo(this) ignores whether the tab itself is on screen, so a button that is merely
// waiting for its tab to be shown still counts. It dereferences m_excel, so makeToolsAndTable()
// must have run.
AppButton* SupplierTab::excelButton() const { return m_excel->isVisibleTo(this) ? m_excel : nullptr; }

void SupplierTab::makeToolsAndTable(const QString& searchHint, const QString& addLabel, const QString& addName,
                                    std::function<void()> onAdd, std::function<void()> onExport,
                                    const QString& tableName) {
  m_search = new SearchBox(searchHint);
  connect(m_search, &SearchBox::searchChanged, &m_query, &TableQuery::search);
  auto* add = new AppButton(addLabel, std::move(onAdd), AppButtonVariant::primary);
  add->setObjectName(addName);
  m_add = add;
  // The namespace is spelled out because inside this class a bare excelButton names the getter,
  // which hides the free function.
  m_excel = korvane::excelButton(std::move(onExport));
  m_tools = pageToolRow(m_search, m_excel, add);
  m_table = new AppTable;
  m_table->setObjectName(tableName);
  connect(m_table, &AppTable::sortRequested, &m_query, &TableQuery::sort);
}

// Called from the subclass, not from this base's constructor, where the pure virtual rebuild()
// could not be dispatched. The list is not owned here, so the caller keeps it alive for as long as
// its changes matter.
void SupplierTab::rebuildOnChanges(NotifierBase* list) {
  m_breakpoint = new BreakpointWatcher(this);
  connect(m_breakpoint, &BreakpointWatcher::wideChanged, this, [this] { showTools(); });
  connect(&m_query, &TableQuery::changed, this, [this] { rebuild(); });
  connect(list, &NotifierBase::changed, this, [this] { rebuild(); });
  connect(m_project.get(), &NotifierBase::changed, this, [this] { rebuild(); });
  rebuild();
}

}  // namespace korvane
