#pragma once

// The frame of a project's register pages (funder payments, conversions):
// breadcrumbs, the top bar with its search box, a gap of 14 and the table
// filling the rest. The frame follows the project (its name, whether it is
// active) and the window's width, and puts the top-bar buttons in place: the
// exports only on a wide window, the add button only while the page is
// editable. A subclass fills the table in refresh(), which runs whenever the
// project, the width or the search and sort change.

#include <QFuture>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "core/widgets/table_query.h"
#include "features/projects/data/project_data_providers.h"
#include "features/projects/domain/project.h"

namespace korvane {

class AppButton;
class AppTable;
class BreakpointWatcher;
class Crumbs;
class PageTopBar;
class ProviderScope;
class SearchBox;

struct ProjectRegisterTexts {
  QString crumb;  // the last breadcrumb, this page
  QString title;
  QString subtitle;
  QString searchHint;
  QString addLabel;  // the primary button
  bool compact = false;
};

class ProjectRegisterPage : public QWidget {
  Q_OBJECT

 public:
  ProjectRegisterPage(ProviderScope& scope, const QString& projectId, const ProjectRegisterTexts& texts,
                      QWidget* parent = nullptr);
  ~ProjectRegisterPage() override;

  const QString& projectId() const { return m_projectId; }
  // The project once read (also when deleted meanwhile); none before.
  std::optional<Project> project() const;
  // Its name, empty while it is not read.
  QString projectName() const;
  // Known and active: adds and row actions are offered.
  bool isEditable() const;
  bool isWide() const;

  Crumbs* crumbs() const { return m_crumbs; }
  PageTopBar* topBar() const { return m_topBar; }
  SearchBox* searchBox() const { return m_search; }
  AppTable* table() const { return m_table; }
  TableQuery& query() { return m_query; }
  // The buttons shown now; null when absent.
  AppButton* excelButton() const { return m_excel; }
  AppButton* pdfButton() const { return m_pdf; }
  AppButton* addButton() const { return m_add; }

  virtual void addRecord() = 0;
  virtual void exportCsv() = 0;
  // The PDF report of the page, once the page has one ("تصدير PDF").
  virtual bool offersPdf() const { return false; }
  virtual void exportPdf() {}

 protected:
  ProviderScope& scope() const { return m_scope; }
  // Rebuilds the table from the page's data; called after the frame changed.
  virtual void refresh() = 0;
  // Calls refresh() and puts crumbs and top-bar buttons in place; subclasses
  // call it at the end of their constructor and when their data changes.
  void refreshAll();
  // Asks, deletes on yes, and reports the outcome while the page is shown:
  // the success toast, or the failure as an error toast.
  void confirmAndDelete(const QString& question, const QString& doneMessage, std::function<QFuture<void>()> remove);
  // Shows the outcome of a CSV export as the kit does.
  void saveCsv(const QString& fileName, const QStringList& headers, const QList<QStringList>& rows,
               int actionColumnIndex);

 private:
  void refreshFrame();

  ProviderScope& m_scope;
  QString m_projectId;
  ProjectRegisterTexts m_texts;
  std::shared_ptr<ProjectById> m_project;
  TableQuery m_query;
  BreakpointWatcher* m_breakpoint;
  Crumbs* m_crumbs;
  PageTopBar* m_topBar;
  SearchBox* m_search;
  AppTable* m_table;
  AppButton* m_excel = nullptr;
  AppButton* m_pdf = nullptr;
  AppButton* m_add = nullptr;
  // What the frame last showed, so that it only rebuilds on a change.
  std::optional<std::tuple<QString, bool, bool>> m_shownFrame;
};

}  // namespace korvane
