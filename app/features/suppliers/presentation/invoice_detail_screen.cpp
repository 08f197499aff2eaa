/*
 * Shows one invoice from four watched values: the invoice, its items, its supplier and its
 * project. A change of invoice, project or supplier builds the whole body again, while a change of
 * items refills only the table and the total. The body exists only while an invoice is present, so
 * m_body also tells whether m_table may be used. The edit actions open a modal form or a
 * confirmation and leave the widgets alone; the page follows when the watched values report a
 * change.
 */
#include "features/suppliers/presentation/invoice_detail_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/navigation/app_navigator.h"
#include "core/navigation/route_paths.h"
#include "core/services/confirm_delete.h"
#include "core/theme/app_typography.h"
#include "core/utils/bidi_text.h"
#include "core/utils/date_format.h"
#include "core/utils/number_format.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_card.h"
#include "core/widgets/app_table.h"
#include "core/widgets/crumbs.h"
#include "core/widgets/discard_widget.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/kit_icons.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/page_top_bar.h"
#include "core/widgets/row_actions.h"
#include "core/widgets/stamp_row.h"
#include "core/widgets/status_badge.h"
#include "core/widgets/thin_scroll_bars.h"
#include "core/widgets/wrap_row.h"
#include "features/suppliers/presentation/invoice_item_modal_form.h"
#include "features/suppliers/presentation/invoice_modal_form.h"
#include "features/suppliers/presentation/supplier_page_parts.h"
#include "features/sync/data/sync_providers.h"
#include "features/sync/presentation/sync_pending_badge.h"

