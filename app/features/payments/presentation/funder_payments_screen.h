#pragma once

// The register of all money the project owner paid in ("/project/:id/
// funder-payments"): the project's funder payments in a table with their
// total, searched and sorted, exported as CSV or PDF, and added, edited and deleted
// through a modal form while the project is active.

#include <QList>
#include <QString>

#include <memory>

#include <optional>

#include "features/payments/presentation/funder_payment_providers.h"
#include "features/projects/presentation/project_register_page.h"

namespace korvane {

class ServerProjectTotals;

class FunderPaymentsScreen : public ProjectRegisterPage {
  Q_OBJECT

 public:
  FunderPaymentsScreen(ProviderScope& scope, const QString& projectId, QWidget* parent = nullptr);
  ~FunderPaymentsScreen() override;

  // The payments in the table's order, after the search.
  const QList<FunderPayment>& shownPayments() const { return m_shown; }

  void addRecord() override;
  void editPayment(const FunderPayment& payment);
  void deletePayment(const QString& paymentId);
  void exportCsv() override;
  bool offersPdf() const override { return true; }
  void exportPdf() override;

  // The footer's total: the server's received figure for the project once
  // the server lists it, else the local sum; none while the local sum is
  // loading or failed.
  std::optional<DualAmount> footerTotal() const;

 protected:
  void refresh() override;

 private:
  std::shared_ptr<FunderPayments> m_payments;
  std::shared_ptr<FunderPaymentsTotal> m_total;
  std::shared_ptr<ServerProjectTotals> m_serverTotals;
  QList<FunderPayment> m_shown;
};

}  // namespace korvane
