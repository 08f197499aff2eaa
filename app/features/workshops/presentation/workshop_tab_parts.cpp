/*
 * Builds the widgets that a workshop's tabs have in common and the base class that ties them to
 * live data. A tab's constructor places the tool row and table first and then calls
 * rebuildOnChanges(), which runs rebuild() at once and again on later changes. A sort request
 * travels from the table to the query, and the query's changed signal leads back to rebuild(). The
 * free functions make cells, hints and buttons that hold no link to the tab; what a press does is
 * passed in as a callback.
 */
#include "features/workshops/presentation/workshop_tab_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/services/confirm_delete.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"
#include "core/widgets/app_table.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/status_badge.h"
#include "core/widgets/table_query.h"
#include "core/widgets/window_breakpoint.h"
#include "features/sync/data/sync_providers.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "features/workshops/data/workshop_providers.h"

namespace korvane {

TabToolRow::TabToolRow(QWidget* leading, QWidget* parent) : WrapRow(12, 10, parent), m_flow(flow()) {
  if (leading) {
    m_flow->addWidget(leading);
    // Counts as an offset for later insertions, so that buttons land after the leading widget;
    // without one, they start at index 0.
    m_leadingCount = 1;
  }
}

AppButton* TabToolRow::showAddButton(bool wanted, const QString& label, AppButtonVariant variant, const QString& name,
                                     std::function<void()> onPressed) {
  // When the button is already as wanted, nothing is touched: the label, variant, name and
  // callback of this call are ignored and the existing button keeps its first ones.
  if (wanted == static_cast<bool>(m_add)) return m_add;
  // Only a removal has something to delete here; when a button is wanted, the early return has
  // left m_add null.
  delete m_add;
  m_add = nullptr;
  if (wanted) {
    m_add = new AppButton(label, std::move(onPressed), variant);
    m_add->setObjectName(name);
    m_add->setAddShortcut(true);
    // With a leading widget and one export button placed before, the index is 1 + 1 = 2, just
    // after both. Buttons appended behind the add button move along.
    m_flow->insertWidgetAt(m_leadingCount + m_beforeAdd, m_add);
    // A child added to a parent that is already visible stays hidden until it is shown.
    m_add->show();
  }
  // The row may now need more or fewer lines, so the layout around it has to ask for its size
  // again.
  updateGeometry();
  return m_add;
}

AppButton* TabToolRow::addExportButton(const QString& label, AppButtonVariant variant, const QString& name,
                                       bool beforeAdd, std::function<void()> onPressed) {
  auto* button = new AppButton(label, std::move(onPressed), variant);
  button->setObjectName(name);
  button->hide();
  if (beforeAdd) {
    // Successive buttons keep their order: after a leading widget the first goes to index 1, the
    // second to 2, and an add button already there is pushed along. The count must grow with each,
    // or showAddButton() would insert too early.
    m_flow->insertWidgetAt(m_leadingCount + m_beforeAdd, button);
    ++m_beforeAdd;
  } else {
    m_flow->addWidget(button);
  }
  return button;
}

QVBoxLayout* scrollingColumn(QWidget* page) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(page);
  scroll->setFrameShape(QFrame::NoFrame);
  // The content follows the width of the viewport. As the horizontal bar is off, whatever cannot
  // shrink to that width is cut off.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The second selector reaches the content widget through the viewport, so the page's own
  // background shows behind the column.
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  scroll->setWidget(content);
  outer->addWidget(scroll);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 24);
  column->setSpacing(0);
  return column;
}

