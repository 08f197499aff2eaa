#pragma once

// The one table of the list pages. Wide windows (820 px or more) get a grid
// with a fixed header, a pinned first column and a horizontally scrolling
// rest; narrow windows get a list of cards. The page hands over a complete
// configuration on every rebuild (setConfig); the table asks the builders
// for the widgets of the rows it shows and owns what they return. Only the
// rows in view and a few around them exist: the wide grid hands the row
// widgets of rows that scroll away to rows that scroll in, the narrow list
// builds the cards that come into sight as the page scrolls, both asking the
// builders again, so what the builders capture must stay valid until the
// next setConfig. Taps reach the page as signals (rowActivated,
// sortRequested); the page may call setConfig from its slot, as the widgets
// it replaces are deleted later.
//
//   connect(m_table, &AppTable::rowActivated, this, &PaymentsPage::openRow);  // once
//   connect(m_table, &AppTable::sortRequested, &m_query, &TableQuery::sort);
//   ...
//   AppTableConfig c;  // on every rebuild
//   c.sortable = c.activatable = true;
//   c.rowActionsBuilder = [this](int row) {
//     auto* actions = new RowActions(RowAction::edit | RowAction::remove);
//     connect(actions, &RowActions::actionChosen, this, [this, id = m_shown[row].id](RowAction a) { ... });
//     return actions;
//   };

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QScrollBar;
class QVBoxLayout;

namespace korvane {

class BreakpointWatcher;
class EmptyState;

struct AppTableColumn {
  QString label;
  qreal width = 120;      // logical pixels, wide layout
  bool centered = false;  // header and cells centred, else at the start side
};

struct AppTableFooterCell {
  int flex = 1;  // share of the footer width, at least 1
  std::function<QWidget*()> child;
};

struct AppTableConfig {
  QList<AppTableColumn> columns;  // at least one; column 0 is pinned
  int rowCount = 0;
  // The content of one cell; asked in no particular order.
  std::function<QWidget*(int row, int column)> cellBuilder;
  // Every header is a button asking to sort its column (sortRequested).
  bool sortable = false;
  std::optional<int> sortColumn;
  bool sortAscending = true;
  bool isLoading = false;
  // The empty state to show when there are no rows; the default when none.
  std::function<EmptyState*()> emptyState;
  std::function<QWidget*(int row)> rowActionsBuilder;
  // A small marker before the first cell's content; nullptr or a widget of
  // zero width means no marker.
  std::function<QWidget*(int row)> leadingBuilder;
  // Rows are buttons (rowActivated): the wide grid's row but its first
  // cell, and the whole narrow card.
  bool activatable = false;
  // The accessible name of a row; the texts of its cells when not given.
  std::function<QString(int row)> rowName;
  // A totals band under the body. Narrow windows show it as a summary line
  // under the cards, so the totals stay in sight there too.
  QList<AppTableFooterCell> footerCells;
  // The footer's cell c stands under column c, as wide as it and scrolling
  // with it, aligned as its cells are (flex is then not used): for totals
  // that belong to a column. Otherwise the cells share the width by flex.
  bool footerUnderColumns = false;
};

class AppTable : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeaderHeight = 44;
  static constexpr int kRowHeight = 52;
  static constexpr int kUnboundedBodyHeight = 260;
  static constexpr int kFooterHeight = 42;
  static constexpr int kSkeletonRows = 6;

  enum class Mode { loading, wide, narrow, empty };

  explicit AppTable(QWidget* parent = nullptr);
  ~AppTable() override;

  void setConfig(AppTableConfig config);
  const AppTableConfig& config() const { return m_config; }

  Mode mode() const { return m_mode; }

  // The default cell: one line of text in ink, size 14, cut with an ellipsis.
  static QWidget* textCell(const QString& text);

  // Wide layout: the body's scroll bars, the header's horizontal offset, the
  // hovered row and its row actions panel (null when none is shown), and the
  // body's height. Null / none in the other layouts.
  QScrollBar* bodyHorizontalScrollBar() const;
  QScrollBar* bodyVerticalScrollBar() const;
  std::optional<qreal> headerOffset() const;
  std::optional<int> hoveredRow() const;
  QWidget* rowActionsPanel() const;
  int bodyHeight() const;
  // The widget showing the cell (row, column) in the wide layout, if built.
  QWidget* cellWidget(int row, int column) const;
  // The button of a row in the wide layout (the cells but the first), or its
  // card in the narrow one, if built.
  QAbstractButton* rowButton(int row) const;
  // The rows that have widgets now (those in view and a small margin around
  // them): rows of the wide grid, cards of the narrow list.
  int liveRowCount() const;
  // The footer band (wide) or the summary line under the cards (narrow);
  // null without footer cells.
  QWidget* footer() const;
  // The footer's holder of cell `index` (the content inside, padded), if any.
  QWidget* footerCell(int index) const;

 signals:
  // A row (its button or card) was tapped or pressed with Enter or Space.
  void rowActivated(int row);
  // A header was tapped: the page sorts and hands over a new configuration.
  void sortRequested(int column);

 private:
  void rebuild();

  AppTableConfig m_config;
  Mode m_mode = Mode::empty;
  BreakpointWatcher* m_breakpoint;
  QVBoxLayout* m_layout;
  QPointer<QWidget> m_content;
  QPointer<QWidget> m_cardList;  // the narrow layout's cards
  class WideTable;
  QPointer<WideTable> m_wide;
};

}  // namespace korvane
