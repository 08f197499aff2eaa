#pragma once

// The title bar at the top of a page: the title (with an optional badge
// beside it and an optional subtitle below), and a tool group of the search
// box and the actions. Wide: title at the start and tools at the end of one
// row, the tools moving below the title when the row is too narrow. Narrow
// (window under 820 px): a column of the title, the search box at full width
// and the actions, two of which share a line.
//
// Buttons among the actions (and in the title area) stand inside a top-bar
// actions scope, so that Alt+N finds the page's main action.
//
// The bar places its parts again whenever one of them changes: actions or
// search box replaced, shown or hidden by the page, or grown (a longer
// label), not only when the bar itself is resized.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

namespace korvane {

class ElidedLabel;

class PageTopBar : public QWidget {
  Q_OBJECT

 public:
  explicit PageTopBar(const QString& title = {}, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QString title() const;
  void setTitleBadge(QWidget* badge);
  void setSubtitle(QWidget* subtitle);
  void setSearchBox(QWidget* searchBox);
  void setActions(const QList<QWidget*>& actions);
  void setCompact(bool compact);

  bool isNarrow() const { return m_narrow; }
  QWidget* titleBlock() const { return m_titleBlock; }
  QWidget* toolGroup() const { return m_tools; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  int arrange(int width, bool apply) const;
  // The search box and the actions that their owner has not hidden, in order.
  QList<QWidget*> shownTools() const;
  // The wide tool group: one row at natural widths, wrapping within
  // `available`; returns its height.
  int flowTools(const QList<QWidget*>& tools, int available, bool apply) const;
  int toolsNaturalWidth(const QList<QWidget*>& tools) const;
  void adoptTool(QWidget* tool);
  void updateMode();
  // After a change of the parts: a new height, and the parts placed again.
  void relayout();
  void refreshTitleFont();

  QWidget* m_scope;  // the top-bar actions scope, filling this bar
  QWidget* m_titleBlock;
  ElidedLabel* m_title;
  QPointer<QWidget> m_badge;
  QPointer<QWidget> m_subtitle;
  QWidget* m_tools;  // holds the tools; placed by arrange(), no layout of its own
  QPointer<QWidget> m_search;
  QList<QPointer<QWidget>> m_actions;
  bool m_compact = false;
  bool m_narrow = false;
  mutable int m_hintedHeight = -1;  // the height the last size hint gave
};

}  // namespace korvane
