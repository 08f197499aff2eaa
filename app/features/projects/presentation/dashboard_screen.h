#pragma once

// The home page "/": every live project as a card with its three money
// figures, a search over names and types, and the add, edit, delete and open
// actions. The card figures are the server's, else the project's local
// totals, which one grouped read gives for every card and which are read
// again for the projects that a commit changed.

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

#include "features/projects/data/project_server_figures.h"
#include "features/projects/domain/project.h"
#include "features/projects/presentation/dashboard_totals.h"
#include "features/projects/presentation/project_providers.h"

class QVBoxLayout;

namespace korvane {

class CurrencyDual;
class PageTopBar;
class ProviderScope;
class SearchBox;

class DashboardScreen : public QWidget {
  Q_OBJECT

 public:
  explicit DashboardScreen(ProviderScope& scope, QWidget* parent = nullptr);
  ~DashboardScreen() override;

  PageTopBar* topBar() const { return m_topBar; }
  SearchBox* searchBox() const { return m_search; }
  // The page under the top bar: skeletons, the card grid or an empty state.
  QWidget* content() const { return m_content; }
  QString searchText() const { return m_searchText; }

  void setSearchText(const QString& text);
  void addProject();
  void editProject(const Project& project);
  void deleteProject(const QString& projectId);
  void openProject(const QString& projectId);

 private:
  struct Figures {
    QPointer<CurrencyDual> received;
    QPointer<CurrencyDual> paid;
    QPointer<CurrencyDual> balance;
  };

  void rebuild();
  QWidget* buildCard(const Project& project);
  void showTotals(const QString& projectId);
  void showAllTotals();
  void setContent(QWidget* content);

  ProviderScope& m_scope;
  QPointer<AppDatabase> m_db;
  std::shared_ptr<AllProjects> m_projects;
  // The server's figures win over the local ones from its first answer on.
  std::shared_ptr<ServerProjectTotals> m_serverTotals;
  std::shared_ptr<DashboardTotals> m_totals;
  QMap<QString, std::shared_ptr<Figures>> m_figures;
  QString m_searchText;
  PageTopBar* m_topBar = nullptr;
  SearchBox* m_search = nullptr;
  QVBoxLayout* m_column = nullptr;
  QWidget* m_content = nullptr;
};

}  // namespace korvane
