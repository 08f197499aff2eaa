#pragma once

// The frame of one supplier's pages: breadcrumbs, the supplier's name and the
// tabs "الفواتير", "الدفعات" above the page of the open tab. The
// suppliers feature gives it its final look; this frame already keeps the
// contract that the router relies on (kept while the tab changes, page
// swapped under the tabs).

#include <QPointer>
#include <QString>
#include <QWidget>

#include "features/suppliers/domain/supplier.h"

class QLabel;

namespace korvane {

class AppTabsBar;
class Crumbs;
class ProviderScope;

class SupplierShell : public QWidget {
  Q_OBJECT

 public:
  SupplierShell(ProviderScope& scope, const QString& projectId, QWidget* parent = nullptr);

  // Project name ("" while not loaded), the supplier and the tab key
  // ("invoices" or "payments").
  void update(const QString& projectName, const Supplier& supplier, const QString& tabKey);
  // Takes the page of the open tab; the previous page is deleted.
  void setPage(QWidget* page);
  QWidget* page() const { return m_page; }
  AppTabsBar* tabsBar() const { return m_tabs; }

 private:
  ProviderScope& m_scope;
  QString m_projectId;
  Crumbs* m_crumbs;
  QLabel* m_title;
  AppTabsBar* m_tabs;
  QPointer<QWidget> m_page;
};

}  // namespace korvane
