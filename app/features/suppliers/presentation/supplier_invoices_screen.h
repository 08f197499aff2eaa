#pragma once

// The invoices tab of a supplier: a searchable, sortable table of its
// invoices, each leading to its own page, with the add, edit and delete
// actions while the project is active.

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

#include "core/widgets/table_query.h"
#include "features/projects/data/project_data_providers.h"
#include "features/suppliers/data/supplier_providers.h"

namespace korvane {

class AppButton;
class AppTable;
class BreakpointWatcher;
class ProviderScope;
class SearchBox;

// The four texts of an invoice's row: date, description (or
// "فاتورة بدون وصف"), currency symbol and formatted total.
QStringList invoiceRowTexts(const Invoice& invoice);

class SupplierInvoicesScreen : public QWidget {
  Q_OBJECT

 public:
  SupplierInvoicesScreen(ProviderScope& scope, const QString& projectId, const QString& supplierId,
                         QWidget* parent = nullptr);
  ~SupplierInvoicesScreen() override;

  AppTable* table() const { return m_table; }
  SearchBox* searchBox() const { return m_search; }
  TableQuery& query() { return m_query; }
  // The invoices in the table's order.
  const QList<Invoice>& shownInvoices() const { return m_shown; }
  bool isEditable() const;
  // "تصدير Excel", only while shown (a wide window and a list to export).
  AppButton* excelButton() const;

  void addInvoice();
  void editInvoice(const Invoice& invoice);
  void deleteInvoice(const QString& invoiceId);
  // Every invoice of the supplier, whatever the search shows, as a CSV file.
  void exportCsv();
  void openInvoice(const QString& invoiceId);

 private:
  void rebuild();
  void showTools();

  ProviderScope& m_scope;
  QString m_projectId;
  QString m_supplierId;
  std::shared_ptr<SupplierInvoices> m_invoices;
  std::shared_ptr<ProjectById> m_project;
  std::shared_ptr<SupplierById> m_supplier;
  BreakpointWatcher* m_breakpoint = nullptr;
  AppButton* m_excel = nullptr;
  TableQuery m_query;
  QList<Invoice> m_shown;
  QWidget* m_tools = nullptr;
  SearchBox* m_search = nullptr;
  QWidget* m_add = nullptr;
  AppTable* m_table = nullptr;
};

}  // namespace korvane
