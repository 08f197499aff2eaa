/*
 * Shows a project's received payments in a searchable, sortable table with a footer total, and
 * starts the edits, deletions and exports. The list, the local total and the server's totals each
 * trigger refresh, which rebuilds the whole table configuration from their current states. It
 * leaves the filtered and sorted rows in m_shown, which the cell, badge and action builders index
 * by row. The exports read the full list instead, and the PDF takes its total from footerTotal, as
 * the footer does.
 */
#include "features/payments/presentation/funder_payments_screen.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"
#include "core/utils/number_format.h"
#include "core/widgets/app_table.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/kit_icons.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/row_actions.h"
#include "core/widgets/status_badge.h"
#include "features/payments/presentation/funder_payment_modal_form.h"
#include "features/payments/presentation/funder_payment_rows.h"
#include "features/payments/presentation/pdf/funder_payments_report.h"
#include "features/projects/data/project_server_figures.h"
#include "features/sync/data/sync_providers.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "shared_providers/channel_registry_provider.h"

namespace korvane {

namespace {

const QString kPaymentsIcon = QString(QChar(0xef63));  // payments

QWidget* amountCell(double amount) {
  auto* label = new ElidedLabel(formatNumber(amount));
  label->setTextFont(appFont(14, AppFontWeight::semibold));
  label->setAlignment(Qt::AlignCenter);
  // Keeps signs and separators in their places around the digits inside a right-to-left page.
  label->setLayoutDirection(Qt::LeftToRight);
  return label;
}

QWidget* totalLabel() {
  auto* label = new ElidedLabel(QStringLiteral("الإجمالي"));
  label->setTextFont(appFont(14, AppFontWeight::bold));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

FunderPaymentsScreen::FunderPaymentsScreen(ProviderScope& scope, const QString& projectId, QWidget* parent)
    : ProjectRegisterPage(scope, projectId,
                          {.crumb = QStringLiteral("سجل المقبوضات"),
                           .title = QStringLiteral("سجل المقبوضات  "),
                           .subtitle = QStringLiteral("كل مبلغ استلمته من صاحب المشروع"),
                           .searchHint = QStringLiteral("بحث بالتاريخ أو الملاحظة..."),
                           .addLabel = QStringLiteral("+ دفعة جديدة")},
                          parent),
      m_payments(scope.get(funderPaymentsProvider, projectId)),
      m_total(scope.get(funderPaymentsTotalProvider, projectId)),
      m_serverTotals(scope.get(serverProjectTotalsProvider, {})) {
  setObjectName(QStringLiteral("FunderPaymentsScreen"));
  connect(m_payments.get(), &NotifierBase::changed, this, [this] { refresh(); });
  connect(m_total.get(), &NotifierBase::changed, this, [this] { refresh(); });
  connect(m_serverTotals.get(), &NotifierBase::changed, this, [this] { refresh(); });
  // The signals report only later changes, so the state the sources already hold is shown here. It
  // has to come after the members are set, and a base constructor could not reach this class's
  // refresh override.
  refreshAll();
}

FunderPaymentsScreen::~FunderPaymentsScreen() = default;

void FunderPaymentsScreen::refresh() {
  const auto& state = m_payments->state();
  // A list that failed to load shows nothing in the table's place.
  table()->setVisible(!state.hasError());
  AppTableConfig c;
  c.columns = {{QStringLiteral("التاريخ"), 140, false},
               {QStringLiteral("العملية"), 120, false},
               {QStringLiteral("المبلغ المقبوض"), 280, true},
               {QStringLiteral("ملاحظة"), 400, false}};
  c.sortable = true;
  c.sortColumn = query().sortColumn();
  c.sortAscending = query().ascending();
  // Loading means neither a value nor an error so far; a reload that still holds its earlier value
  // keeps its rows on screen.
  c.isLoading = !state.hasValue() && !state.hasError();

  const QList<FunderPayment> all =
      state.value() ? QList<FunderPayment>(state.value()->begin(), state.value()->end()) : QList<FunderPayment>{};
  // The builders below read m_shown when they are called, not a copy of it. The list, the row
  // count and the configuration therefore have to change together, within this one method.
  m_shown = query().apply<FunderPayment>(all, funderPaymentRows::sortValue, funderPaymentRows::searchText);
  c.rowCount = int(m_shown.size());
  c.cellBuilder = [this](int row, int column) -> QWidget* {
    const FunderPayment& p = m_shown.at(row);
    switch (column) {
      case funderPaymentRows::date:
        return AppTable::textCell(funderPaymentRows::csvRow(p).at(0));
      case funderPaymentRows::currency:
        return new StatusBadge(p.currency.label(),
                               p.currency == AppCurrency::usd ? BadgeVariant::type : BadgeVariant::done);
      case funderPaymentRows::amount:
        return amountCell(p.amount);
      default:
        return AppTable::textCell(funderPaymentRows::csvRow(p).at(3));
    }
  };
  const bool none = all.isEmpty();
  // Two different reasons for an empty table: the project has no payments, or it has some and the
  // search matches none. With three payments and no match, the second message appears.
  c.emptyState = [none] {
    if (none) {
      return new EmptyState(kPaymentsIcon, QStringLiteral("لا يوجد دفعات مسجّلة"),
                            QStringLiteral("  سجّل  الدفعات هنا."));
    }
    return new EmptyState(KitIcons::search, QStringLiteral("لا نتائج مطابقة"), QStringLiteral("جرّب كلمة بحث مختلفة."));
  };
  // The index is looked up once per refresh and captured by reference, so it has to outlive the
  // configuration that holds this builder.
  c.leadingBuilder = [this, &index = scope().read(pendingSyncIndexProvider)](int row) -> QWidget* {
    return new SyncPendingBadge(index, QStringLiteral("funder_payments"), m_shown.at(row).id);
  };
  // Decided anew at each refresh; without the builder the rows offer neither edit nor delete.
  if (isEditable()) {
    c.rowActionsBuilder = [this](int row) {
      auto* actions = new RowActions(RowAction::edit | RowAction::remove);
      // The payment is copied into the handler. A refresh may replace m_shown before the user
      // chooses an action, and the same row number could then mean another payment.
      connect(actions, &RowActions::actionChosen, this, [this, payment = m_shown.at(row)](RowAction action) {
        if (action == RowAction::edit) {
          editPayment(payment);
        } else {
          deletePayment(payment.id);
        }
      });
      return actions;
    };
  }
  // The total covers the whole list, whatever the search.
  const std::optional<DualAmount> received = footerTotal();
  c.footerCells = {{2, totalLabel}, {3, [received]() -> QWidget* {
                                       // An unknown total leaves the cell blank, so it cannot be
                                       // mistaken for a total of zero.
                                       if (!received) return new QWidget;
                                       return new CurrencyDualBadge(received->usd, received->syp);
                                     }}};
  table()->setConfig(std::move(c));
}

std::optional<DualAmount> FunderPaymentsScreen::footerTotal() const {
  // Shown only while the local sum has data, whichever figure is shown.
  const auto& local = m_total->state();
  // isLoading is tested besides hasValue, so a value kept from before a reload does not count as
  // data.
  if (!local.hasValue() || local.isLoading() || local.hasError()) return std::nullopt;
  // Both currencies come from the same source and are never mixed. If the local sum is 1000
  // dollars and the server lists 1200 for this project, 1200 is shown; if the server's totals lack
  // the project, 1000 is.
  if (const auto& listed = m_serverTotals->state().value(); listed && listed->contains(projectId()))
    return listed->value(projectId()).received;
  return local.value();
}

void FunderPaymentsScreen::addRecord() { FunderPaymentModalForm::open(this, scope(), projectId(), std::nullopt); }

void FunderPaymentsScreen::editPayment(const FunderPayment& payment) {
  FunderPaymentModalForm::open(this, scope(), projectId(), payment);
}

void FunderPaymentsScreen::deletePayment(const QString& paymentId) {
  // The callback holds the shared pointer, which keeps the auto-disposed notifier alive until the
  // user has confirmed and the deletion is started.
  auto form = scope().get(funderPaymentFormProvider, {});
  confirmAndDelete(QStringLiteral("حذف هذه الدفعة؟"), QStringLiteral("تم حذف الدفعة"),
                   [form, paymentId] { return form->submitDelete(paymentId); });
}

void FunderPaymentsScreen::exportCsv() {
  const auto& state = m_payments->state();
  // Without a settled list the export ends silently and no file is offered. Otherwise it writes
  // every payment in the order of the stream, whatever the search and sort.
  if (state.isLoading() || state.hasError() || !state.value()) return;
  QList<QStringList> rows;
  for (const FunderPayment& p : *state.value()) rows << funderPaymentRows::csvRow(p);
  saveCsv(QStringLiteral("مقبوضات المشروع") + u' ' + projectName(), funderPaymentRows::headers(), rows, 4);
}

void FunderPaymentsScreen::exportPdf() {
  const auto& state = m_payments->state();
  const std::optional<Project> shownProject = project();
  // The project is required as well, since the report takes its file name and signer from it.
  if (state.isLoading() || state.hasError() || !state.value() || !shownProject) return;
  // Every payment of the project, whatever the search and sort.
  const QList<FunderPayment> all(state.value()->begin(), state.value()->end());
  // The report prints the total the footer shows.
  exportFunderPaymentsPdf({this, scope().read(channelRegistryProvider)}, all, *shownProject, footerTotal());
}

}  // namespace korvane
