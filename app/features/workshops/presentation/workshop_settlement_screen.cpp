/*
 * Shows what a workshop has earned by its measured quantities, what it was paid and what remains,
 * as stamps above a table of contract lines. rebuild() makes the stamps and the table from one
 * settlement state, and printSettlement() reads that same state, so paper and screen agree. The
 * contract items are watched as well, but only to decide which lines get edit and delete actions.
 * Payments and quantities are changed in modal forms, not in the table.
 */
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

#include "core/services/confirm_delete.h"
#include "core/theme/app_typography.h"
#include "core/utils/number_format.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_table.h"
#include "core/widgets/discard_widget.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/stamp_row.h"
#include "core/widgets/table_query.h"
#include "core/widgets/window_breakpoint.h"
#include "features/sync/data/sync_providers.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "features/workshops/presentation/pdf/settlement_report.h"
#include "features/workshops/presentation/settle_quantity_modal_form.h"
#include "features/workshops/presentation/workshop_payment_modal_form.h"
#include "features/workshops/presentation/workshop_screens.h"
#include "features/workshops/presentation/workshop_tab_parts.h"
#include "shared_providers/channel_registry_provider.h"

namespace korvane {

namespace {
const QString kPlaylistAddCheck = QString(QChar(0xe065));  // playlist_add_check

QString orDash(const QString& text) { return text.isEmpty() ? QStringLiteral("—") : text; }

// Uses the raw fields, so an empty description sorts as empty text and not as its dash. Prices and
// totals compare as bare numbers whatever their currency: 500 in one comes before 1000 in another.
// The default case is the total, column 5 of config.columns.
SortValue settlementSortValue(const SettlementLine& line, int column) {
  switch (column) {
    case 0:
      return line.item.description;
    case 1:
      return line.item.unit;
    case 2:
      return line.item.currency.label();
    case 3:
      return line.item.unitPrice;
    case 4:
      return line.item.settledQuantity;
    default:
      return line.lineTotal;
  }
}

// The two amounts are copied out first because the stamp's widget is made by a callback; capturing
// the reference would tie it to a settlement that may be replaced.
StampItem dualStamp(const QString& label, const DualAmount& amount, StampTone tone) {
  const double usd = amount.usd;
  const double syp = amount.syp;
  return {label, [usd, syp] { return new CurrencyDual(usd, syp); }, tone};
}

QWidget* footerText(const QString& text) {
  auto* label = new QLabel(text);
  label->setFont(appFont(14, AppFontWeight::bold));
  // AlignLeading follows the layout direction, so in a right-to-left layout the text starts at the
  // right edge.
  label->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
  return label;
}
}  // namespace

WorkshopSettlementScreen::WorkshopSettlementScreen(ProviderScope& scope, const QString& projectId,
                                                   const QString& workshopId, QWidget* parent)
    : WorkshopTab(scope, projectId, workshopId, QStringLiteral("WorkshopSettlementScreen"), parent),
      m_settlement(scope.get(adoptedWorkshopSettlementProvider, workshopId)),
      m_items(scope.get(workshopContractItemsProvider, workshopId)) {
  m_column = scrollingColumn(this);
  auto* toolRow =
      new TabToolRow(tabHint(QStringLiteral("أدخل هنا الكميات الفعلية (المساحات) بعد ما تنهي الورشة عملها.")));
  m_print = addPrintButton(toolRow, QStringLiteral("طباعة التسكير"), QStringLiteral("printSettlementButton"),
                           [this] { printSettlement(); });
  placeToolRowAndTable(m_column, toolRow, QStringLiteral("settlementTable"), true);
  // Registered last, since rebuild() needs m_column, m_print and the table. The items are listed
  // too, so that row actions can appear when they load after the settlement.
  rebuildOnChanges({m_settlement.get(), m_items.get()});
}

WorkshopSettlementScreen::~WorkshopSettlementScreen() = default;

void WorkshopSettlementScreen::rebuild() {
  const bool editable = isEditable();
  m_addPayment = m_toolRow->showAddButton(editable, QStringLiteral("+ تسجيل دفعة"), AppButtonVariant::secondary,
                                          QStringLiteral("addPaymentButton"), [this] { addPayment(); });

  const AsyncValue<WorkshopSettlement>& state = m_settlement->state();
  // The stamps are made anew on every pass and not updated in place; when the state has no value
  // the old ones go and none replace them.
  if (m_stamps) discardWidget(m_stamps);
  if (state.hasValue()) {
    const WorkshopSettlement& s = *state.value();
    // One negative currency is enough: a remainder of 50 usd and -2000 syp turns the whole stamp
    // negative, because both figures share one tone.
    const bool negative = s.remaining.usd < 0 || s.remaining.syp < 0;
    auto* stamps = new StampRow({dualStamp(QStringLiteral("إجمالي المستحق"), s.totalDue, StampTone::normal),
                                 dualStamp(QStringLiteral("إجمالي المدفوع له"), s.paid, StampTone::positive),
                                 dualStamp(QStringLiteral("الرصيد المتبقي للورشة"), s.remaining,
                                           negative ? StampTone::negative : StampTone::normal)},
                                false, 20);
    stamps->setObjectName(QStringLiteral("settlementStamps"));
    m_stamps = stamps;
    // Index 0 puts the stamps back above the tool row and the table, which the constructor has
    // already placed.
    m_column->insertWidget(0, stamps);
  }

  // hasValue() must be tested before the dereference. The test asks the settlement itself and not
  // m_shown, which is still from the previous pass at this point.
  m_print->setVisible(m_breakpoint->isWide() && state.hasValue() && state.value()->hasItems());
  if (state.hasError()) {
    // Emptied so that shownLines() does not report lines of a table that is now hidden. The stamps
    // above depend only on hasValue() and are not touched here.
    m_shown.clear();
    m_table->hide();
    return;
  }
  m_table->show();
  AppTableConfig config;
  config.columns = {{QStringLiteral("الوصف"), 260},
                    {QStringLiteral("الوحدة"), 100},
                    {QStringLiteral("العملة"), 120},
                    {QStringLiteral("سعر الوحدة"), 130},
                    {QStringLiteral("الكمية المقاسة"), 140, true},
                    {QStringLiteral("الإجمالي"), 150, true}};
  config.sortable = true;
  config.sortColumn = m_query->sortColumn();
  config.sortAscending = m_query->ascending();
  if (!state.hasValue()) {
    m_shown.clear();
    config.isLoading = true;
    m_table->setConfig(config);
    keepNaturalHeight(m_table);
    return;
  }
  const WorkshopSettlement& settlement = *state.value();
  // No search text function is passed, unlike in the payments tab: this tab has no search box, so
  // the query only orders the lines.
  m_shown = m_query->apply<SettlementLine>(QList<SettlementLine>(settlement.lines.begin(), settlement.lines.end()),
                                           settlementSortValue);
  config.rowCount = static_cast<int>(m_shown.size());
  // A copy for the builders, which can run after m_shown has been replaced; ids below follows the
  // same order, so an index means the same line in both.
  const QList<SettlementLine> rows = m_shown;
  QStringList ids;
  for (const SettlementLine& line : rows) ids << line.item.id;
  config.leadingBuilder =
      pendingBadgeCells(m_scope.read(pendingSyncIndexProvider), QStringLiteral("contract_items"), ids);
  config.cellBuilder = [rows](int row, int column) -> QWidget* {
    const SettlementLine& line = rows.at(row);
    switch (column) {
      case 0:
        return AppTable::textCell(orDash(line.item.description));
      case 1:
        return AppTable::textCell(orDash(line.item.unit));
      case 2:
        return currencyBadgeCell(line.item.currency);
      case 3:
        return figureCell(formatMoney(line.item.currency, line.item.unitPrice));
      case 4:
        return figureCell(formatNumber(line.item.settledQuantity), false, true);
      default:
        return figureCell(formatMoney(line.item.currency, line.lineTotal), true, true);
    }
  };
  config.emptyState = [] {
    return new EmptyState(kPlaylistAddCheck, QStringLiteral("لا يوجد بنود عقد"),
                          QStringLiteral("أضف بنود العقد أولاً من تبويب ") + QStringLiteral("\"العقد\"") +
                              QStringLiteral(" حتى تستطيع ادخال الكميات هنا."));
  };
  // Without lines there is no footer, just the empty state. The total comes from the settlement
  // and is not added up from the rows, so it equals the first stamp. The spans 5 and 2 make seven,
  // one more than the six columns.
  if (!rows.isEmpty()) {
    const double dueUsd = settlement.totalDue.usd;
    const double dueSyp = settlement.totalDue.syp;
    config.footerCells = {{5, [] { return footerText(QStringLiteral("إجمالي مستحقات الورشة حسب المساحات الفعلية")); }},
                          {2, [dueUsd, dueSyp] { return new CurrencyDualBadge(dueUsd, dueSyp); }}};
  }
  if (editable) {
    // Only a line whose item is a live local row can be changed or deleted.
    QSet<QString> live;
    // While the items are not loaded the set stays empty and no line gets actions. With lines A
    // and B but only A among the items, A can be edited and B gets a null widget.
    if (const auto& items = m_items->state().value()) {
      for (const ContractItem& item : *items) live.insert(item.id);
    }
    config.rowActionsBuilder = [this, rows, live](int row) -> QWidget* {
      // Copied, so that the callbacks keep the clicked line after the table is rebuilt.
      const SettlementLine line = rows.at(row);
      if (!live.contains(line.item.id)) return nullptr;
      return editDeleteActions([this, line] { editQuantity(line); }, [this, id = line.item.id] { deleteItem(id); });
    };
  }
  m_table->setConfig(config);
  keepNaturalHeight(m_table);
}

void WorkshopSettlementScreen::addPayment() {
  if (!isEditable()) return;
  WorkshopPaymentModalForm::open(this, m_scope, m_projectId, m_workshopId, std::nullopt);
}

// Only the contract item is handed over; the line total is derived and cannot be edited.
void WorkshopSettlementScreen::editQuantity(const SettlementLine& line) {
  SettleQuantityModalForm::open(this, m_scope, line.item);
}

void WorkshopSettlementScreen::deleteItem(const QString& itemId) { confirmDeleteContractItem(this, m_scope, itemId); }

AppButton* WorkshopSettlementScreen::printButton() const { return m_print->isHidden() ? nullptr : m_print; }

void WorkshopSettlementScreen::printSettlement() {
  const auto& project = m_project->state().value();
  const auto& workshop = m_workshop->state().value();
  // What the stamps and the table show, as it is.
  const auto& settlement = m_settlement->state().value();
  // Each record is checked twice: the outer value is missing until it is loaded, the inner one
  // when the record does not exist. Hence the double dereference of the workshop below. The
  // settlement has one level only. Its lines are printed in their own order, not in the order the
  // table is sorted by.
  if (!project || !*project || !workshop || !*workshop || !settlement) return;
  exportSettlementPdf(ReportContext{this, m_scope.read(channelRegistryProvider)}, (*project)->name, *settlement,
                      **workshop);
}

}  // namespace korvane
