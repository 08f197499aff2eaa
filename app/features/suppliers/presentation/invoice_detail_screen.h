#pragma once

// The page of one invoice: its date, description and currency, the table of
// its items with their line totals, and the grand total. While the project
// is active and the invoice is not deleted, the invoice's data can be edited
// and items added, edited and deleted.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

#include "core/widgets/money_displays.h"
#include "features/projects/data/project_data_providers.h"
#include "features/suppliers/data/supplier_providers.h"

class QScrollArea;

namespace korvane {

class AppTable;
class Crumbs;
class PageTopBar;
class ProviderScope;

// The sum of quantity x unit price over the items when there is at least
// one; otherwise the invoice's stored total (0 without an invoice).
double invoiceGrandTotal(const std::optional<std::vector<InvoiceItem>>& items, const std::optional<Invoice>& invoice);

class SupplierInvoiceDetailScreen : public QWidget {
  Q_OBJECT

 public:
  SupplierInvoiceDetailScreen(ProviderScope& scope, const QString& projectId, const QString& supplierId,
                              const QString& invoiceId, QWidget* parent = nullptr);
  ~SupplierInvoiceDetailScreen() override;

  Crumbs* crumbs() const { return m_crumbs; }
  PageTopBar* topBar() const { return m_topBar; }
  // The scrolling body; none while there is no invoice.
  QWidget* body() const { return m_body; }
  AppTable* itemsTable() const { return m_table; }
  double grandTotal() const;
  bool isEditable() const;

  void editInvoice();
  void addItem();
  void editItem(const InvoiceItem& item);
  void deleteItem(const QString& itemId);

 private:
  void rebuild();
  void refreshItems();
  std::optional<Invoice> invoice() const;

  ProviderScope& m_scope;
  QString m_projectId;
  QString m_supplierId;
  QString m_invoiceId;
  std::shared_ptr<InvoiceById> m_invoice;
  std::shared_ptr<InvoiceItems> m_items;
  std::shared_ptr<SupplierById> m_supplier;
  std::shared_ptr<ProjectById> m_project;
  QList<InvoiceItem> m_shown;
  Crumbs* m_crumbs = nullptr;
  PageTopBar* m_topBar = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_body = nullptr;
  AppTable* m_table = nullptr;
  QPointer<CurrencySingle> m_total;
};

}  // namespace korvane
