#pragma once

// The page of one funder statement: its date and note, the expenses paid to
// workshops and suppliers with the hand-entered lines, the effect of the
// currency conversions, and the cash flow that ends in the project's actual
// balance. The figures follow every change of the project's data; the
// server's replace them once it has answered. Hand-entered lines are added,
// edited and deleted here, and the statement's date, note and fee edited,
// while the project is active; the figures shown are exported as PDF.

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

#include "features/projects/data/project_data_providers.h"
#include "features/statements/presentation/statement_providers.h"

class QScrollArea;
class QVBoxLayout;

namespace korvane {

class AppButton;
class AppTable;
class BreakpointWatcher;
class Crumbs;
class PageTopBar;
class ProviderScope;

// What stands before a cash-flow amount.
enum class CashFlowSign { none, plus, minus, signed_ };

// The sign text and the number of a cash-flow amount: "+ 1,500", "- 200",
// "+12.5" (signed, above 0), "-3" (signed, below 0), "0".
QString cashFlowAmountText(CashFlowSign sign, double amount);

class StatementDetailScreen : public QWidget {
  Q_OBJECT

 public:
  StatementDetailScreen(ProviderScope& scope, const QString& projectId, const QString& statementId,
                        QWidget* parent = nullptr);
  ~StatementDetailScreen() override;

  Crumbs* crumbs() const { return m_crumbs; }
  PageTopBar* topBar() const { return m_topBar; }
  // "تصدير PDF", only on a wide window; null otherwise.
  AppButton* pdfButton() const { return m_pdf; }
  // The scrolling column under the top bar; null while the statement has no value.
  QScrollArea* content() const { return m_content; }
  // Null while not shown.
  AppButton* editButton() const;
  AppButton* addItemButton() const;
  AppTable* expensesTable() const;
  AppTable* conversionsTable() const;
  QWidget* cashFlow() const;
  bool isEditable() const;

  void editStatement();
  void addItem();
  void editItem(const QString& itemId);
  void deleteItem(const QString& itemId);
  // The statement with the figures shown, once the statement, its figures
  // and the project all have a value; nothing otherwise.
  void exportPdf();

 private:
  void rebuild();
  void rebuildActions();
  QWidget* buildStatementLine(const Statement& statement);
  QWidget* buildExpenses();
  QWidget* buildConversions(const StatementComputation& figures);
  QWidget* buildCashFlow(const StatementComputation& figures);
  std::optional<StatementItem> liveItem(const QString& itemId) const;
  void navigate(const QString& location);

  ProviderScope& m_scope;
  QString m_projectId;
  QString m_statementId;
  std::shared_ptr<StatementValue> m_statement;
  std::shared_ptr<AdoptedStatementComputation> m_figures;
  std::shared_ptr<StatementItems> m_items;
  std::shared_ptr<ProjectById> m_project;
  std::shared_ptr<StatementItemFormNotifier> m_itemForm;
  Crumbs* m_crumbs = nullptr;
  PageTopBar* m_topBar = nullptr;
  BreakpointWatcher* m_breakpoint = nullptr;
  AppButton* m_pdf = nullptr;
  QVBoxLayout* m_column = nullptr;
  QScrollArea* m_content = nullptr;
};

}  // namespace korvane