void keepNaturalHeight(QWidget* table) {
  // Fixed: the layout gives it exactly the height it asks for, also after it
  // changes between the grid and the card list.
  table->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QWidget* tabHint(const QString& text) {
  auto* hint = new QLabel(text);
  hint->setWordWrap(false);
  hint->setFont(appFont(13.5));
  QPalette p = hint->palette();
  p.setColor(QPalette::WindowText, AppColors::color(AppColors::muted));
  hint->setPalette(p);
  return hint;
}

bool isProjectEditable(const ProjectById& project) {
  // The first test asks whether the state holds a value yet, the second whether that value holds a
  // project; either one missing counts as not editable.
  const auto& value = project.state().value();
  return value && *value && (*value)->isEditable();
}

QWidget* currencyBadgeCell(AppCurrency currency) {
  auto* holder = new QWidget;
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(
      new StatusBadge(currency.label(), currency == AppCurrency::usd ? BadgeVariant::type : BadgeVariant::done));
  layout->addStretch(1);
  return holder;
}

QWidget* figureCell(const QString& text, bool bold, bool centred) {
  auto* label = new QLabel(text);
  QFont font = appFont(14, bold ? AppFontWeight::bold : AppFontWeight::semibold);
  label->setFont(font);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, AppColors::color(AppColors::ink));
  label->setPalette(p);
  // Figures read left to right inside the right-to-left table.
  label->setTextFormat(Qt::PlainText);
  // U+2066 opens a left-to-right isolate and U+2069 closes it; without them "-5" would show as
  // "5-" in right-to-left text.
  label->setText(QChar(0x2066) + text + QChar(0x2069));
  // AlignLeading follows the layout direction, so it means the right edge in a right-to-left
  // table.
  label->setAlignment(centred ? Qt::AlignCenter : (Qt::AlignVCenter | Qt::AlignLeading));
  return label;
}

void confirmDeleteContractItem(QWidget* context, ProviderScope& scope, const QString& itemId) {
  auto form = scope.get(contractItemFormProvider, {});
  // The callback holds its own copies of the form handle and the id, so it does not lean on the
  // caller's reference when it runs.
  confirmDelete(context, QStringLiteral("حذف هذا البند من العقد؟"),
                [form, itemId] { return form->submitDelete(itemId); });
}

AppButton* addPrintButton(TabToolRow* row, const QString& label, const QString& name, std::function<void()> onPressed) {
  // The false puts the button after the add button. It comes back hidden, and the tab has to show
  // it.
  AppButton* button = row->addExportButton(label, AppButtonVariant::primary, name, false, std::move(onPressed));
  button->setButtonSize(AppButtonSize::small);
  button->setIconGlyph(QString(QChar(0xe8ad)));  // print
  return button;
}

QWidget* editDeleteActions(std::function<void()> onEdit, std::function<void()> onDelete) {
  auto* actions = new RowActions(RowAction::edit | RowAction::remove);
  // Every choice other than edit counts as a deletion, so a third action added to the set above
  // would need its own branch. With the widget as context, the callbacks go when it does.
  QObject::connect(actions, &RowActions::actionChosen, actions,
                   [onEdit = std::move(onEdit), onDelete = std::move(onDelete)](RowAction action) {
                     if (action == RowAction::edit) {
                       onEdit();
                     } else {
                       onDelete();
                     }
                   });
  return actions;
}

WorkshopTab::WorkshopTab(ProviderScope& scope, const QString& projectId, const QString& workshopId, const QString& name,
                         QWidget* parent)
    : QWidget(parent),
      m_scope(scope),
      m_projectId(projectId),
      m_workshopId(workshopId),
      m_project(scope.get(projectByIdProvider, projectId)),
      m_workshop(scope.get(workshopByIdProvider, workshopId)),
      m_query(new TableQuery(this)),
      m_breakpoint(new BreakpointWatcher(this)) {
  setObjectName(name);
}

void WorkshopTab::placeToolRowAndTable(QVBoxLayout* column, TabToolRow* toolRow, const QString& tableName,
                                       bool scrolling) {
  m_toolRow = toolRow;
  column->addWidget(toolRow);
  column->addSpacing(14);
  m_table = new AppTable;
  m_table->setObjectName(tableName);
  if (scrolling) {
    column->addWidget(m_table);
    // Takes the height left over when the column is shorter than the window, so that the table is
    // not stretched.
    column->addStretch(1);
  } else {
    column->addWidget(m_table, 1);
  }
  connect(m_table, &AppTable::sortRequested, m_query, &TableQuery::sort);
}

// Call this from the concrete tab's constructor, after its members are set: rebuild() is pure
// virtual here and runs before this method returns.
void WorkshopTab::rebuildOnChanges(std::initializer_list<NotifierBase*> lists) {
  connect(m_query, &TableQuery::changed, this, [this] { rebuild(); });
  for (NotifierBase* list : lists) connect(list, &NotifierBase::changed, this, [this] { rebuild(); });
  connect(m_project.get(), &NotifierBase::changed, this, [this] { rebuild(); });
  connect(m_breakpoint, &BreakpointWatcher::wideChanged, this, [this] { rebuild(); });
  rebuild();
}

}  // namespace korvane
