#pragma once

// The payments tab of a supplier: the money paid to it, searchable and
// sortable, with the total per currency of all its payments, and the add,
// edit and delete actions while the project is active. The whole tab
// scrolls as one list; the table's body scrolls inside its own height.

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

#include "features/suppliers/presentation/supplier_tab.h"

class QScrollArea;

namespace korvane {

// The four texts of a payment's row: date, currency label, formatted
// amount, note (or "—").
QStringList supplierPaymentRowTexts(const SupplierPayment& payment);

class SupplierPaymentsScreen : public SupplierTab {
  Q_OBJECT

 public:
  SupplierPaymentsScreen(ProviderScope& scope, const QString& projectId, const QString& supplierId,
                         QWidget* parent = nullptr);
  ~SupplierPaymentsScreen() override;

  QScrollArea* scrollArea() const { return m_scroll; }
  const QList<SupplierPayment>& shownPayments() const { return m_shown; }

  void addPayment();
  void editPayment(const SupplierPayment& payment);
  void deletePayment(const QString& paymentId);
  // Every payment of the supplier, whatever the search shows, as a CSV file.
  void exportCsv();

 private:
  void rebuild() override;
  void showTools() override;

  std::shared_ptr<SupplierPayments> m_payments;
  QList<SupplierPayment> m_shown;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_gap = nullptr;
};

}  // namespace korvane
