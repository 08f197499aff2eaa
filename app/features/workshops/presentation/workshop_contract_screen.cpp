/*
 * Shows a workshop's contract items in a sortable table, with adding, editing, deleting and
 * printing. A change in the watched items leads to rebuild(), which works out the whole view again
 * from the current state: error, loading or rows. Edits are not applied to the table directly;
 * they go through the modal form or the delete confirmation, and the table follows the items'
 * notifier. The table shows a sorted copy, while printing reads the notifier's own list.
 */
#include <QVBoxLayout>

#include "core/services/confirm_delete.h"
#include "core/utils/number_format.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_table.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/table_query.h"
#include "core/widgets/window_breakpoint.h"
#include "features/sync/data/sync_providers.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "features/workshops/presentation/contract_item_modal_form.h"
#include "features/workshops/presentation/pdf/contract_report.h"
#include "features/workshops/presentation/workshop_screens.h"
#include "features/workshops/presentation/workshop_tab_parts.h"
#include "shared_providers/channel_registry_provider.h"

namespace korvane {

namespace {
const QString kDescriptionIcon = QString(QChar(0xe873));  // description

QString orDash(const QString& text) { return text.isEmpty() ? QStringLiteral("—") : text; }

// Prices are compared as numbers, so 90 comes before 1,200, which as text would be the other way
// round. The currency plays no part: 100 in one and 500 in another are ordered by the figure
// alone.
SortValue contractSortValue(const ContractItem& item, int column) {
  switch (column) {
    case 0:
      return item.description;
    case 1:
      return item.unit;
    case 2:
      return item.currency.label();
    default:
      return item.unitPrice;
  }
}
}  // namespace

WorkshopContractScreen::WorkshopContractScreen(ProviderScope& scope, const QString& projectId,
                                               const QString& workshopId, QWidget* parent)
    : WorkshopTab(scope, projectId, workshopId, QStringLiteral("WorkshopContractScreen"), parent),
      m_items(scope.get(workshopContractItemsProvider, workshopId)) {
  auto* toolRow = new TabToolRow(tabHint(QStringLiteral("جدول العقد: كل بند بوصفه وسعر وحدته المتفق عليه")));
  m_print = addPrintButton(toolRow, QStringLiteral("طباعة العقد"), QStringLiteral("printContractButton"),
                           [this] { printContract(); });
  placeToolRowAndTable(scrollingColumn(this), toolRow, QStringLiteral("contractTable"), true);
  // Comes last because rebuild() uses the print button, the tool row and the table, which the
  // lines above set up.
  rebuildOnChanges({m_items.get()});
}

WorkshopContractScreen::~WorkshopContractScreen() = default;

// isHidden() tells whether the button itself was hidden. isVisible() would also be false while a
// parent is not on screen, and a button that is merely out of view would be reported as missing.
AppButton* WorkshopContractScreen::printButton() const { return m_print->isHidden() ? nullptr : m_print; }

void WorkshopContractScreen::rebuild() {
  const bool editable = isEditable();
  m_add = m_toolRow->showAddButton(editable, QStringLiteral("+ إضافة بند للعقد"), AppButtonVariant::secondary,
                                   QStringLiteral("addContractItemButton"), [this] { addItem(); });

  const AsyncValue<std::vector<ContractItem>>& state = m_items->state();
  // The order of the tests matters: the value may be looked into only after hasValue() has
  // confirmed it. An empty contract offers no printing, and neither does a narrow window.
  m_print->setVisible(m_breakpoint->isWide() && state.hasValue() && !state.value()->empty());
  if (state.hasError()) {
    // The shown rows are cleared along with hiding the table, so that no stale items stay behind.
    // The next state without an error shows the table again.
    m_shown.clear();
    m_table->hide();
    return;
  }
  m_table->show();
  AppTableConfig config;
  config.columns = {{QStringLiteral("الوصف"), 300},
                    {QStringLiteral("الوحدة"), 110},
                    {QStringLiteral("العملة"), 120},
                    {QStringLiteral("سعر الوحدة"), 140}};
  config.sortable = true;
  // The header gets its sort mark from the same query that orders the rows below, which keeps the
  // two in step.
  config.sortColumn = m_query->sortColumn();
  config.sortAscending = m_query->ascending();
  // No value yet: the table is set to loading with its columns in place, and the rest of the
  // setup, which needs the items, is left out.
  if (!state.hasValue()) {
    m_shown.clear();
    config.isLoading = true;
    m_table->setConfig(config);
    keepNaturalHeight(m_table);
    return;
  }
  const auto& items = *state.value();
  // The query works on a copy, so sorting the table leaves the notifier's order as it was.
  m_shown = m_query->apply<ContractItem>(QList<ContractItem>(items.begin(), items.end()), contractSortValue);
  config.rowCount = static_cast<int>(m_shown.size());
  // The callbacks below keep this copy rather than reading m_shown, which a later rebuild may
  // replace or clear. A row index thus refers to the list the config was built from.
  const QList<ContractItem> rows = m_shown;
  // The ids are gathered after sorting, in row order, so that each badge can be matched to its
  // row.
  QStringList ids;
  for (const ContractItem& item : rows) ids << item.id;
  config.leadingBuilder =
      pendingBadgeCells(m_scope.read(pendingSyncIndexProvider), QStringLiteral("contract_items"), ids);
  config.cellBuilder = [rows](int row, int column) -> QWidget* {
    const ContractItem& item = rows.at(row);
    switch (column) {
      case 0:
        return AppTable::textCell(orDash(item.description));
      case 1:
        return AppTable::textCell(orDash(item.unit));
      case 2:
        return currencyBadgeCell(item.currency);
      default:
        return figureCell(formatMoney(item.currency, item.unitPrice));
    }
  };
  config.emptyState = [] {
    return new EmptyState(
        kDescriptionIcon, QStringLiteral("لم يُضاف بند بعد"),
        QStringLiteral("أضف بنود العقد (الوصف وسعر المتر لكل بند) ليصبح عندك عقد اتفاق جاهز للطباعة."));
  };
  // Without the right to edit, no actions builder is set, so the rows carry no edit or delete
  // buttons.
  if (editable) {
    config.rowActionsBuilder = [this, rows](int row) {
      // The row's item is copied into its actions. They then act on the item the row was drawn
      // for, even if sorting has since put another one at that index.
      const ContractItem item = rows.at(row);
      return editDeleteActions([this, item] { editItem(item); }, [this, id = item.id] { deleteItem(id); });
    };
  }
  m_table->setConfig(config);
  keepNaturalHeight(m_table);
}

void WorkshopContractScreen::addItem() {
  // Checked again at the click, whatever the button showed at the last rebuild.
  if (!isEditable()) return;
  ContractItemModalForm::open(this, m_scope, m_workshopId, std::nullopt);
}

void WorkshopContractScreen::editItem(const ContractItem& item) {
  ContractItemModalForm::open(this, m_scope, m_workshopId, item);
}

void WorkshopContractScreen::deleteItem(const QString& itemId) { confirmDeleteContractItem(this, m_scope, itemId); }

void WorkshopContractScreen::printContract() {
  const auto& project = m_project->state().value();
  const auto& workshop = m_workshop->state().value();
  const auto& items = m_items->state().value();
  // The project and the workshop are tested twice: first that a value has been loaded, then that
  // it holds a record. Both are needed before the double dereference below. If anything is absent,
  // printing quietly does nothing.
  if (!project || !*project || !workshop || !*workshop || !items) return;
  exportContractPdf(ReportContext{this, m_scope.read(channelRegistryProvider)},
                    QList<ContractItem>(items->begin(), items->end()), (*project)->name, **workshop);
}

}  // namespace korvane
