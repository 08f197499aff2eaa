/*
 * Shows a project's payments to workshops and suppliers in one table that can be searched, sorted
 * and exported, and edited while the project allows it. Providers for the rows, both totals and
 * the project feed the page, and a change in them, in the query or in the window width leads to
 * rebuild(). That derives the shown rows from the full list and gives the table a fresh
 * configuration. Adding and editing go through the party's own modal form and deleting through a
 * confirmation; the page never changes its rows itself.
 */
#include "features/outgoing/presentation/all_payments_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/export/csv_export_service.h"
#include "core/navigation/app_navigator.h"
#include "core/navigation/route_paths.h"
#include "core/services/confirm_delete.h"
#include "core/services/toast_service.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"
#include "core/utils/date_format.h"
#include "core/utils/exception_text.h"
#include "core/utils/number_format.h"
#include "core/widgets/app_button.h"
#include "core/widgets/crumbs.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/kit_icons.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/page_top_bar.h"
#include "core/widgets/row_actions.h"
#include "core/widgets/search_box.h"
#include "core/widgets/status_badge.h"
#include "core/widgets/thin_scroll_bars.h"
#include "core/widgets/when_finished.h"
#include "core/widgets/window_breakpoint.h"
#include "features/suppliers/presentation/supplier_payment_modal_form.h"
#include "features/sync/data/sync_providers.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "features/workshops/presentation/workshop_payment_modal_form.h"
#include "shared_providers/channel_registry_provider.h"

