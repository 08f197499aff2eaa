#pragma once

// The frame of one supplier's pages: breadcrumbs, the supplier's name with
// its material and sync badge, the account report's export, the three
// balance stamps (invoiced, paid, still owed, each in both currencies, from
// the local figures) and the tabs "الفواتير" and "الدفعات" above the page of
// the open tab. The frame stays while the tab
// changes; only the page under the tabs is swapped.

#include <QPointer>
#include <QString>

#include <array>
#include <memory>

#include "core/widgets/money_displays.h"
#include "core/widgets/party_frame.h"
#include "core/widgets/status_badge.h"
#include "features/suppliers/data/supplier_providers.h"
#include "features/suppliers/domain/supplier.h"

class QHBoxLayout;

namespace korvane {

class AppButton;
class BreakpointWatcher;
class ProviderScope;

class SupplierShell : public PartyFrame {
  Q_OBJECT

 public:
  SupplierShell(ProviderScope& scope, const QString& projectId, QWidget* parent = nullptr);
  ~SupplierShell() override;

  // Project name ("" while not loaded), the supplier and the tab key.
  void showRecord(const QString& projectName, const Supplier& supplier, const QString& tabKey);

  // The stamps' figures: invoiced, paid and owed (USD, SYP).
  CurrencyDual* dueFigure() const { return m_due; }
  CurrencyDual* paidFigure() const { return m_paid; }
  CurrencyDual* owedFigure() const { return m_owed; }
  QString materialText() const { return m_materialText; }
  // "تصدير PDF", only while the window is wide; null otherwise.
  AppButton* pdfButton() const;

  // Waits for the supplier's invoices and payments, then exports its account.
  void exportAccount();
  // Exports the account report of these lists.
  void exportLists(const QList<Invoice>& invoices, const QList<SupplierPayment>& payments);

 private:
  void buildHeader(const QString& supplierId);
  void showActions();
  void showFigures();
  std::array<DualAmount, 3> figures() const;

  ProviderScope& m_scope;
  QString m_supplierId;
  QString m_projectName;
  Supplier m_supplier;
  BreakpointWatcher* m_breakpoint = nullptr;
  QPointer<AppButton> m_pdf;
  QString m_materialText;
  std::shared_ptr<SupplierAmount> m_dueValue;
  std::shared_ptr<SupplierAmount> m_paidValue;
  QPointer<QWidget> m_stamps;
  QPointer<CurrencyDual> m_due;
  QPointer<CurrencyDual> m_paid;
  QPointer<CurrencyDual> m_owed;
};

}  // namespace korvane
