#pragma once

// Pieces the three tabs of a workshop share: the tool row above a table, the
// editable test of the project, and the cells of money, figures and
// currencies.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "core/constants/app_currency.h"
#include "core/widgets/app_button.h"
#include "core/widgets/row_actions.h"
#include "features/projects/data/project_data_providers.h"

namespace korvane {

class FlowLayout;
class ProviderScope;
}  // namespace korvane

class QVBoxLayout;

namespace korvane {

// A wrapping row: a leading widget (a hint or the search box) and the
// buttons of the tab, which are replaced whenever what they depend on changes.
class TabToolRow : public QWidget {
  Q_OBJECT

 public:
  explicit TabToolRow(QWidget* leading, QWidget* parent = nullptr);
  void setButtons(const QList<QWidget*>& buttons);
  // Shows the tab's add button (it answers Alt+N) while `wanted`, and removes
  // it otherwise; returns it, or null.
  AppButton* showAddButton(bool wanted, const QString& label, AppButtonVariant variant, const QString& name,
                           std::function<void()> onPressed);
  QList<QWidget*> buttons() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 private:
  FlowLayout* m_flow;
  QList<QPointer<QWidget>> m_buttons;
  QPointer<AppButton> m_add;
};

// Fills `page` with a frameless vertical scroll area and returns the column
// inside it: a tab whose stamps and table are taller than the window scrolls
// as a whole, and its table keeps its own height.
QVBoxLayout* scrollingColumn(QWidget* page);
// Holds the table at the height it asks for (its body at most 260 px).
void keepNaturalHeight(QWidget* table);

// A muted hint line of a tab.
QWidget* tabHint(const QString& text);

// True when the project is loaded and active.
bool isProjectEditable(const ProjectById& project);

// The currency's label on a badge: type for dollars, done for pounds.
QWidget* currencyBadgeCell(AppCurrency currency);
// A figure in a table cell: semi-bold (or bold) tabular digits, left to right.
QWidget* figureCell(const QString& text, bool bold = false, bool centred = false);

// Asks, then deletes the contract item (the contract and settlement tabs);
// the row leaves with the live list, a failure shows an error toast.
void confirmDeleteContractItem(QWidget* context, ProviderScope& scope, const QString& itemId);

// The row actions of a table row, edit and delete, reporting the choice.
QWidget* editDeleteActions(std::function<void()> onEdit, std::function<void()> onDelete);

}  // namespace korvane