namespace korvane {

namespace {
const QString kList = QString(QChar(0xe896));  // list
}  // namespace

// Missing items (still loading) and an empty list both fall back to the stored total. With lines
// of 2 x 3.5 and 1 x 4 the result is 11, whatever the stored total says; with no lines and a
// stored total of 50 it is 50.
double invoiceGrandTotal(const std::optional<std::vector<InvoiceItem>>& items, const std::optional<Invoice>& invoice) {
  if (items && !items->empty()) {
    double sum = 0.0;
    for (const InvoiceItem& item : *items) sum += item.quantity * item.unitPrice;
    return sum;
  }
  return invoice ? invoice->totalAmount : 0.0;
}

SupplierInvoiceDetailScreen::SupplierInvoiceDetailScreen(ProviderScope& scope, const QString& projectId,
                                                         const QString& supplierId, const QString& invoiceId,
                                                         QWidget* parent)
    : QWidget(parent),
      m_scope(scope),
      m_projectId(projectId),
      m_supplierId(supplierId),
      m_invoiceId(invoiceId),
      m_invoice(scope.get(invoiceByIdProvider, invoiceId)),
      m_items(scope.get(invoiceItemsProvider, invoiceId)),
      m_supplier(scope.get(supplierByIdProvider, supplierId)),
      m_project(scope.get(projectByIdProvider, projectId)) {
  setObjectName(QStringLiteral("SupplierInvoiceDetailScreen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_crumbs = new Crumbs;
  // The crumbs only report the chosen location; the navigation happens here.
  connect(m_crumbs, &Crumbs::navigateRequested, this,
          [this](const QString& location) { m_scope.read(appNavigatorProvider).go(location); });
  column->addWidget(m_crumbs);
  m_topBar = new PageTopBar(QStringLiteral("تفاصيل الفاتورة"));
  m_topBar->setTitleBadge(
      new SyncPendingBadge(scope.read(pendingSyncIndexProvider), QStringLiteral("invoices"), invoiceId));
  column->addWidget(m_topBar);
  m_scroll = new QScrollArea;
  m_scroll->setObjectName(QStringLiteral("invoiceDetailScroll"));
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->viewport()->setAutoFillBackground(false);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  applyThinScrollBars(m_scroll);
  column->addWidget(m_scroll, 1);

  // These three feed the crumbs, the information card or the right to edit, parts that are made
  // once per body, so each change calls for a full rebuild.
  connect(m_invoice.get(), &NotifierBase::changed, this, [this] { rebuild(); });
  connect(m_project.get(), &NotifierBase::changed, this, [this] { rebuild(); });
  connect(m_supplier.get(), &NotifierBase::changed, this, [this] { rebuild(); });
  // New items change only the table and the total.
  connect(m_items.get(), &NotifierBase::changed, this, [this] {
    // Items can arrive before the invoice does. There is no table to fill then, and rebuild()
    // picks the items up later.
    if (!m_body) return;
    refreshItems();
    // m_total is empty when the amount widget has been destroyed or not yet made; the builder in
    // rebuild() reads the current total itself.
    if (m_total) m_total->setValue(grandTotal());
  });
  // The signals report later changes only, so the first state has to be drawn by hand.
  rebuild();
}

SupplierInvoiceDetailScreen::~SupplierInvoiceDetailScreen() = default;

std::optional<Invoice> SupplierInvoiceDetailScreen::invoice() const {
  // Two layers of optional: the outer one is empty until a value has loaded, the inner one when
  // the load found no invoice. Both come back as nullopt.
  const auto& value = m_invoice->state().value();
  return value ? *value : std::nullopt;
}

bool SupplierInvoiceDetailScreen::isEditable() const {
  // A deleted invoice still shows (its stream delivers the row), but nothing
  // may be written to it any more.
  const std::optional<Invoice> current = invoice();
  return projectIsEditable(*m_project) && current && !current->isDeleted;
}

double SupplierInvoiceDetailScreen::grandTotal() const {
  // Reads the watched states on each call, so the result is never older than they are.
  return invoiceGrandTotal(m_items->state().value(), invoice());
}

// Builds a fresh body from the current states and swaps it in at the end. It must set m_table
// before refreshItems() and replace the old body only when the new one is complete.
void SupplierInvoiceDetailScreen::rebuild() {
  QString supplierName;
  // The name stays empty until the supplier has loaded; its change signal then brings the crumbs
  // up to date.
  if (const auto& s = m_supplier->state().value(); s && *s) supplierName = (*s)->name;
  // Set before the test for an invoice, so the trail shows even when there is no body. The last
  // crumb has no location because it is this page.
  m_crumbs->setItems({{QStringLiteral("الرئيسية"), QStringLiteral("/")},
                      {projectNameOf(*m_project), RoutePaths::projectSuppliersPath(m_projectId)},
                      {supplierName, RoutePaths::supplierInvoicesPath(m_projectId, m_supplierId)},
                      {QStringLiteral("تفاصيل الفاتورة"), {}}});

  const std::optional<Invoice> current = invoice();
  if (!current) {
    // takeWidget() gives the ownership back, so the old body has to be disposed of here. Clearing
    // both pointers afterwards stops the items handler from reaching a discarded table.
    if (m_body) discardWidget(m_scroll->takeWidget());
    m_body = nullptr;
    m_table = nullptr;
    return;
  }
  // Read once, so the edit and add buttons of one body agree with each other.
  const bool editable = isEditable();
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("invoiceDetailBody"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 24);
  column->setSpacing(16);

  // The information card.
  // The line with its badge, then the edit button, wrapping: on a window
  // just wide enough the button goes below the line rather than out of the
  // page.
  auto* info = new WrapRow(8, 8);
  auto* facts = new QWidget;
  auto* infoRow = new QHBoxLayout(facts);
  infoRow->setContentsMargins(0, 0, 0, 0);
  infoRow->setSpacing(8);
  const QString description = current->description.value_or(QString());
  // The date is isolated as left-to-right text so that the surrounding Arabic does not reorder its
  // parts. An empty or missing description shows as a dash.
  auto* line = mutedLine(QStringLiteral("التاريخ") + QStringLiteral(": ") + ltrIsolate(formatDate(current->date)) +
                         QStringLiteral("  |  ") + QStringLiteral("الوصف") + QStringLiteral(": ") +
                         (description.isEmpty() ? QStringLiteral("—") : description) + QStringLiteral("  |  ") +
                         QStringLiteral("العملة") + QStringLiteral(": "));
  line->setObjectName(QStringLiteral("invoiceInfo"));
  line->setWordWrap(false);
  // A description longer than the card is cut, not a card wider than the page.
  line->setMinimumWidth(1);
  infoRow->addWidget(line);
  // Also captured by the total's builder below. A new currency arrives as an invoice change, which
  // rebuilds the body, so the captured value does not go stale.
  const bool usd = current->currency == AppCurrency::usd;
  infoRow->addWidget(new StatusBadge(current->currency.label(), usd ? BadgeVariant::type : BadgeVariant::done));
  info->flow()->addWidget(facts);
  if (editable) {
    auto* edit = new AppButton(
        QStringLiteral("تعديل المعلومات"), [this] { editInvoice(); }, AppButtonVariant::secondary,
        AppButtonSize::small);
    edit->setIconGlyph(KitIcons::pencil);
    edit->setObjectName(QStringLiteral("editInvoiceButton"));
    info->flow()->addWidget(edit);
  }
  column->addWidget(new AppCard(info));

  // The items: the add button is the page's main action (Alt+N).
  QWidget* trailing = nullptr;
  if (editable) {
    auto* add = new AppButton(
        QStringLiteral("+ إضافة بند للفاتورة"), [this] { addItem(); }, AppButtonVariant::primary, AppButtonSize::small);
    add->setObjectName(QStringLiteral("addItemButton"));
    trailing = new TopBarActionsScope(add);
  }
  column->addWidget(new SectionHeader(QStringLiteral("بنود الفاتورة"), trailing));
  m_table = new AppTable;
  m_table->setObjectName(QStringLiteral("itemsTable"));
  column->addWidget(m_table);
  // Fills the table just assigned to m_table, since a new table starts without the items already
  // loaded.
  refreshItems();

  // Built again when the window crosses the wide breakpoint: from the current total.
  auto* stamps = new StampRow({{QStringLiteral("المجموع الكلي للفاتورة"),
                                [this, usd] {
                                  auto* total = new CurrencySingle(grandTotal(), usd);
                                  // Remembers the newest amount widget for the items handler. The
                                  // QPointer turns null by itself when that widget is destroyed,
                                  // so an amount replaced at the breakpoint leaves no dangling
                                  // pointer.
                                  m_total = total;
                                  return total;
                                },
                                StampTone::positive}});
  stamps->setObjectName(QStringLiteral("invoiceTotal"));
  column->addWidget(stamps);
  column->addStretch(1);

  // Taken out first because setWidget() deletes the widget it replaces on the spot; this way the
  // old body goes through discardWidget() instead.
  if (m_body) discardWidget(m_scroll->takeWidget());
  m_body = body;
  m_scroll->setWidget(body);
  // The page background shows through (setWidget turns filling on).
  body->setAutoFillBackground(false);
}

// Turns the items' state into a table configuration: rows, loading flag, cell builders and, when
// editing is allowed, row actions. It needs m_table, so callers make sure that a body exists or is
// being built.
void SupplierInvoiceDetailScreen::refreshItems() {
  const AsyncValue<std::vector<InvoiceItem>>& state = m_items->state();
  if (state.hasError()) {
    m_table->hide();
    return;
  }
  m_shown.clear();
  if (state.hasValue()) m_shown = QList<InvoiceItem>(state.value()->begin(), state.value()->end());
  AppTableConfig c;
  c.columns = {{QStringLiteral("البيان"), 300, false},
               {QStringLiteral("الكمية"), 120, true},
               {QStringLiteral("سعر القطعة"), 140, true},
               {QStringLiteral("الإجمالي"), 150, true}};
  c.rowCount = int(m_shown.size());
  // No value yet means loading, which keeps it apart from a loaded list with zero rows, the case
  // for the empty state.
  c.isLoading = !state.hasValue();
  // The builders capture this copy rather than m_shown, so their row numbers keep matching the
  // list they were made for even after m_shown is refilled. QList shares its data, so the copy is
  // cheap.
  const QList<InvoiceItem> shown = m_shown;
  c.leadingBuilder = pendingBadges(m_scope, QStringLiteral("invoice_items"), shown);
  c.cellBuilder = [shown](int row, int column) -> QWidget* {
    const InvoiceItem& item = shown.at(row);
    ElidedLabel* cell = nullptr;
    switch (column) {
      case 0:
        // Text cells return here; the number columns go on to be centred below the switch.
        return AppTable::textCell(item.description.isEmpty() ? QStringLiteral("—") : item.description);
      case 1:
        cell = new ElidedLabel(formatNumber(item.quantity));
        break;
      case 2:
        cell = new ElidedLabel(formatNumber(item.unitPrice));
        break;
      // The last column, the line total, in bold.
      default:
        cell = new ElidedLabel(formatNumber(item.lineTotal()));
        cell->setTextFont(appFont(14, AppFontWeight::bold));
        break;
    }
    cell->setAlignment(Qt::AlignCenter);
    return cell;
  };
  c.emptyState = [] {
    return new EmptyState(kList, QStringLiteral("لم يتم إضافة أصناف"),
                          QStringLiteral("لم تقم بإضافة بنود تفصيلية لهذه الفاتورة."));
  };
  // Without a builder the rows offer no edit or delete. The right to edit is read again on each
  // refresh.
  if (isEditable()) {
    c.rowActionsBuilder = [this, shown](int row) -> QWidget* {
      auto* actions = new RowActions(RowAction::edit | RowAction::remove);
      // Copied into the handler, so a click acts on the item this row was built for, not on
      // whatever holds the same position later.
      const InvoiceItem item = shown.at(row);
      connect(actions, &RowActions::actionChosen, this, [this, item](RowAction a) {
        if (a == RowAction::edit) {
          editItem(item);
        } else {
          deleteItem(item.id);
        }
      });
      return actions;
    };
  }
  m_table->setConfig(std::move(c));
}

void SupplierInvoiceDetailScreen::editInvoice() {
  const std::optional<Invoice> current = invoice();
  // The button may have been built while editing was still allowed, so the state is tested again
  // at the click. The form gets the current invoice, not the one drawn.
  if (!current || !isEditable()) return;
  InvoiceModalForm::open(this, m_scope, m_supplierId, m_projectId, *current);
}

void SupplierInvoiceDetailScreen::addItem() {
  if (!isEditable()) return;
  // No item is passed, which makes the form add a new line instead of editing one.
  InvoiceItemModalForm::open(this, m_scope, m_invoiceId, std::nullopt);
}

void SupplierInvoiceDetailScreen::editItem(const InvoiceItem& item) {
  if (!isEditable()) return;
  InvoiceItemModalForm::open(this, m_scope, m_invoiceId, item);
}

void SupplierInvoiceDetailScreen::deleteItem(const QString& itemId) {
  if (!isEditable()) return;
  auto form = m_scope.get(invoiceItemFormProvider, {});
  // The callback holds its own copy of form, so it does not depend on this function's local still
  // existing when the user confirms.
  confirmDelete(this, QStringLiteral("حذف هذا البند؟"), [form, itemId] { return form->submitDelete(itemId); });
}

}  // namespace korvane
