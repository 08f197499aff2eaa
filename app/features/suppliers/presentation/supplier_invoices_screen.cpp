/*
 * Shows a supplier's invoices in a table and starts their adding, editing, deleting and export.
 * The central step is rebuild(), which takes the provider's current state, applies search and
 * sorting to get m_shown, and gives the table a new configuration drawn from a copy of that list.
 * Activated rows are looked up in m_shown, so the list and the table have to be replaced together.
 * The actions do not touch the table: they go through the modal form, the navigator or the form
 * notifier, and the tab rebuilds when the invoices provider changes.
 */
#include "features/suppliers/presentation/supplier_invoices_screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/export/csv_export_service.h"
#include "core/navigation/app_navigator.h"
#include "core/navigation/route_paths.h"
#include "core/services/confirm_delete.h"
#include "core/theme/app_colors.h"
#include "core/utils/date_format.h"
#include "core/utils/number_format.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_table.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/kit_icons.h"
#include "core/widgets/row_actions.h"
#include "core/widgets/search_box.h"
#include "core/widgets/status_badge.h"
#include "core/widgets/window_breakpoint.h"
#include "features/suppliers/presentation/invoice_modal_form.h"
#include "features/suppliers/presentation/supplier_page_parts.h"
#include "shared_providers/channel_registry_provider.h"

namespace korvane {

namespace {
// The table's columns; their headers are also the CSV file's.
QList<AppTableColumn> invoiceColumns() {
  // The order here fixes the column numbers: invoiceRowTexts and both switches in rebuild() count
  // 0 date, 1 description, 2 currency, 3 total. Moving or adding a column means changing them all.
  return {{QStringLiteral("التاريخ"), 120, false},
          {QStringLiteral("البيان"), 260, false},
          {QStringLiteral("العملة"), 120, false},
          {QStringLiteral("مجموع الفاتورة"), 250, true}};
}
const QString kReceipt = QString(QChar(0xef6e));  // receipt_long

QString descriptionText(const Invoice& invoice) {
  const QString d = invoice.description.value_or(QString());
  return d.isEmpty() ? QStringLiteral("فاتورة بدون وصف") : d;
}
}  // namespace

// These texts are both the CSV row and, joined by spaces, what the search looks in. A total is
// therefore found in its formatted form, and an invoice without a description by its placeholder.
QStringList invoiceRowTexts(const Invoice& invoice) {
  return {formatDate(invoice.date), descriptionText(invoice), invoice.currency.symbol(),
          formatNumber(invoice.totalAmount)};
}

SupplierInvoicesScreen::SupplierInvoicesScreen(ProviderScope& scope, const QString& projectId,
                                               const QString& supplierId, QWidget* parent)
    : SupplierTab(scope, projectId, supplierId, QStringLiteral("SupplierInvoicesScreen"), parent),
      m_invoices(scope.get(supplierInvoicesProvider, supplierId)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 16, 0, 0);
  column->setSpacing(14);
  // This has to come before m_tools and m_table are used below.
  makeToolsAndTable(
      QStringLiteral("بحث بالفواتير..."), QStringLiteral("+ إضافة فاتورة جديدة"), QStringLiteral("addInvoiceButton"),
      [this] { addInvoice(); }, [this] { exportCsv(); }, QStringLiteral("invoicesTable"));
  column->addWidget(m_tools);
  connect(m_table, &AppTable::rowActivated, this, [this](int row) {
    // The signal carries only a row number, which is looked up in the list as it is now, so it is
    // checked against the current size first.
    if (row >= 0 && row < m_shown.size()) openInvoice(m_shown.at(row).id);
  });
  column->addWidget(m_table, 1);
  // This comes last because a rebuild needs the tools and the table in place.
  rebuildOnChanges(m_invoices.get());
}

SupplierInvoicesScreen::~SupplierInvoicesScreen() = default;

void SupplierInvoicesScreen::showTools() {
  const AsyncValue<std::vector<Invoice>>& state = m_invoices->state();
  // The whole list counts here, not the search result: if m_shown decided, a search without hits
  // would hide the search box needed to change it.
  const bool hasAny = state.hasValue() && !state.value()->empty();
  const bool editable = isEditable();
  m_search->setVisible(hasAny);
  m_excel->setVisible(hasAny && m_breakpoint->isWide());
  m_add->setVisible(editable);
  // A project that cannot be edited and has no invoices shows no tools at all; an editable one
  // without invoices shows just the add button.
  m_tools->setVisible(hasAny || editable);
}

