#pragma once

// The pages of the workshops: the project's workshops as cards, and the
// contract, settlement and payments tabs shown inside a workshop's frame.
// Every add, edit and delete control exists only while the project is
// loaded and active.

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "core/widgets/app_button.h"
#include "core/widgets/search_box.h"
#include "features/projects/data/project_data_providers.h"
#include "features/workshops/data/workshop_providers.h"
#include "features/workshops/data/workshop_server_figures.h"
#include "features/workshops/presentation/workshop_tab_parts.h"

class QVBoxLayout;

namespace korvane {

class AppButton;
class AppTable;
class BreakpointWatcher;
class Crumbs;
class PageTopBar;
class ProviderScope;
class SearchBox;
class TableQuery;

class WorkshopsListScreen : public QWidget {
  Q_OBJECT

 public:
  WorkshopsListScreen(ProviderScope& scope, const QString& projectId, QWidget* parent = nullptr);
  ~WorkshopsListScreen() override;

  PageTopBar* topBar() const { return m_topBar; }
  Crumbs* crumbs() const { return m_crumbs; }
  SearchBox* searchBox() const { return m_search; }
  // "+ ورشة جديدة" while the project is editable, else null.
  AppButton* addButton() const { return m_add; }
  // Skeletons, the card grid, an empty state or nothing.
  QWidget* content() const { return m_content; }
  bool isEditable() const;

  void setSearchText(const QString& text);
  void addWorkshop();
  void editWorkshop(const Workshop& workshop);
  void deleteWorkshop(const QString& workshopId);
  void openWorkshop(const QString& workshopId);

 private:
  void rebuild();
  void rebuildTopBar();
  void setContent(QWidget* content);
  QWidget* buildCard(const Workshop& workshop, bool editable);

  ProviderScope& m_scope;
  QString m_projectId;
  std::shared_ptr<ProjectWorkshops> m_workshops;
  std::shared_ptr<ProjectById> m_project;
  std::shared_ptr<WorkshopCardsData> m_figures;
  // Preferred over m_figures for every workshop it lists.
  std::shared_ptr<ServerWorkshopSummaries> m_serverFigures;
  std::optional<WorkshopSummaries> m_shownServerFigures;
  QString m_searchText;
  Crumbs* m_crumbs = nullptr;
  PageTopBar* m_topBar = nullptr;
  QPointer<SearchBox> m_search;
  QPointer<AppButton> m_add;
  QVBoxLayout* m_column = nullptr;
  QWidget* m_content = nullptr;
};

class WorkshopContractScreen : public WorkshopTab {
  Q_OBJECT

 public:
  WorkshopContractScreen(ProviderScope& scope, const QString& projectId, const QString& workshopId,
                         QWidget* parent = nullptr);
  ~WorkshopContractScreen() override;

  // "+ إضافة بند للعقد" while the project is editable, else null.
  AppButton* addButton() const { return m_add; }
  // The items in the order of the table.
  const QList<ContractItem>& shownItems() const { return m_shown; }
  // "طباعة العقد" while the window is wide and the contract has items, else null.
  AppButton* printButton() const;

  void addItem();
  void editItem(const ContractItem& item);
  void deleteItem(const QString& itemId);
  // The contract as a PDF, with the items in their stored order; nothing
  // while the project, the workshop or the items are not loaded.
  void printContract();

 private:
  void rebuild() override;

  std::shared_ptr<WorkshopContractItems> m_items;
  QPointer<AppButton> m_add;
  AppButton* m_print = nullptr;
  QList<ContractItem> m_shown;
};

class WorkshopSettlementScreen : public WorkshopTab {
  Q_OBJECT

 public:
  WorkshopSettlementScreen(ProviderScope& scope, const QString& projectId, const QString& workshopId,
                           QWidget* parent = nullptr);
  ~WorkshopSettlementScreen() override;

  // "+ تسجيل دفعة" while the project is editable, else null.
  AppButton* addPaymentButton() const { return m_addPayment; }
  // The stamps while the settlement has a value, else null.
  QWidget* stamps() const { return m_stamps; }
  const QList<SettlementLine>& shownLines() const { return m_shown; }
  // "طباعة التسكير" while the window is wide and the shown settlement has
  // lines, else null.
  AppButton* printButton() const;

  void addPayment();
  void editQuantity(const SettlementLine& line);
  void deleteItem(const QString& itemId);
  // Prints exactly the settlement the tab shows; nothing while the project,
  // the workshop or the settlement is not loaded.
  void printSettlement();

 private:
  void rebuild() override;

  // What the stamps and the table show (and a print prints).
  std::shared_ptr<AdoptedWorkshopSettlement> m_settlement;
  std::shared_ptr<WorkshopContractItems> m_items;
  QVBoxLayout* m_column = nullptr;
  QPointer<QWidget> m_stamps;
  QPointer<AppButton> m_addPayment;
  AppButton* m_print = nullptr;
  QList<SettlementLine> m_shown;
};

class WorkshopPaymentsScreen : public WorkshopTab {
  Q_OBJECT

 public:
  WorkshopPaymentsScreen(ProviderScope& scope, const QString& projectId, const QString& workshopId,
                         QWidget* parent = nullptr);
  ~WorkshopPaymentsScreen() override;

  SearchBox* searchBox() const { return m_search; }
  // "+ إضافة دفعة جديدة" while the tab is editable, else null.
  AppButton* addButton() const { return m_add; }
  QWidget* toolRow() const { return m_toolRow; }
  const QList<WorkshopPayment>& shownPayments() const { return m_shown; }
  // "تصدير Excel" while the window is wide, else null.
  AppButton* excelButton() const;

  void addPayment();
  void editPayment(const WorkshopPayment& payment);
  void deletePayment(const QString& paymentId);
  // Every payment of the workshop as a CSV file, whatever the search shows;
  // nothing while the list is not loaded.
  void exportCsv();

 private:
  void rebuild() override;

  std::shared_ptr<WorkshopPayments> m_payments;
  QPointer<SearchBox> m_search;
  QPointer<AppButton> m_add;
  AppButton* m_excel = nullptr;
  QList<WorkshopPayment> m_shown;
};

}  // namespace korvane
