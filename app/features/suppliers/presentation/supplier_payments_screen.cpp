/*
 * Lists one supplier's payments in a table with search, sort, export and row actions. rebuild()
 * reads the whole list from m_payments, runs it through m_query into m_shown, and gives the table
 * a new configuration with functions that build its cells. The footer total and the CSV export
 * work from the whole list instead of m_shown. Adding and editing go through the payment modal,
 * deleting through a confirmation; the screen does not change the list itself but shows what the
 * provider holds.
 */
#include "features/suppliers/presentation/supplier_payments_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/export/csv_export_service.h"
#include "core/services/confirm_delete.h"
#include "core/theme/app_typography.h"
#include "core/utils/date_format.h"
#include "core/utils/number_format.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_table.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/kit_icons.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/row_actions.h"
#include "core/widgets/search_box.h"
#include "core/widgets/status_badge.h"
#include "core/widgets/window_breakpoint.h"
#include "features/suppliers/presentation/supplier_page_parts.h"
#include "features/suppliers/presentation/supplier_payment_modal_form.h"
#include "shared_providers/channel_registry_provider.h"

namespace korvane {

namespace {
// The table's columns; their headers are also the CSV file's.
QList<AppTableColumn> paymentColumns() {
  // The order matters elsewhere: the sort switch and the cell switch in rebuild() use these
  // positions as 0 to 3, and supplierPaymentRowTexts() lists its texts in the same order for the
  // CSV rows. Moving a column means changing all of them.
  return {{QStringLiteral("التاريخ"), 120, false},
          {QStringLiteral("العملة"), 110, false},
          {QStringLiteral("المبلغ المدفوع"), 250, true},
          {QStringLiteral("ملاحظة"), 240, false}};
}
const QString kPayments = QString(QChar(0xef63));  // payments
}  // namespace

QStringList supplierPaymentRowTexts(const SupplierPayment& payment) {
  return {formatDate(payment.date), payment.currency.label(), formatNumber(payment.amount),
          payment.note.value_or(QStringLiteral("—"))};
}

SupplierPaymentsScreen::SupplierPaymentsScreen(ProviderScope& scope, const QString& projectId,
                                               const QString& supplierId, QWidget* parent)
    : SupplierTab(scope, projectId, supplierId, QStringLiteral("SupplierPaymentsScreen"), parent),
      m_payments(scope.get(supplierPaymentsProvider, supplierId)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_scroll = new QScrollArea;
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->viewport()->setAutoFillBackground(false);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(m_scroll);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 16, 0, 24);
  column->setSpacing(0);

  makeToolsAndTable(
      QStringLiteral("بحث بالدفعات..."), QStringLiteral("+ إضافة دفعة جديدة"), QStringLiteral("addPaymentButton"),
      [this] { addPayment(); }, [this] { exportCsv(); }, QStringLiteral("paymentsTable"));
  column->addWidget(m_tools);
  m_gap = new QWidget;
  m_gap->setFixedHeight(14);
  column->addWidget(m_gap);
  column->addWidget(m_table);
  column->addStretch(1);
  m_scroll->setWidget(body);
  // The page background shows through (setWidget turns filling on).
  body->setAutoFillBackground(false);
  rebuildOnChanges(m_payments.get());
}

SupplierPaymentsScreen::~SupplierPaymentsScreen() = default;

void SupplierPaymentsScreen::showTools() {
  // A list that has not loaded hides the whole row together with the gap under it, so no empty
  // strip is left above the table. The two buttons have conditions of their own within the row: a
  // wide window for the export, an editable project for the add.
  const bool listed = m_payments->state().hasValue();
  m_tools->setVisible(listed);
  m_gap->setVisible(listed);
  m_excel->setVisible(m_breakpoint->isWide());
  m_add->setVisible(isEditable());
}