namespace korvane {

namespace {

const QString kPaymentsIcon = QString(QChar(0xef63));  // payments
const QString kTitle = QStringLiteral("سجل المدفوعات");
const QString kNoNote = QStringLiteral("—");

// The order must match columns() and csvRowOf(): the table passes these positions as plain
// integers to the cell builder and the sort.
enum Column { dateColumn, partyColumn, currencyColumn, amountColumn, noteColumn };

QList<AppTableColumn> columns() {
  return {{QStringLiteral("التاريخ"), 130},
          {QStringLiteral("الجهة (ورشة/مورد)"), 220},
          {QStringLiteral("العملة"), 120},
          {QStringLiteral("المبلغ المدفوع"), 260, true},
          {QStringLiteral("ملاحظة"), 320}};
}

QString partyText(const OutgoingPayment& payment) {
  return outgoingPartyLabel(payment.party) + u' ' + payment.partyName;
}

// Sorts by the underlying values where they have an order of their own: dates as dates and amounts
// as numbers, whatever their currency. Parties sort by their full text, so workshops and suppliers
// stay in separate groups, and a missing note sorts as empty text, not as the dash shown for it.
SortValue sortValueOf(const OutgoingPayment& payment, int column) {
  switch (column) {
    case dateColumn:
      return payment.date;
    case partyColumn:
      return partyText(payment);
    case currencyColumn:
      return payment.currency.label();
    case amountColumn:
      return payment.amount;
    default:
      return payment.note.value_or(QString());
  }
}

BadgeVariant currencyVariant(const AppCurrency& currency) {
  return currency == AppCurrency::usd ? BadgeVariant::type : BadgeVariant::done;
}

// A badge at the start side of its cell, at its own size.
QWidget* badgeCell(QWidget* badge, QWidget* after = nullptr) {
  auto* cell = new QWidget;
  auto* row = new QHBoxLayout(cell);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(badge);
  // The second widget takes the width left over; without one a stretch takes it, so the badge is
  // not pulled wide.
  if (after) {
    row->addWidget(after, 1);
  } else {
    row->addStretch(1);
  }
  return cell;
}

QWidget* buildCell(const OutgoingPayment& payment, int column) {
  switch (column) {
    case dateColumn:
      return AppTable::textCell(formatDate(payment.date));
    case partyColumn: {
      const bool workshop = payment.party == OutgoingParty::workshop;
      auto* name = new ElidedLabel(payment.partyName);
      // Lets the name take the rest of the cell beside the badge and be elided there, so a long
      // name does not widen the column.
      name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      return badgeCell(
          new StatusBadge(outgoingPartyLabel(payment.party), workshop ? BadgeVariant::type : BadgeVariant::done), name);
    }
    case currencyColumn:
      return badgeCell(new StatusBadge(payment.currency.label(), currencyVariant(payment.currency)));
    case amountColumn: {
      auto* amount = new ElidedLabel(formatNumber(payment.amount));
      amount->setTextFont(appFont(14, AppFontWeight::semibold));
      amount->setAlignment(Qt::AlignHCenter);
      amount->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      return amount;
    }
    default:
      return AppTable::textCell(payment.note.value_or(kNoNote));
  }
}

// Calls `open` with the payment once it is read, while the page is shown;
// nothing when it is gone, and a failed read as an error toast.
template <typename Payment, typename Open>
void whenStored(QWidget* page, const QFuture<std::optional<Payment>>& read, Open open) {
  whenFinished(page, read, [page, open](QFuture<std::optional<Payment>> done) {
    std::optional<Payment> stored;
    // result() rethrows whatever made the read fail, so this call has to stand inside the try.
    try {
      stored = done.result();
    } catch (...) {
      ToastService::error(page, exceptionText(std::current_exception()));
      return;
    }
    if (stored) open(*stored);
  });
}

}  // namespace

// One text per entry of columns(), in the same order, because exportCsv() takes its headers from
// there. The search reads these texts too, so a change here also changes what can be found.
QStringList AllPaymentsScreen::csvRowOf(const OutgoingPayment& payment) {
  return {formatDate(payment.date), partyText(payment), payment.currency.label(), formatNumber(payment.amount),
          payment.note.value_or(kNoNote)};
}

// Joins the texts as displayed, so a search matches the formatted date and amount, and the word
// for workshop or supplier finds all payments of that kind.
QString AllPaymentsScreen::searchTextOf(const OutgoingPayment& payment) { return csvRowOf(payment).join(u' '); }

// The providers obtained with get() are kept as members, which holds them alive as long as the
// page is.
AllPaymentsScreen::AllPaymentsScreen(ProviderScope& scope, const QString& projectId, QWidget* parent)
    : QWidget(parent),
      m_scope(scope),
      m_projectId(projectId),
      m_rows(scope.get(outgoingPaymentsProvider, projectId)),
      m_total(scope.get(outgoingPaymentsTotalProvider, projectId)),
      m_serverTotal(scope.get(serverOutgoingTotalProvider, projectId)),
      m_project(scope.get(projectByIdProvider, projectId)),
      m_breakpoint(new BreakpointWatcher(this)) {
  setObjectName(QStringLiteral("AllPaymentsScreen"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // Narrow windows list the payments as cards, as long as the list is: the
  // page scrolls. Wide ones fill the viewport and scroll inside the table.
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the body fill the viewport, which the table's stretch needs in order to use the full
  // height.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  applyThinScrollBars(scroll);
  outer->addWidget(scroll);
  auto* body = new QWidget;
  scroll->setWidget(body);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_crumbs = new Crumbs;
  connect(m_crumbs, &Crumbs::navigateRequested, this,
          [this](const QString& location) { m_scope.read(appNavigatorProvider).go(location); });
  column->addWidget(m_crumbs);

  m_topBar = new PageTopBar(kTitle);
  m_topBar->setCompact(true);
  auto* subtitle = new QLabel(QStringLiteral("كل الدفعات الصادرة للورشات والتوريدات في مكان واحد"));
  subtitle->setFont(appFont(13.5));
  QPalette palette = subtitle->palette();
  palette.setColor(QPalette::WindowText, AppColors::color(AppColors::muted));
  subtitle->setPalette(palette);
  m_topBar->setSubtitle(subtitle);
  m_search = new SearchBox(QStringLiteral("بحث بالاسم، التاريخ، أو الملاحظة..."), 300);
  // Search and sort only change the query; its changed signal then triggers the one rebuild.
  connect(m_search, &SearchBox::searchChanged, &m_query, &TableQuery::search);
  m_topBar->setSearchBox(m_search);
  column->addWidget(m_topBar);
  column->addSpacing(14);

  m_table = new AppTable;
  m_table->setObjectName(QStringLiteral("allPaymentsTable"));
  connect(m_table, &AppTable::sortRequested, &m_query, &TableQuery::sort);
  column->addWidget(m_table, 1);
  // Takes the rest when the table stops growing (the narrow cards), so that
  // they stay at the top.
  column->addStretch(0);

  connect(&m_query, &TableQuery::changed, this, &AllPaymentsScreen::rebuild);
  // A new list, a new local total and a finished server fetch all end in the same rebuild, since
  // the footer is part of the table's configuration.
  for (NotifierBase* source : std::initializer_list<NotifierBase*>{m_rows.get(), m_total.get(), m_serverTotal.get()})
    connect(source, &NotifierBase::changed, this, &AllPaymentsScreen::rebuild);
  // The project supplies both the name in the crumbs and the right to edit, so both parts are
  // refreshed.
  connect(m_project.get(), &NotifierBase::changed, this, [this] {
    rebuildCrumbs();
    rebuild();
  });
  connect(m_breakpoint, &BreakpointWatcher::wideChanged, this, &AllPaymentsScreen::rebuild);
  // The signals report later changes only; these calls show the state the providers already have.
  rebuildCrumbs();
  rebuild();
}

AllPaymentsScreen::~AllPaymentsScreen() = default;

void AllPaymentsScreen::rebuildCrumbs() {
  // The outer optional is empty until the project is read, the inner one when there is no such
  // project. In both cases the crumb has no text, but its link still works because it is built
  // from the id.
  const auto& project = m_project->state().value();
  const QString name = project && *project ? (*project)->name : QString();
  m_crumbs->setItems({{QStringLiteral("الرئيسية"), QStringLiteral("/")},
                      {name, RoutePaths::projectOverviewPath(m_projectId)},
                      {kTitle, QString()}});
}

void AllPaymentsScreen::rebuild() {
  const auto& project = m_project->state().value();
  // Without a loaded project the page counts as read-only, so the add buttons and row actions
  // appear only once the project is known to be editable.
  const bool editable = project && *project && (*project)->isEditable();
  // Runs before the error check below, so the buttons follow the project and the width even when
  // the rows could not be read.
  rebuildActions(editable);
  const AsyncValue<std::vector<OutgoingPayment>>& rows = m_rows->state();
  if (rows.hasError()) {
    // A failed read shows no table, not the rows from before it.
    m_shown.clear();
    m_table->hide();
    return;
  }
  m_table->show();
  const QList<OutgoingPayment> all =
      rows.value() ? QList<OutgoingPayment>(rows.value()->begin(), rows.value()->end()) : QList<OutgoingPayment>();
  // Starts from the full list each time, so clearing the search brings every row back.
  m_shown = m_query.apply<OutgoingPayment>(all, &sortValueOf, &searchTextOf);
  AppTableConfig config = tableConfig(editable);
  // Without a first value the list above is empty as well; this flag lets the table tell loading
  // from a project that has no payments.
  config.isLoading = !rows.hasValue();
  // Taken from the unfiltered list: with 12 payments and no match the message speaks of the
  // search, with 0 payments it says that none are recorded.
  const bool searchedAway = !all.isEmpty();
  config.emptyState = [searchedAway] {
    if (searchedAway)
      return new EmptyState(KitIcons::searchOff, QStringLiteral("لا نتائج مطابقة"),
                            QStringLiteral("جرّب كلمة بحث مختلفة."));
    return new EmptyState(kPaymentsIcon, QStringLiteral("لا يوجد دفعات مسجّلة"), QStringLiteral(" سجل الدفعات هنا ."));
  };
  m_table->setConfig(std::move(config));
}

void AllPaymentsScreen::rebuildActions(bool editable) {
  const std::pair<bool, bool> shown{m_breakpoint->isWide(), editable};
  // rebuild() runs on every data change, but the buttons depend only on these two flags. Stopping
  // here keeps the existing buttons, and any focus on them, through ordinary updates.
  if (m_shownActions == shown) return;
  m_shownActions = shown;
  QList<QWidget*> actions;
  // Cleared before the new set is made, so a pointer stays null when its button is not offered:
  // the export button in narrow windows, the add buttons in a read-only project.
  m_excel = m_addWorkshop = m_addSupplier = nullptr;
  if (shown.first) {
    m_excel = new AppButton(
        QStringLiteral("تصدير Excel"), [this] { exportCsv(); }, AppButtonVariant::secondary);
    m_excel->setObjectName(QStringLiteral("excelButton"));
    actions << m_excel;
  }
  if (editable) {
    // The workshop button comes first: it is the page's main action (Alt+N).
    m_addWorkshop = new AppButton(QStringLiteral("+ دفعة لورشة"), [this] { addWorkshopPayment(); });
    m_addWorkshop->setObjectName(QStringLiteral("addWorkshopPaymentButton"));
    m_addSupplier = new AppButton(QStringLiteral("+ دفعة لمورد"), [this] { addSupplierPayment(); });
    m_addSupplier->setObjectName(QStringLiteral("addSupplierPaymentButton"));
    actions << m_addWorkshop << m_addSupplier;
  }
  // Also called with an empty list, which a narrow window on a read-only project gives.
  m_topBar->setActions(actions);
}

// The table calls the builders after this function has returned, so each owns what it needs
// instead of referring to locals.
AppTableConfig AllPaymentsScreen::tableConfig(bool editable) {
  AppTableConfig config;
  config.columns = columns();
  config.rowCount = int(m_shown.size());
  config.sortable = true;
  // The sort state lives in the query; the table is only told which column and direction to mark.
  config.sortColumn = m_query.sortColumn();
  config.sortAscending = m_query.ascending();
  // The builders share this copy, so their row numbers keep matching its rows even after a later
  // rebuild replaces m_shown.
  const QList<OutgoingPayment> shown = m_shown;
  config.cellBuilder = [shown](int row, int column) { return buildCell(shown.at(row), column); };
  // A pointer, because the builder below outlives this call and needs the notifier itself, not a
  // copy.
  PendingSyncIndexNotifier* pending = &m_scope.read(pendingSyncIndexProvider);
  config.leadingBuilder = [pending, shown](int row) -> QWidget* {
    const OutgoingPayment& payment = shown.at(row);
    const bool workshop = payment.party == OutgoingParty::workshop;
    // The merged row keeps only the payment's id, so the party decides which table's pending
    // changes the badge looks up.
    return new SyncPendingBadge(
        *pending, workshop ? QStringLiteral("workshop_payments") : QStringLiteral("supplier_payments"), payment.id);
  };
  if (editable) {
    config.rowActionsBuilder = [this, shown](int row) {
      auto* actions = new RowActions(RowAction::edit | RowAction::remove);
      // The payment is copied into the handler, so the action hits the row it was built for. The
      // page is the connection's context, which ends the connection when the page is destroyed.
      connect(actions, &RowActions::actionChosen, this, [this, payment = shown.at(row)](RowAction action) {
        if (action == RowAction::edit) {
          editPayment(payment);
        } else {
          deletePayment(payment);
        }
      });
      return actions;
    };
  }
  // Computed from the providers and not from m_shown, so a search leaves the footer's total
  // unchanged.
  const std::optional<DualAmount> total = ServerOutgoingTotal::shownTotal(m_serverTotal->state(), m_total->state());
  // The 3 and the 2 add up to the five entries of columns(); adding or removing a column means
  // adjusting them.
  config.footerCells = {{3,
                         [] {
                           auto* label = new QLabel(QStringLiteral("الإجمالي"));
                           label->setFont(appFont(14, AppFontWeight::bold));
                           return label;
                         }},
                        {2, [total]() -> QWidget* {
                           // No total yet gives a blank cell, so that a missing figure does not
                           // look like zero.
                           if (!total) return new QWidget;
                           auto* badge = new CurrencyDualBadge(total->usd, total->syp);
                           badge->setObjectName(QStringLiteral("allPaymentsTotal"));
                           return badge;
                         }}};
  return config;
}

void AllPaymentsScreen::addWorkshopPayment() {
  // Neither a party nor a stored payment is passed, unlike in editPayment(), which gives the form
  // both.
  WorkshopPaymentModalForm::open(this, m_scope, m_projectId, std::nullopt, std::nullopt);
}

void AllPaymentsScreen::addSupplierPayment() {
  SupplierPaymentModalForm::open(this, m_scope, m_projectId, std::nullopt, std::nullopt);
}

// The party selects the repository and the form, since an id is only meaningful within its own
// table.
void AllPaymentsScreen::editPayment(const OutgoingPayment& payment) {
  // The row may be older than the stored payment (or the payment gone): the
  // form gets what the database holds now.
  if (payment.party == OutgoingParty::workshop) {
    whenStored(this, m_scope.read(workshopPaymentRepositoryProvider).getById(payment.id),
               [this, partyId = payment.partyId](const WorkshopPayment& stored) {
                 WorkshopPaymentModalForm::open(this, m_scope, m_projectId, partyId, stored);
               });
  } else {
    whenStored(this, m_scope.read(supplierPaymentRepositoryProvider).getById(payment.id),
               [this, partyId = payment.partyId](const SupplierPayment& stored) {
                 SupplierPaymentModalForm::open(this, m_scope, m_projectId, partyId, stored);
               });
  }
}

void AllPaymentsScreen::exportCsv() {
  const AsyncValue<std::vector<OutgoingPayment>>& state = m_rows->state();
  // Returns without a message while the rows are loading or could not be read, so no incomplete
  // list is exported.
  if (state.isLoading() || state.hasError() || !state.value()) return;
  QStringList headers;
  // Headers come from the table's own columns, so the file and the table share their wording and
  // order.
  for (const AppTableColumn& column : columns()) headers << column.label;
  QList<QStringList> rows;
  // Goes through the provider's list, not m_shown: the file holds every payment, newest first,
  // whatever is searched or sorted on the page.
  for (const OutgoingPayment& payment : *state.value()) rows << csvRowOf(payment);
  const auto& project = m_project->state().value();
  const QString name = project && *project ? (*project)->name : QString();
  CsvExportService::exportWithToasts(this, m_scope.read(channelRegistryProvider),
                                     QStringLiteral("جميع المدفوعات للمشروع") + u' ' + name, headers, rows);
}

void AllPaymentsScreen::deletePayment(const OutgoingPayment& payment) {
  // Gives both kinds of payment one signature, so the confirmation below need not know which form
  // does the deleting.
  std::function<QFuture<void>()> remove;
  if (payment.party == OutgoingParty::workshop) {
    auto form = m_scope.get(workshopPaymentFormProvider, {});
    // The callback holds the form itself, which keeps it alive after this function has returned;
    // nothing is deleted until the callback is called.
    remove = [form, id = payment.id] { return form->submitDelete(id); };
  } else {
    auto form = m_scope.get(supplierPaymentFormProvider, {});
    remove = [form, id = payment.id] { return form->submitDelete(id); };
  }
  // No refresh follows: the deletion reaches the table through the live list, which delivers a new
  // value when the stored payments change.
  confirmDelete(this, QStringLiteral("حذف هذه الدفعة؟"), std::move(remove), {}, QStringLiteral("تم حذف الدفعة"));
}

}  // namespace korvane