void SupplierInvoicesScreen::rebuild() {
  const bool editable = isEditable();
  const AsyncValue<std::vector<Invoice>>& state = m_invoices->state();
  showTools();
  // The tools were updated before this return, so they fit the error state too. m_shown keeps its
  // earlier content while the table is hidden.
  if (state.hasError()) {
    m_table->hide();
    return;
  }
  m_table->show();

  QList<Invoice> all;
  // Before a value arrives the list stays empty; isLoading below is what tells this from a
  // supplier without invoices.
  if (state.hasValue()) all = QList<Invoice>(state.value()->begin(), state.value()->end());
  m_shown = m_query.apply<Invoice>(
      all,
      [](const Invoice& i, int column) -> SortValue {
        // Sorting uses the raw values, not the cell texts: as text, "1,000" would come before
        // "200". A missing description sorts as an empty string rather than by its placeholder,
        // and the currency by its label although the cell shows the symbol.
        switch (column) {
          case 0:
            return i.date;
          case 1:
            return i.description.value_or(QString());
          case 2:
            return i.currency.label();
          default:
            return i.totalAmount;
        }
      },
      [](const Invoice& i) { return invoiceRowTexts(i).join(QLatin1Char(' ')); });

  AppTableConfig c;
  c.columns = invoiceColumns();
  c.rowCount = int(m_shown.size());
  c.isLoading = !state.hasValue();
  c.sortable = true;
  c.sortColumn = m_query.sortColumn();
  c.sortAscending = m_query.ascending();
  c.activatable = true;
  // The builders hold this copy instead of m_shown, so their rows keep matching the rowCount set
  // here even after m_shown is replaced.
  const QList<Invoice> shown = m_shown;
  c.leadingBuilder = pendingBadges(m_scope, QStringLiteral("invoices"), shown);
  c.cellBuilder = [shown](int row, int column) -> QWidget* {
    const Invoice& invoice = shown.at(row);
    switch (column) {
      case 0:
        return AppTable::textCell(formatDate(invoice.date));
      case 1:
        return AppTable::textCell(descriptionText(invoice));
      case 2: {
        const bool usd = invoice.currency == AppCurrency::usd;
        return new StatusBadge(invoice.currency.symbol(), usd ? BadgeVariant::type : BadgeVariant::done);
      }
      default: {
        auto* total = new ElidedLabel(formatNumber(invoice.totalAmount));
        total->setColour(AppColors::color(AppColors::error));
        total->setAlignment(Qt::AlignCenter);
        return total;
      }
    }
  };
  // Taken from the full list, to tell the two empty cases apart: with 5 invoices and no match,
  // none is false and the text about the search appears.
  const bool none = all.isEmpty();
  c.emptyState = [none] {
    if (none)
      return new EmptyState(kReceipt, QStringLiteral("لا يوجد فواتير"),
                            QStringLiteral("أضف فاتورة جديدة وسجل بداخلها الأصناف والكميات."));
    return new EmptyState(KitIcons::searchOff, QStringLiteral("لا نتائج مطابقة"),
                          QStringLiteral("جرّب كلمة بحث مختلفة."));
  };
  // Without edit rights the builder stays unset, so the rows get no actions.
  if (editable) {
    c.rowActionsBuilder = [this, shown](int row) -> QWidget* {
      auto* actions = new RowActions(RowAction::edit | RowAction::remove);
      // The handler keeps its own copy of the invoice, so a choice applies to the row as drawn
      // even if the order has changed since.
      const Invoice invoice = shown.at(row);
      connect(actions, &RowActions::actionChosen, this, [this, invoice](RowAction a) {
        // Only edit and remove are offered above, so anything but edit means delete.
        if (a == RowAction::edit) {
          editInvoice(invoice);
        } else {
          deleteInvoice(invoice.id);
        }
      });
      return actions;
    };
  }
  m_table->setConfig(std::move(c));
}

void SupplierInvoicesScreen::addInvoice() {
  // Checked again because the method is public and the project's state may have changed since the
  // button was shown.
  if (!isEditable()) return;
  // The callback runs once the add has finished, so it captures the scope's address and the ids
  // instead of this page. The scope must outlive the modal.
  ProviderScope* scope = &m_scope;
  const QString projectId = m_projectId;
  const QString supplierId = m_supplierId;
  InvoiceModalForm::open(
      this, m_scope, m_supplierId, m_projectId, std::nullopt, [scope, projectId, supplierId](const QString& invoiceId) {
        scope->read(appNavigatorProvider).go(RoutePaths::supplierInvoiceDetailPath(projectId, supplierId, invoiceId));
      });
}

void SupplierInvoicesScreen::editInvoice(const Invoice& invoice) {
  // No callback is passed: the form calls it after an add only, and an edit leaves the user on
  // this list.
  InvoiceModalForm::open(this, m_scope, m_supplierId, m_projectId, invoice);
}

void SupplierInvoicesScreen::deleteInvoice(const QString& invoiceId) {
  auto form = m_scope.get(invoiceFormProvider, {});
  QPointer<SupplierInvoicesScreen> self(this);
  // The lambda shares ownership of the notifier, so the delete can run even if this tab is gone by
  // the time it is confirmed. Only the toast needs the tab, hence the check of self.
  confirmDelete(this, QStringLiteral("حذف هذه الفاتورة نهائياً بكل بنودها؟"), [self, form, invoiceId] {
    QFuture<void> work = form->submitDelete(invoiceId);
    if (self) toastOnSuccess(self, work, QStringLiteral("تم حذف الفاتورة"));
    return work;
  });
}

void SupplierInvoicesScreen::exportCsv() {
  // Nothing is exported until a list has been loaded. The rows then follow the provider's order,
  // not the sorting chosen in the table.
  const auto& listed = m_invoices->state().value();
  if (!listed) return;
  QList<QStringList> rows;
  for (const Invoice& invoice : *listed) rows << invoiceRowTexts(invoice);
  // Index 4 names no column: all four are written.
  CsvExportService::exportWithToasts(this, m_scope.read(channelRegistryProvider),
                                     QStringLiteral("فواتير المورد") + u' ' + supplierNameOf(*m_supplier),
                                     columnHeaders(invoiceColumns()), rows, 4);
}

void SupplierInvoicesScreen::openInvoice(const QString& invoiceId) {
  m_scope.read(appNavigatorProvider).go(RoutePaths::supplierInvoiceDetailPath(m_projectId, m_supplierId, invoiceId));
}

}  // namespace korvane
