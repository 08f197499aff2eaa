#pragma once

// The frame shared by a workshop's and a supplier's pages: breadcrumbs, the
// party's name and its tabs above the page of the open tab. The frame stays
// while the tab changes; only the page under the tabs is swapped.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "core/widgets/app_tabs_bar.h"
#include "core/widgets/crumbs.h"

class QLabel;

namespace korvane {

class ProviderScope;

class PartyFrame : public QWidget {
  Q_OBJECT

 public:
  // Takes the page of the open tab; the previous page is deleted.
  void setPage(QWidget* page);
  QWidget* page() const { return m_page; }
  AppTabsBar* tabsBar() const { return m_tabs; }

 protected:
  PartyFrame(ProviderScope& scope, const QString& projectId, const QString& frameName, const QString& titleName,
             QWidget* parent);

  // An action that goes to target through the application's router.
  std::function<void()> goTo(const QString& target) const;
  // The trail "كل المشاريع" › project › list › party, with the party's name
  // as title and the given tabs.
  void showParty(const QString& projectName, const QString& listLabel, const QString& listPath,
                 const QString& partyName, const QList<AppTab>& tabs);

  const QString& projectId() const { return m_projectId; }

 private:
  ProviderScope& m_scope;
  QString m_projectId;
  Crumbs* m_crumbs;
  QLabel* m_title;
  AppTabsBar* m_tabs;
  QPointer<QWidget> m_page;
};

}  // namespace korvane
