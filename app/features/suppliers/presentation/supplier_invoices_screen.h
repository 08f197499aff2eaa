#pragma once

// The invoices tab of a supplier: a searchable, sortable table of its
// invoices, each leading to its own page, with the add, edit and delete
// actions while the project is active.

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

#include "features/suppliers/presentation/supplier_tab.h"

namespace korvane {

// The four texts of an invoice's row: date, description (or
// "فاتورة بدون وصف"), currency symbol and formatted total.
QStringList invoiceRowTexts(const Invoice& invoice);

class SupplierInvoicesScreen : public SupplierTab {
  Q_OBJECT

 public:
  SupplierInvoicesScreen(ProviderScope& scope, const QString& projectId, const QString& supplierId,
                         QWidget* parent = nullptr);
  ~SupplierInvoicesScreen() override;

  // The invoices in the table's order.
  const QList<Invoice>& shownInvoices() const { return m_shown; }

  void addInvoice();
  void editInvoice(const Invoice& invoice);
  void deleteInvoice(const QString& invoiceId);
  // Every invoice of the supplier, whatever the search shows, as a CSV file.
  void exportCsv();
  void openInvoice(const QString& invoiceId);

 private:
  void rebuild() override;
  void showTools() override;

  std::shared_ptr<SupplierInvoices> m_invoices;
  QList<Invoice> m_shown;
};

}  // namespace korvane
