#pragma once

// The frame of every signed-in page. Wide (820 px or more): a dark sidebar
// of 240 px at the start edge with the product name, the global links, the
// open project's links and the logout button. Narrow: a compact dark header
// on top and a bottom navigation bar. Above every page stands the sync
// status banner. While it is shown the shell keeps the sync scheduler alive
// and turns every rejected sync message into an error toast.
//
// The router keeps one shell while the user moves between signed-in pages:
// setLocation() rebuilds the navigation, setPage() swaps the page.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "core/router/app_location.h"
#include "shared_providers/record_providers.h"

namespace korvane {

class ProviderScope;
class SyncStatusBanner;

struct SidebarNavItem {
  QString label;
  QString icon;  // a glyph of AppIcons, or empty
  std::function<void()> action;
  bool active = false;
};

struct BottomNavItem {
  QString icon;
  QString label;
  std::function<void()> action;
  bool active = false;
};

// A sidebar link: highlighted while active or hovered.
class SidebarNavButton : public QWidget {
  Q_OBJECT

 public:
  SidebarNavButton(const SidebarNavItem& item, QMargins margin = {}, QWidget* parent = nullptr);
  const SidebarNavItem& item() const { return m_item; }
  bool isHovered() const { return m_hovered; }
  bool isHighlighted() const { return m_item.active || m_hovered; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  SidebarNavItem m_item;
  QMargins m_margin;
  bool m_hovered = false;
};

class SidebarBrand : public QWidget {
  Q_OBJECT
 public:
  explicit SidebarBrand(bool narrow, QWidget* parent = nullptr);
};

// The open project's name in the sidebar; a tap opens the project overview.
class SidebarProjectName : public QWidget {
  Q_OBJECT
 public:
  SidebarProjectName(const QString& name, std::function<void()> action, QWidget* parent = nullptr);
  void setName(const QString& name);
  QString name() const { return m_name; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString m_name;
  std::function<void()> m_action;
};

class SidebarLogoutButton : public QWidget {
  Q_OBJECT
 public:
  explicit SidebarLogoutButton(std::function<void()> action, QWidget* parent = nullptr);
  bool isHovered() const { return m_hovered; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> m_action;
  bool m_hovered = false;
};

// The open project's part of the sidebar: its name and its seven links.
class ProjectSection : public QWidget {
  Q_OBJECT
 public:
  ProjectSection(std::shared_ptr<ProjectById> project, const QString& projectId, const AppLocation& location,
                 std::function<void(const QString&)> go, QWidget* parent = nullptr);
  SidebarProjectName* projectName() const { return m_name; }

 private:
  void refreshName();
  std::shared_ptr<ProjectById> m_project;
  SidebarProjectName* m_name;
};

// The sidebar (wide) or the compact header (narrow).
class SidebarNav : public QWidget {
  Q_OBJECT
 public:
  SidebarNav(bool narrow, const QList<SidebarNavItem>& items, QWidget* projectSection, QWidget* footer,
             QWidget* parent = nullptr);
  bool isNarrow() const { return m_narrow; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_narrow;
};

class BottomNavTile : public QWidget {
  Q_OBJECT
 public:
  explicit BottomNavTile(const BottomNavItem& item, QWidget* parent = nullptr);
  const BottomNavItem& item() const { return m_item; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  BottomNavItem m_item;
};

class AppBottomNavBar : public QWidget {
  Q_OBJECT
 public:
  explicit AppBottomNavBar(const QList<BottomNavItem>& items, QWidget* parent = nullptr);
  QList<BottomNavTile*> tiles() const { return m_tiles; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<BottomNavTile*> m_tiles;
};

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
  void showRejectedMessages(const QStringList& messages);
  void signOut();

  ProviderScope& m_scope;
  QString m_location;
  bool m_narrow = false;
  std::shared_ptr<ProjectById> m_project;
  QString m_projectId;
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
