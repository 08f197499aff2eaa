/*
 * Shows one workshop's payments as a searchable, sortable table and lets the user add, edit,
 * delete and export them. The constructor builds the tool row and the table once; rebuild() then
 * derives what they show from the provider's state, the query and whether the tab is editable.
 * Search and sorting shape only the table rows, while the footer total and the CSV read the full
 * list. Changes go through the modal form or the form notifier and are never written into the
 * shown list directly.
 */
#include <QLabel>
#include <QVBoxLayout>

#include "core/export/csv_export_service.h"
#include "core/services/confirm_delete.h"
#include "core/services/toast_service.h"
#include "core/theme/app_typography.h"
#include "core/utils/date_format.h"
#include "core/utils/number_format.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_table.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/search_box.h"
#include "core/widgets/table_query.h"
#include "core/widgets/when_finished.h"
#include "core/widgets/window_breakpoint.h"
#include "features/projects/domain/dual_amount.h"
#include "features/sync/data/sync_providers.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "features/workshops/presentation/workshop_payment_modal_form.h"
#include "features/workshops/presentation/workshop_screens.h"
#include "features/workshops/presentation/workshop_tab_parts.h"
#include "shared_providers/channel_registry_provider.h"

namespace korvane {

namespace {
const QString kPaymentsIcon = QString(QChar(0xef63));  // payments

// Only an absent note becomes the dash; a note that is present but empty stays empty.
QString noteText(const WorkshopPayment& payment) { return payment.note.value_or(QStringLiteral("—")); }

// Sorts by the raw values, not by the shown text: as numbers 900 comes before 1000, while as text
// "1000" would come first. A missing note sorts as an empty string, not as the dash. The column
// numbers must follow the order of config.columns in rebuild().
SortValue paymentSortValue(const WorkshopPayment& payment, int column) {
  switch (column) {
    case 0:
      return payment.date;
    case 1:
      return payment.currency.label();
    case 2:
      return payment.amount;
    default:
      return payment.note.value_or(QString());
  }
}

// Titles for the CSV only, in the order of paymentCells(); the table names its columns separately
// in rebuild(), so a new column has to be added in each place.
const QStringList kHeaders{QStringLiteral("التاريخ"), QStringLiteral("العملة"), QStringLiteral("المبلغ المدفوع"),
                           QStringLiteral("ملاحظة")};

// The four cells of the payment's row as a person reads them (and the CSV has them).
QStringList paymentCells(const WorkshopPayment& payment) {
  return {formatDate(payment.date), payment.currency.label(), formatNumber(payment.amount), noteText(payment)};
}

// Searching runs over the formatted cells, so a date or an amount is found the way it is
// displayed. The space keeps the end of one cell from running into the start of the next.
QString paymentHaystack(const WorkshopPayment& payment) { return paymentCells(payment).join(QLatin1Char(' ')); }
}  // namespace

WorkshopPaymentsScreen::WorkshopPaymentsScreen(ProviderScope& scope, const QString& projectId,
                                               const QString& workshopId, QWidget* parent)
    : WorkshopTab(scope, projectId, workshopId, QStringLiteral("WorkshopPaymentsScreen"), parent),
      m_payments(scope.get(workshopPaymentsProvider, workshopId)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_search = new SearchBox(QStringLiteral("بحث بالدفعات..."));
  connect(m_search, &SearchBox::searchChanged, m_query, &TableQuery::search);
  auto* toolRow = new TabToolRow(m_search);
  toolRow->setObjectName(QStringLiteral("paymentsToolRow"));
  m_excel = toolRow->addExportButton(QStringLiteral("تصدير Excel"), AppButtonVariant::secondary,
                                     QStringLiteral("excelButton"), true, [this] { exportCsv(); });
  placeToolRowAndTable(column, toolRow, QStringLiteral("paymentsTable"), false);
  // Comes last because rebuild() uses m_excel, m_toolRow and m_table without null checks.
  rebuildOnChanges({m_payments.get()});
}

WorkshopPaymentsScreen::~WorkshopPaymentsScreen() = default;

// isHidden() tells only whether the button itself was hidden, so it still counts as present while
// the whole tab is not on screen; isVisible() would be false then.
AppButton* WorkshopPaymentsScreen::excelButton() const { return m_excel->isHidden() ? nullptr : m_excel; }

void WorkshopPaymentsScreen::rebuild() {
  const AsyncValue<std::vector<WorkshopPayment>>& state = m_payments->state();
  // The tool row once the list has a value, also while it reloads.
  m_toolRow->setVisible(state.hasValue());
  m_excel->setVisible(m_breakpoint->isWide());
  const bool editable = isEditable();
  m_add = m_toolRow->showAddButton(editable, QStringLiteral("+ إضافة دفعة جديدة"), AppButtonVariant::primary,
                                   QStringLiteral("addPaymentButton"), [this] { addPayment(); });

  // The error is tested before the value, so a failed state hides the table even if it still
  // carries an older list. Clearing m_shown keeps shownPayments() in step with what is on screen.
  if (state.hasError()) {
    m_shown.clear();
    m_table->hide();
    return;
  }
  m_table->show();
  AppTableConfig config;
  config.columns = {{QStringLiteral("التاريخ"), 120},
                    {QStringLiteral("العملة"), 110},
                    {QStringLiteral("المبلغ المدفوع"), 250, true},
                    {QStringLiteral("ملاحظة"), 240}};
  config.sortable = true;
  // The sort choice lives in the query and is copied into each new config; otherwise every rebuild
  // would lose the arrow and the order the user picked.
  config.sortColumn = m_query->sortColumn();
  config.sortAscending = m_query->ascending();
  if (!state.hasValue()) {
    m_shown.clear();
    config.isLoading = true;
    m_table->setConfig(config);
    return;
  }
  const auto& all = *state.value();
  m_shown = m_query->apply<WorkshopPayment>(QList<WorkshopPayment>(all.begin(), all.end()), paymentSortValue,
                                            paymentHaystack);
  config.rowCount = static_cast<int>(m_shown.size());
  // The builders capture this copy by value because they can run after rebuild() has returned,
  // when m_shown may already hold other rows. QList shares its data, so the copy is cheap.
  const QList<WorkshopPayment> rows = m_shown;
  QStringList ids;
  for (const WorkshopPayment& payment : rows) ids << payment.id;
  config.leadingBuilder =
      pendingBadgeCells(m_scope.read(pendingSyncIndexProvider), QStringLiteral("workshop_payments"), ids);
  config.cellBuilder = [rows](int row, int column) -> QWidget* {
    const WorkshopPayment& payment = rows.at(row);
    switch (column) {
      case 0:
        return AppTable::textCell(formatDate(payment.date));
      case 1:
        return currencyBadgeCell(payment.currency);
      case 2:
        return figureCell(formatNumber(payment.amount), false, true);
      default:
        return AppTable::textCell(noteText(payment));
    }
  };
  // Tells an empty list from a search without matches: with three payments and no match the table
  // says so, with no payments at all it says none were recorded.
  const bool none = all.empty();
  config.emptyState = [none] {
    if (!none) return EmptyState::noMatches();
    return new EmptyState(kPaymentsIcon, QStringLiteral("لا يوجد دفعات"),
                          QStringLiteral("لم يتم تسجيل أي دفعات لهذا المهني بعد."));
  };
  // The footer totals every payment of the workshop, whatever the search shows.
  std::vector<CurrencyAmount> amounts;
  for (const WorkshopPayment& p : all) amounts.push_back({p.amount, p.currency.label()});
  const DualAmount total = DualAmount::sumByCurrency(amounts);
  // The spans 2 and 3 add up to five, one more than the four columns configured above; check them
  // whenever a column is added or removed.
  config.footerCells = {{2,
                         [] {
                           auto* label = new QLabel(QStringLiteral("الإجمالي"));
                           label->setFont(appFont(14, AppFontWeight::bold));
                           return label;
                         }},
                        {3, [total] { return new CurrencyDualBadge(total.usd, total.syp); }}};
  if (editable) {
    config.rowActionsBuilder = [this, rows](int row) {
      // The payment is copied into the actions, so a click acts on the row it was made for even if
      // the list is sorted or reloaded meanwhile.
      const WorkshopPayment payment = rows.at(row);
      return editDeleteActions([this, payment] { editPayment(payment); },
                               [this, id = payment.id] { deletePayment(id); });
    };
  }
  m_table->setConfig(config);
}

void WorkshopPaymentsScreen::addPayment() {
  if (!isEditable()) return;
  WorkshopPaymentModalForm::open(this, m_scope, m_projectId, m_workshopId, std::nullopt);
}

void WorkshopPaymentsScreen::editPayment(const WorkshopPayment& payment) {
  WorkshopPaymentModalForm::open(this, m_scope, m_projectId, m_workshopId, payment);
}

void WorkshopPaymentsScreen::deletePayment(const QString& paymentId) {
  auto form = m_scope.get(workshopPaymentFormProvider, {});
  // Capturing form by value keeps the notifier alive until the user has answered the dialog, long
  // after this method has returned.
  confirmDelete(this, QStringLiteral("حذف هذه الدفعة؟"), [this, form, paymentId] {
    QFuture<void> work = form->submitDelete(paymentId);
    // Only while the tab is still shown; confirmDelete shows a failure.
    whenFinished(this, work, [this](QFuture<void> done) {
      try {
        // The future is already finished here, so this does not block; it rethrows a stored
        // exception, which is how a failed delete skips the success message.
        done.waitForFinished();
      } catch (...) {
        return;
      }
      ToastService::success(this, QStringLiteral("تم حذف الدفعة"));
    });
    return work;
  });
}

void WorkshopPaymentsScreen::exportCsv() {
  const auto& payments = m_payments->state().value();
  if (!payments) return;
  // The outer value is empty until the workshop is loaded, the inner one when there is no such
  // workshop. In both cases the export still runs, with a title that has no name after the prefix.
  const auto& workshop = m_workshop->state().value();
  const QString name = workshop && *workshop ? (*workshop)->name : QString();
  QList<QStringList> rows;
  for (const WorkshopPayment& payment : *payments) rows << paymentCells(payment);
  CsvExportService::exportWithToasts(this, m_scope.read(channelRegistryProvider),
                                     QStringLiteral("دفعات الورشة ") + name, kHeaders, rows);
}

}  // namespace korvane
