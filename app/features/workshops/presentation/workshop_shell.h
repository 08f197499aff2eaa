#pragma once

// The frame of one workshop's pages: breadcrumbs, the workshop's name and the
// tabs "العقد", "تسكير الحساب", "الدفعات" above the page of the open tab. The
// workshops feature gives it its final look; this frame already keeps the
// contract that the router relies on (kept while the tab changes, page
// swapped under the tabs).

#include <QPointer>
#include <QString>
#include <QWidget>

#include "features/workshops/domain/workshop.h"

class QLabel;

namespace korvane {

class AppTabsBar;
class Crumbs;
class ProviderScope;

class WorkshopShell : public QWidget {
  Q_OBJECT

 public:
  WorkshopShell(ProviderScope& scope, const QString& projectId, QWidget* parent = nullptr);

  // Project name ("" while not loaded), the workshop and the tab key
  // ("contract", "settlement" or "payments").
  void update(const QString& projectName, const Workshop& workshop, const QString& tabKey);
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