void SupplierPaymentsScreen::rebuild() {
  const bool editable = isEditable();
  const AsyncValue<std::vector<SupplierPayment>>& state = m_payments->state();
  showTools();
  // showTools() has already run, so the tool row is up to date even when an error ends the rebuild
  // here.
  if (state.hasError()) {
    m_table->hide();
    return;
  }
  m_table->show();

  QList<SupplierPayment> all;
  if (state.hasValue()) all = QList<SupplierPayment>(state.value()->begin(), state.value()->end());
  // Sorting uses the raw values, not the shown texts: as amounts 9 comes before 10, while as texts
  // "10" would come before "9". A missing note sorts as an empty text although its cell shows a
  // dash. For the search, the last function supplies the row's displayed texts joined by spaces.
  m_shown = m_query.apply<SupplierPayment>(
      all,
      [](const SupplierPayment& p, int column) -> SortValue {
        switch (column) {
          case 0:
            return p.date;
          case 1:
            return p.currency.label();
          case 2:
            return p.amount;
          default:
            return p.note.value_or(QString());
        }
      },
      [](const SupplierPayment& p) { return supplierPaymentRowTexts(p).join(QLatin1Char(' ')); });

  AppTableConfig c;
  c.columns = paymentColumns();
  c.rowCount = int(m_shown.size());
  c.isLoading = !state.hasValue();
  c.sortable = true;
  c.sortColumn = m_query.sortColumn();
  c.sortAscending = m_query.ascending();
  // The builders below keep their own copy, so a row number still means the same payment after a
  // later rebuild() replaces m_shown. QList shares its data until one side changes, so the copy is
  // cheap.
  const QList<SupplierPayment> shown = m_shown;
  // Badges are looked up by row number, so they need the list after sorting and filtering, not the
  // full one.
  c.leadingBuilder = pendingBadges(m_scope, QStringLiteral("supplier_payments"), shown);
  c.cellBuilder = [shown](int row, int column) -> QWidget* {
    const SupplierPayment& p = shown.at(row);
    switch (column) {
      case 0:
        return AppTable::textCell(formatDate(p.date));
      case 1: {
        const bool usd = p.currency == AppCurrency::usd;
        return new StatusBadge(p.currency.label(), usd ? BadgeVariant::type : BadgeVariant::done);
      }
      case 2: {
        auto* amount = new ElidedLabel(formatNumber(p.amount));
        amount->setTextFont(appFont(14, AppFontWeight::semibold));
        amount->setAlignment(Qt::AlignCenter);
        return amount;
      }
      default:
        return AppTable::textCell(p.note.value_or(QStringLiteral("—")));
    }
  };
  // Taken from the unfiltered list, to tell a supplier without payments from a search without
  // matches: 5 payments and no match give none = false and the second text.
  const bool none = all.isEmpty();
  c.emptyState = [none] {
    if (none)
      return new EmptyState(kPayments, QStringLiteral("لا يوجد دفعات"),
                            QStringLiteral("لم يتم تسجيل أي دفعات لهذا المورد بعد."));
    return new EmptyState(KitIcons::searchOff, QStringLiteral("لا نتائج مطابقة"),
                          QStringLiteral("جرّب كلمة بحث مختلفة."));
  };
  // Left unset for a project that cannot be edited, so its rows are given no edit or remove
  // actions.
  if (editable) {
    c.rowActionsBuilder = [this, shown](int row) -> QWidget* {
      auto* actions = new RowActions(RowAction::edit | RowAction::remove);
      const SupplierPayment payment = shown.at(row);
      connect(actions, &RowActions::actionChosen, this, [this, payment](RowAction a) {
        if (a == RowAction::edit) {
          editPayment(payment);
        } else {
          deletePayment(payment.id);
        }
      });
      return actions;
    };
  }
  // The footer totals every payment of the supplier, whatever the search shows.
  std::vector<CurrencyAmount> amounts;
  for (const SupplierPayment& p : all) amounts.push_back({p.amount, p.currency.label()});
  const DualAmount total = DualAmount::sumByCurrency(amounts);
  c.footerCells = {{2,
                    [] {
                      auto* label = new QLabel(QStringLiteral("الإجمالي"));
                      label->setFont(appFont(14, AppFontWeight::bold));
                      return label;
                    }},
                   {3, [total] { return new CurrencyDualBadge(total.usd, total.syp); }}};
  m_table->setConfig(std::move(c));
}

void SupplierPaymentsScreen::addPayment() {
  if (!isEditable()) return;
  SupplierPaymentModalForm::open(this, m_scope, m_projectId, m_supplierId, std::nullopt);
}

void SupplierPaymentsScreen::editPayment(const SupplierPayment& payment) {
  if (!isEditable()) return;
  SupplierPaymentModalForm::open(this, m_scope, m_projectId, m_supplierId, payment);
}

void SupplierPaymentsScreen::exportCsv() {
  const auto& listed = m_payments->state().value();
  if (!listed) return;
  QList<QStringList> rows;
  // Rows keep the provider's order; the table's sort is not applied.
  for (const SupplierPayment& payment : *listed) rows << supplierPaymentRowTexts(payment);
  CsvExportService::exportWithToasts(this, m_scope.read(channelRegistryProvider),
                                     QStringLiteral("دفعات المورد") + u' ' + supplierNameOf(*m_supplier),
                                     columnHeaders(paymentColumns()), rows);
}

void SupplierPaymentsScreen::deletePayment(const QString& paymentId) {
  if (!isEditable()) return;
  // The dialog's callback can outlive this screen. The shared pointer keeps the notifier alive for
  // the delete, and the QPointer turns null if the screen is gone, in which case the delete is
  // still submitted but no success toast is set up.
  auto form = m_scope.get(supplierPaymentFormProvider, {});
  QPointer<SupplierPaymentsScreen> self(this);
  confirmDelete(this, QStringLiteral("حذف هذه الدفعة؟"), [self, form, paymentId] {
    QFuture<void> work = form->submitDelete(paymentId);
    if (self) toastOnSuccess(self, work, QStringLiteral("تم حذف الدفعة"));
    // confirmDelete() gets the same future, since toastOnSuccess() says nothing about a failure.
    return work;
  });
}

}  // namespace korvane
