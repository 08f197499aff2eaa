#pragma once

// The navigation pieces of the application shell: the dark sidebar (wide)
// or compact header (narrow), the open project's links and the bottom
// navigation bar. Every item is a button (focusable, pressed with Enter or
// Space, with an accessible name); the pieces tell their owner what was
// chosen with navigateRequested() and logoutRequested() and know nothing of
// the router or the providers (composition/app_shell.h wires them).

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

#include "core/navigation/app_location.h"
#include "core/widgets/nav_button.h"

namespace korvane {

struct SidebarNavItem {
  QString label;
  QString icon;  // a glyph of AppIcons, or empty
  QString location;
  bool active = false;
};

struct BottomNavItem {
  QString icon;
  QString label;
  QString location;  // where the tile goes; unused for the logout tile
  bool active = false;
  bool logout = false;
};

// A sidebar link: highlighted while active, hovered or focused.
class SidebarNavButton : public NavButton {
  Q_OBJECT

 public:
  SidebarNavButton(const SidebarNavItem& item, QMargins margin = {}, QWidget* parent = nullptr);
  const SidebarNavItem& item() const { return m_item; }
  bool isHighlighted() const { return m_item.active || isHovered() || hasFocus(); }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SidebarNavItem m_item;
  QMargins m_margin;
};

class SidebarBrand : public QWidget {
  Q_OBJECT
 public:
  explicit SidebarBrand(bool narrow, QWidget* parent = nullptr);
};

// The open project's name in the sidebar; pressing it opens the project
// overview.
class SidebarProjectName : public NavButton {
  Q_OBJECT
 public:
  explicit SidebarProjectName(const QString& name, QWidget* parent = nullptr);
  void setName(const QString& name);
  QString name() const { return m_name; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_name;
};

class SidebarLogoutButton : public NavButton {
  Q_OBJECT
 public:
  explicit SidebarLogoutButton(QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The open project's part of the sidebar: its name (empty until setName) and
// its seven links, the link of the location's section marked.
class ProjectSection : public QWidget {
  Q_OBJECT
 public:
  ProjectSection(const QString& projectId, const AppLocation& location, QWidget* parent = nullptr);
  SidebarProjectName* projectName() const { return m_name; }
  void setName(const QString& name);

 signals:
  void navigateRequested(const QString& location);

 private:
  SidebarProjectName* m_name;
};

// The sidebar (wide) or the compact header (narrow). It takes the project
// section and the footer (wide only; deleted when narrow) and passes on the
// project section's navigateRequested.
class SidebarNav : public QWidget {
  Q_OBJECT
 public:
  SidebarNav(bool narrow, const QList<SidebarNavItem>& items, ProjectSection* projectSection, QWidget* footer,
             QWidget* parent = nullptr);
  bool isNarrow() const { return m_narrow; }

 signals:
  void navigateRequested(const QString& location);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_narrow;
};

class BottomNavTile : public NavButton {
  Q_OBJECT
 public:
  explicit BottomNavTile(const BottomNavItem& item, QWidget* parent = nullptr);
  const BottomNavItem& item() const { return m_item; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BottomNavItem m_item;
};

class AppBottomNavBar : public QWidget {
  Q_OBJECT
 public:
  explicit AppBottomNavBar(const QList<BottomNavItem>& items, QWidget* parent = nullptr);
  QList<BottomNavTile*> tiles() const { return m_tiles; }

 signals:
  void navigateRequested(const QString& location);
  void logoutRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<BottomNavTile*> m_tiles;
};

}  // namespace korvane
