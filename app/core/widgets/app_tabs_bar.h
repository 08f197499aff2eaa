#pragma once

// The tab bar of the workshop and supplier frames: AppTabs over a 1.5 px line
// across the full width, 20 px space below. On a wide window the tabs wrap;
// on a narrow one (window narrower than 820 px) they scroll sideways.

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace korvane {

class FlowLayout;

struct AppTab {
  QString label;
  bool active = false;
  std::function<void()> action;
};

// One tab: label with an underline (olive when active); a tap anywhere on it,
// margins included, runs the tab's action.
class AppTabButton : public QWidget {
  Q_OBJECT

 public:
  AppTabButton(const AppTab& tab, QWidget* parent = nullptr);
  const AppTab& tab() const { return m_tab; }
  void setNarrow(bool narrow);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QFont labelFont() const;
  AppTab m_tab;
  bool m_narrow = false;
};

class AppTabs : public QWidget {
  Q_OBJECT

 public:
  explicit AppTabs(const QList<AppTab>& tabs = {}, QWidget* parent = nullptr);
  void setTabs(const QList<AppTab>& tabs);
  QList<AppTabButton*> buttons() const { return m_buttons; }
  bool isNarrow() const { return m_narrow; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();
  void updateMode();
  QList<AppTab> m_tabs;
  QList<AppTabButton*> m_buttons;
  QWidget* m_content = nullptr;
  bool m_narrow = false;
};

class AppTabsBar : public QWidget {
  Q_OBJECT

 public:
  explicit AppTabsBar(const QList<AppTab>& tabs = {}, QWidget* parent = nullptr);
  void setTabs(const QList<AppTab>& tabs) { m_tabs->setTabs(tabs); }
  AppTabs* tabs() const { return m_tabs; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AppTabs* m_tabs;
};

}  // namespace korvane
