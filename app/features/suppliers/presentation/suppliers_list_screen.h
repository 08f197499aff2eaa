#pragma once

// The page of a project's suppliers: one card per supplier with what is due
// to it and what it has been paid, a search over names and materials, and
// the add, edit and delete actions (only while the project is active).

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "features/projects/data/project_data_providers.h"
#include "features/suppliers/data/supplier_providers.h"
#include "features/suppliers/data/supplier_server_figures.h"

class QVBoxLayout;

namespace korvane {

class Crumbs;
class PageTopBar;
class ProviderScope;
class SearchBox;

// The suppliers whose lower-cased name or material contains the trimmed,
// lower-cased search text; all of them for a blank text. Order is kept.
std::vector<Supplier> filterSuppliers(const std::vector<Supplier>& suppliers, const QString& search);

class SuppliersListScreen : public QWidget {
  Q_OBJECT

 public:
  SuppliersListScreen(ProviderScope& scope, const QString& projectId, QWidget* parent = nullptr);
  ~SuppliersListScreen() override;

  PageTopBar* topBar() const { return m_topBar; }
  SearchBox* searchBox() const { return m_search; }
  Crumbs* crumbs() const { return m_crumbs; }
  // Skeletons, the card grid or an empty state.
  QWidget* content() const { return m_content; }
  bool isEditable() const;

  void setSearchText(const QString& text);
  void addSupplier();
  void editSupplier(const Supplier& supplier);
  void deleteSupplier(const QString& supplierId);
  void openSupplier(const QString& supplierId);

 private:
  void rebuild();
  void refreshChrome();
  QWidget* buildCard(const Supplier& supplier, bool editable);
  void setContent(QWidget* content);

  ProviderScope& m_scope;
  QString m_projectId;
  std::shared_ptr<ProjectSuppliers> m_suppliers;
  std::shared_ptr<ProjectById> m_project;
  std::shared_ptr<SupplierCardsData> m_figures;
  // Preferred over m_figures for every supplier it lists.
  std::shared_ptr<ServerSupplierSummaries> m_serverFigures;
  std::optional<SupplierSummaries> m_shownServerFigures;
  QString m_searchText;
  Crumbs* m_crumbs = nullptr;
  PageTopBar* m_topBar = nullptr;
  SearchBox* m_search = nullptr;
  QWidget* m_add = nullptr;
  QVBoxLayout* m_column = nullptr;
  QWidget* m_content = nullptr;
};

}  // namespace korvane
