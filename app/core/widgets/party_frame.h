#pragma once

// The frame shared by a workshop's and a supplier's pages: breadcrumbs, the
// party's name and its tabs above the page of the open tab. The frame stays
// while the tab changes; only the page under the tabs is swapped. A crumb or
// a tab that is pressed asks the frame's owner to go to its location with
// navigateRequested().

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/widgets/app_tabs_bar.h"
#include "core/widgets/crumbs.h"

class QHBoxLayout;
class QLabel;

namespace korvane {

class ElidedLabel;
class StatusBadge;

class PartyFrame : public QWidget {
  Q_OBJECT

 public:
  // Takes the page of the open tab; the previous page is deleted.
  void setPage(QWidget* page);
  QWidget* page() const { return m_page; }
  AppTabsBar* tabsBar() const { return m_tabs; }
  Crumbs* crumbs() const { return m_crumbs; }
  // The block under the party's name (see setHeader), if any.
  QWidget* header() const { return m_header; }

 signals:
  void navigateRequested(const QString& location);

 protected:
  PartyFrame(const QString& projectId, const QString& frameName, const QString& titleName, QWidget* parent);

  // A tab of the party: pressed, it asks to go to its location.
  struct PartyTab {
    QString label;
    bool active = false;
    QString location;
  };
  static PartyTab tab(const QString& label, bool active, const QString& location) { return {label, active, location}; }
  // The trail "كل المشاريع" › project › list › party, with the party's name
  // as title and the given tabs.
  void showParty(const QString& projectName, const QString& listLabel, const QString& listPath,
                 const QString& partyName, const QList<PartyTab>& tabs);

  const QString& projectId() const { return m_projectId; }
  // The block between the title and the tabs: a badge with the party's trade
  // (its category or material, "—" when it has none) and under it the party's
  // figures, if any. Called again with the same figures, it keeps them; other
  // figures (or none) replace them.
  void setHeader(const QString& trade, QWidget* figures = nullptr);
  // A small marker right after the title (the record's pending-sync badge);
  // replaces the previous one, null removes it.
  void setTitleBadge(QWidget* badge);
  // Buttons at the far end of the title's line (the party's export);
  // replaces the previous ones.
  void setTitleActions(const QList<QWidget*>& actions);

 private:
  QString m_projectId;
  Crumbs* m_crumbs;
  ElidedLabel* m_title;
  QHBoxLayout* m_titleRow;
  AppTabsBar* m_tabs;
  QStringList m_tabLocations;
  QPointer<QWidget> m_header;
  QHBoxLayout* m_badgeRow = nullptr;
  QPointer<StatusBadge> m_tradeBadge;
  QPointer<QWidget> m_figures;
  QPointer<QWidget> m_page;
  QPointer<QWidget> m_titleBadge;
  QList<QPointer<QWidget>> m_titleActions;
};

}  // namespace korvane
