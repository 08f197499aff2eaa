#pragma once

// The page "/project/:id/all-payments": every payment of the project to its
// workshops and suppliers in one table, newest first, each row marked while
// its change waits to be sent, with the total per currency in the footer (the
// server's once it answered, else the local one) and a search over the rows
// only. While the project is active it records a payment to a workshop or a
// supplier and corrects or deletes a row, through the workshop and supplier
// payment forms and notifiers; wide windows also export the list as CSV.

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

#include "core/widgets/app_table.h"
#include "core/widgets/table_query.h"
#include "features/outgoing/data/outgoing_payments_providers.h"
#include "features/projects/data/project_data_providers.h"

namespace korvane {

class AppButton;
class BreakpointWatcher;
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
  // The top-bar buttons shown now; null when absent.
  AppButton* excelButton() const { return m_excel; }
  AppButton* addWorkshopPaymentButton() const { return m_addWorkshop; }
  AppButton* addSupplierPaymentButton() const { return m_addSupplier; }
  // The rows the table shows now: searched and sorted.
  const QList<OutgoingPayment>& shownRows() const { return m_shown; }

  // The empty forms ("+ دفعة لورشة", "+ دفعة لمورد"): the workshop form
  // preselects the project's newest workshop.
  void addWorkshopPayment();
  void addSupplierPayment();
  // Reads the payment afresh and opens its party's form with it; nothing
  // when it is gone meanwhile or the page has been left.
  void editPayment(const OutgoingPayment& payment);
  // Asks, then deletes the payment through its party's notifier.
  void deletePayment(const OutgoingPayment& payment);
  // Every payment of the project, whatever the search shows, as a CSV file
  // ("تصدير Excel"); nothing while the rows are not read.
  void exportCsv();

  // A row as exported: date, party label and name, currency label, amount
  // and note (or "—").
  static QStringList csvRowOf(const OutgoingPayment& payment);
  // The text a row is searched by: its CSV cells joined by one blank.
  static QString searchTextOf(const OutgoingPayment& payment);

 private:
  void rebuild();
  void rebuildCrumbs();
  // The top-bar buttons, rebuilt only when the width class or the project's
  // editability changed.
  void rebuildActions(bool editable);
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
  BreakpointWatcher* m_breakpoint = nullptr;
  AppButton* m_excel = nullptr;
  AppButton* m_addWorkshop = nullptr;
  AppButton* m_addSupplier = nullptr;
  std::optional<std::pair<bool, bool>> m_shownActions;  // (wide, editable)
};

}  // namespace korvane
