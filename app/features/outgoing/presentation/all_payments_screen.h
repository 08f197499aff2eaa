#pragma once

// The page "/project/:id/all-payments": every payment of the project to its
// workshops and suppliers in one table, newest first, with the total per
// currency in the footer (the server's once it answered, else the local one),
// a search over the rows only, and the delete of a row through the workshop
// or supplier payment notifier.

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

#include "core/widgets/app_table.h"
#include "core/widgets/table_query.h"
#include "features/outgoing/data/outgoing_payments_providers.h"
#include "features/projects/data/project_data_providers.h"

namespace korvane {

class PageTopBar;
class ProviderScope;
class SearchBox;
class Crumbs;

class AllPaymentsScreen : public QWidget {
  Q_OBJECT

 public:
  AllPaymentsScreen(ProviderScope& scope, const QString& projectId, QWidget* parent = nullptr);
  ~AllPaymentsScreen() override;

  Crumbs* crumbs() const { return m_crumbs; }
  PageTopBar* topBar() const { return m_topBar; }
  SearchBox* searchBox() const { return m_search; }
  AppTable* table() const { return m_table; }
  const TableQuery& query() const { return m_query; }
  // The rows the table shows now: searched and sorted.
  const QList<OutgoingPayment>& shownRows() const { return m_shown; }

  // Asks, then deletes the payment through its party's notifier.
  void deletePayment(const OutgoingPayment& payment);

  // The text a row is searched by: its date, party label and name, currency
  // label, amount and note (or "—"), joined by one blank.
  static QString searchTextOf(const OutgoingPayment& payment);

 private:
  void rebuild();
  void rebuildCrumbs();
  AppTableConfig tableConfig(bool editable);

  ProviderScope& m_scope;
  QString m_projectId;
  std::shared_ptr<OutgoingPayments> m_rows;
  std::shared_ptr<OutgoingPaymentsTotal> m_total;
  std::shared_ptr<ServerOutgoingTotal> m_serverTotal;
  std::shared_ptr<ProjectById> m_project;
  TableQuery m_query;
  QList<OutgoingPayment> m_shown;
  Crumbs* m_crumbs = nullptr;
  PageTopBar* m_topBar = nullptr;
  SearchBox* m_search = nullptr;
  AppTable* m_table = nullptr;
};

}  // namespace korvane
