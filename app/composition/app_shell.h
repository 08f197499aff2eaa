#pragma once

// The frame of every signed-in page. Wide (820 px or more): a dark sidebar
// of 240 px at the start edge with the product name, the global links, the
// open project's links and the logout button. Narrow: a compact dark header
// on top and a bottom navigation bar. Above every page stands the sync
// status banner. While it is shown the shell keeps the sync scheduler alive
// and turns every rejected sync message into an error toast.
//
// This is where the navigation kit (core/widgets/shell_navigation.h) meets
// the providers: the shell watches the open project, sends the kit's
// navigateRequested() to the AppNavigator and runs the logout flow. The
// router keeps one shell while the user moves between signed-in pages:
// setLocation() rebuilds the navigation, setPage() swaps the page.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

#include "core/widgets/shell_navigation.h"
#include "features/projects/data/project_data_providers.h"

namespace korvane {

class ProviderScope;
class SyncStatusBanner;

class AppShell : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSidebarWidth = 240;

  explicit AppShell(ProviderScope& scope, QWidget* parent = nullptr);
  ~AppShell() override;

  void setLocation(const QString& location);
  QString location() const { return m_location; }
  // Takes the page; the previous one is deleted.
  void setPage(QWidget* page);
  QWidget* page() const { return m_page; }

  bool isNarrow() const { return m_narrow; }
  SidebarNav* sidebar() const { return m_sidebar; }
  AppBottomNavBar* bottomBar() const { return m_bottomBar; }
  SyncStatusBanner* banner() const { return m_banner; }
  ProjectSection* projectSection() const { return m_projectSection; }

  // The logout flow: confirmation, then sign-out (the guard then shows
  // "/login"); a failed sign-out is reported as an error toast.
  void logout();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuildNavigation();
  void relayout();
  void go(const QString& location);
  void refreshProjectName();
  void showRejectedMessages(const QStringList& messages);
  void signOut();

  ProviderScope& m_scope;
  QString m_location;
  bool m_narrow = false;
  std::shared_ptr<ProjectById> m_project;
  QString m_projectId;
  QMetaObject::Connection m_projectConnection;
  QPointer<QWidget> m_page;
  QWidget* m_content;
  SyncStatusBanner* m_banner;
  QWidget* m_pageArea;
  QPointer<SidebarNav> m_sidebar;
  QPointer<AppBottomNavBar> m_bottomBar;
  QPointer<ProjectSection> m_projectSection;
  bool m_loggingOut = false;
};

}  // namespace korvane
