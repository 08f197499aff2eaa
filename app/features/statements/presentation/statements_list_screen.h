#pragma once

// The page of a project's funder statements: each with what it makes due
// and the project's actual balance, searchable and sortable; from it the
// user creates a statement (no form: it takes the latest one's fee and opens
// at once), edits and deletes one, exports the list as CSV and opens a
// statement. Changes are offered only while the project is active.

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

#include "core/widgets/table_query.h"
#include "features/projects/data/project_data_providers.h"
#include "features/statements/domain/statement.h"
#include "features/statements/presentation/statement_providers.h"

class QVBoxLayout;

namespace korvane {

class AppButton;
class AppTable;
class BreakpointWatcher;
class Crumbs;
class PageTopBar;
class ProviderScope;
class SearchBox;

class StatementsListScreen : public QWidget {
  Q_OBJECT

 public:
  StatementsListScreen(ProviderScope& scope, const QString& projectId, QWidget* parent = nullptr);
  ~StatementsListScreen() override;

  Crumbs* crumbs() const { return m_crumbs; }
  PageTopBar* topBar() const { return m_topBar; }
  SearchBox* searchBox() const { return m_search; }
  AppTable* table() const { return m_table; }
  // Null while the action is not offered.
  AppButton* createButton() const;
  AppButton* exportButton() const;
  // The statements in the table's order (after search and sort).
  const QList<Statement>& shownStatements() const { return m_shown; }
  bool isEditable() const;

  void createStatement();
  void editStatement(const Statement& statement);
  void deleteStatement(const QString& statementId);
  void exportCsv();
  void openStatement(const QString& statementId);

 private:
  void rebuild();
  void rebuildTopBar();
  void rebuildTable();
  void navigate(const QString& location);

  ProviderScope& m_scope;
  QString m_projectId;
  std::shared_ptr<Statements> m_statements;
  std::shared_ptr<StatementListRowsValue> m_figures;
  std::shared_ptr<ProjectById> m_project;
  std::shared_ptr<StatementFormNotifier> m_form;
  TableQuery m_query;
  QList<Statement> m_shown;
  BreakpointWatcher* m_breakpoint = nullptr;
  Crumbs* m_crumbs = nullptr;
  PageTopBar* m_topBar = nullptr;
  SearchBox* m_search = nullptr;
  AppButton* m_createButton = nullptr;
  AppButton* m_exportButton = nullptr;
  AppTable* m_table = nullptr;
};

}  // namespace korvane
