#pragma once

// The tab bar of the workshop and supplier frames: AppTabs over a 1.5 px line
// across the full width, 20 px space below. On a wide window the tabs wrap;
// on a narrow one (window narrower than 820 px) they scroll sideways. A tab
// that is pressed is reported with tabChosen(index); the owner decides what
// it opens.

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

class QScrollArea;

namespace korvane {

class FlowLayout;

struct AppTab {
  QString label;
  bool active = false;
};

// One tab: label with an underline (olive when active); a button, pressed by
// a tap anywhere on it (margins included) or with Enter or Space once Tab
// has moved the focus to it.
class AppTabButton : public QAbstractButton {
  Q_OBJECT

 public:
  AppTabButton(const AppTab& tab, QWidget* parent = nullptr);
  const AppTab& tab() const { return m_tab; }
  void setNarrow(bool narrow);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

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

 signals:
  void tabChosen(int index);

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

 signals:
  void tabChosen(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AppTabs* m_tabs;
};

}  // namespace korvane
