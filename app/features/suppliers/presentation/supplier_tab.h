#pragma once

// What the invoices and payments tabs of a supplier share: the supplier and
// its project, the tool row (the search box, "تصدير Excel" and the tab's add
// button) above a sortable table with its query, the window's breakpoint,
// and one rebuild() whenever the query, the project or the tab's list changes.

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "core/widgets/table_query.h"
#include "features/projects/data/project_data_providers.h"
#include "features/suppliers/data/supplier_providers.h"

namespace korvane {

class AppButton;
class AppTable;
class BreakpointWatcher;
class NotifierBase;
class ProviderScope;
class SearchBox;

class SupplierTab : public QWidget {
  Q_OBJECT

 public:
  AppTable* table() const { return m_table; }
  SearchBox* searchBox() const { return m_search; }
  QWidget* toolRow() const { return m_tools; }
  TableQuery& query() { return m_query; }
  bool isEditable() const;
  // "تصدير Excel", only while shown (a wide window and a list to export).
  AppButton* excelButton() const;

 protected:
  SupplierTab(ProviderScope& scope, const QString& projectId, const QString& supplierId, const QString& name,
              QWidget* parent);
  // Makes the tool row (the search box with `searchHint`, "تصدير Excel" and
  // the primary add button) and the table named `tableName`, sorted through
  // the query; the tab places them.
  void makeToolsAndTable(const QString& searchHint, const QString& addLabel, const QString& addName,
                         std::function<void()> onAdd, std::function<void()> onExport, const QString& tableName);
  // Runs rebuild() on every change of the query, the project and `list`, and
  // once now; showTools() when the window crosses the breakpoint.
  void rebuildOnChanges(NotifierBase* list);
  virtual void rebuild() = 0;
  virtual void showTools() = 0;

  ProviderScope& m_scope;
  QString m_projectId;
  QString m_supplierId;
  std::shared_ptr<ProjectById> m_project;
  std::shared_ptr<SupplierById> m_supplier;
  BreakpointWatcher* m_breakpoint = nullptr;
  AppButton* m_excel = nullptr;
  TableQuery m_query;
  QWidget* m_tools = nullptr;
  SearchBox* m_search = nullptr;
  QWidget* m_add = nullptr;
  AppTable* m_table = nullptr;
};

}  // namespace korvane
