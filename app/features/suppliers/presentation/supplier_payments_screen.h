#pragma once

// The payments tab of a supplier: the money paid to it, searchable and
// sortable, with the total per currency of all its payments, and the add,
// edit and delete actions while the project is active. The whole tab
// scrolls as one list; the table's body scrolls inside its own height.

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

#include "core/widgets/table_query.h"
#include "features/projects/data/project_data_providers.h"
#include "features/suppliers/data/supplier_providers.h"

class QScrollArea;

namespace korvane {

class AppButton;
class AppTable;
class BreakpointWatcher;
class ProviderScope;
class SearchBox;

// The four texts of a payment's row: date, currency label, formatted
// amount, note (or "—").
QStringList supplierPaymentRowTexts(const SupplierPayment& payment);

class SupplierPaymentsScreen : public QWidget {
  Q_OBJECT

 public:
  SupplierPaymentsScreen(ProviderScope& scope, const QString& projectId, const QString& supplierId,
                         QWidget* parent = nullptr);
  ~SupplierPaymentsScreen() override;

  AppTable* table() const { return m_table; }
  SearchBox* searchBox() const { return m_search; }
  QWidget* toolRow() const { return m_tools; }
  QScrollArea* scrollArea() const { return m_scroll; }
  TableQuery& query() { return m_query; }
  const QList<SupplierPayment>& shownPayments() const { return m_shown; }
  bool isEditable() const;
  // "تصدير Excel", only while shown (a wide window and a list to export).
  AppButton* excelButton() const;

  void addPayment();
  void editPayment(const SupplierPayment& payment);
  void deletePayment(const QString& paymentId);
  // Every payment of the supplier, whatever the search shows, as a CSV file.
  void exportCsv();

 private:
  void rebuild();
  void showTools();

  ProviderScope& m_scope;
  QString m_projectId;
  QString m_supplierId;
  std::shared_ptr<SupplierPayments> m_payments;
  std::shared_ptr<ProjectById> m_project;
  std::shared_ptr<SupplierById> m_supplier;
  BreakpointWatcher* m_breakpoint = nullptr;
  AppButton* m_excel = nullptr;
  TableQuery m_query;
  QList<SupplierPayment> m_shown;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_tools = nullptr;
  QWidget* m_gap = nullptr;
  SearchBox* m_search = nullptr;
  QWidget* m_add = nullptr;
  AppTable* m_table = nullptr;
};

}  // namespace korvane
