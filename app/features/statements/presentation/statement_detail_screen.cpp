/*
 * Shows one statement as a page: its date and note, the expense table, the conversions and the
 * cash-flow box, with controls to edit and export. The constructor builds the crumbs and top bar
 * once, then listens to the statement, figures, items and project; a change in one of them runs
 * rebuild, which throws away the scrolling content and makes it anew from their current states.
 * The getters therefore find widgets by object name instead of keeping pointers. Adds and edits go
 * out through modal forms, item deletes through the item form.
 */
#include "features/statements/presentation/statement_detail_screen.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/navigation/app_navigator.h"
#include "core/navigation/route_paths.h"
#include "core/services/toast_service.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"
#include "core/utils/amount_sign.h"
#include "core/utils/bidi_text.h"
#include "core/utils/date_format.h"
#include "core/utils/number_format.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_card.h"
#include "core/widgets/app_table.h"
#include "core/widgets/crumbs.h"
#include "core/widgets/discard_widget.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/kit_icons.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/page_top_bar.h"
#include "core/widgets/row_actions.h"
#include "core/widgets/status_badge.h"
#include "core/widgets/thin_scroll_bars.h"
#include "core/widgets/when_finished.h"
#include "core/widgets/window_breakpoint.h"
#include "features/statements/presentation/pdf/statement_report.h"
#include "features/statements/presentation/statement_delete.h"
#include "features/statements/presentation/statement_item_modal_form.h"
#include "features/statements/presentation/statement_meta_modal_form.h"
#include "features/sync/data/sync_providers.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "shared_providers/channel_registry_provider.h"

namespace korvane {

namespace {

const QString kPrint = QString(QChar(0xe8ad));  // print

QLabel* textLabel(const QString& text, qreal size = 14, AppFontWeight weight = AppFontWeight::regular,
                  QRgb colour = AppColors::ink) {
  auto* label = new QLabel(text);
  // Entered notes pass through here; the plain format shows their characters as typed, where the
  // label's default would render text that looks like rich text as such.
  label->setTextFormat(Qt::PlainText);
  label->setFont(appFont(size, weight));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, AppColors::color(colour));
  label->setPalette(palette);
  return label;
}

// One amount with its currency mark, shown at once: table rows are static,
// and a figure counting up in a fixed cell would be drawn shrunk.
QWidget* amountCell(double value, bool usd) {
  auto* line = new CountUpText(value, figureStyle(), {}, {}, 0, false);
  line->setTrailing(TextRun{usd ? kUsdMark : kSypMark, appFont(14, AppFontWeight::bold),
                            AppColors::color(usd ? kUsdMarkColour : kSypMarkColour)},
                    4);
  return line;
}

QString signText(CashFlowSign sign, double amount) {
  switch (sign) {
    case CashFlowSign::plus:
      return QStringLiteral("+ ");
    case CashFlowSign::minus:
      return QStringLiteral("- ");
    case CashFlowSign::signed_:
      // A negative amount gets no text here, as its minus is left to formatNumber; zero gets none
      // either.
      return displayedSign(amount) == AmountSign::positive ? QStringLiteral("+") : QString();
    case CashFlowSign::none:
      break;
  }
  return {};
}

// The colour of a cash-flow amount.
enum class CashFlowTone { positive, negative, bySign, positiveUnlessNegative };

// The two fixed tones ignore the amount. The other two differ at zero: bySign gives ink,
// positiveUnlessNegative gives the success colour.
QRgb toneColour(CashFlowTone tone, double amount) {
  const AmountSign sign = displayedSign(amount);
  switch (tone) {
    case CashFlowTone::positive:
      return AppColors::success;
    case CashFlowTone::negative:
      return AppColors::danger;
    case CashFlowTone::bySign:
      return sign == AmountSign::positive   ? AppColors::success
             : sign == AmountSign::negative ? AppColors::danger
                                            : AppColors::ink;
    case CashFlowTone::positiveUnlessNegative:
      return sign == AmountSign::negative ? AppColors::danger : AppColors::success;
  }
  return AppColors::ink;
}

// Describes one line of the cash-flow box for both currencies, so that buildCashFlow can make its
// rows in a loop.
struct CashFlowLineSpec {
  // Part of the object names, such as "cashFlow:fee:usd"; read as Latin-1 text and held as a bare
  // pointer, so a string literal fits.
  const char* key;
  QString label;
  DualAmount amount;
  CashFlowSign sign;
  CashFlowTone tone;
  bool bold;
  // Marks the closing line: larger text, more padding, the wash background and no divider below.
  bool total;
};

// One row of the cash-flow box: label, dollars and pounds at 2 : 1 : 1.
QWidget* cashFlowRow(QWidget* label, QWidget* usd, QWidget* sypCell, bool total) {
  auto* row = new QWidget;
  // Ordinary rows stay unfilled and let the box's white show through.
  row->setAutoFillBackground(total);
  if (total) {
    QPalette palette = row->palette();
    palette.setColor(QPalette::Window, AppColors::color(AppColors::wash));
    row->setPalette(palette);
  }
  auto* layout = new QHBoxLayout(row);
  const int vertical = total ? 16 : 11;
  layout->setContentsMargins(16, vertical, 16, vertical);
  layout->setSpacing(12);
  layout->addWidget(label, 2);
  layout->addWidget(usd, 1);
  layout->addWidget(sypCell, 1);
  return row;
}

QWidget* cashFlowCell(const char* key, const char* side, CashFlowSign sign, double amount, QRgb colour, bool bold,
                      bool total, const QString& mark) {
  const qreal size = total ? 17 : 14.5;
  auto* cell = new FitLine;
  cell->setObjectName(QStringLiteral("cashFlow:%1:%2").arg(QLatin1String(key), QLatin1String(side)));
  cell->setRuns({{cashFlowAmountText(sign, amount), appFont(size, bold ? AppFontWeight::bold : AppFontWeight::semibold),
                  AppColors::color(colour)},
                 {mark, appFont(size, AppFontWeight::bold), AppColors::color(colour)}},
                4);
  return cell;
}

QWidget* divider() {
  auto* line = new QWidget;
  line->setFixedHeight(1);
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, AppColors::color(AppColors::line));
  line->setPalette(palette);
  return line;
}

// The bordered box of the cash flow.
class CashFlowBox : public QWidget {
 public:
  explicit CashFlowBox(QWidget* parent = nullptr) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppColors::color(AppColors::line), 1));
    painter.setBrush(AppColors::color(AppColors::white));
    // Insetting by half the pen's width puts the one-pixel line wholly inside the widget: at a
    // width of 100 its centre runs from 0.5 to 99.5, so it covers 0 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  }
};

}  // namespace

// Joins the prefix and the number: 150 with minus gives "- " and then the formatted 150. The
// amount itself is not negated.
QString cashFlowAmountText(CashFlowSign sign, double amount) { return signText(sign, amount) + formatNumber(amount); }

// The provider handles are taken first, since rebuild reads their states. The figures are looked
// up by project and statement together; the statement, items and project by one id.
StatementDetailScreen::StatementDetailScreen(ProviderScope& scope, const QString& projectId, const QString& statementId,
                                             QWidget* parent)
    : QWidget(parent),
      m_scope(scope),
      m_projectId(projectId),
      m_statementId(statementId),
      m_statement(scope.get(statementProvider, statementId)),
      m_figures(scope.get(adoptedStatementComputationProvider, StatementKey{projectId, statementId})),
      m_items(scope.get(statementItemsProvider, statementId)),
      m_project(scope.get(projectByIdProvider, projectId)),
      m_itemForm(scope.get(statementItemFormProvider, {})) {
  setObjectName(QStringLiteral("StatementDetailScreen"));
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(0);

  m_crumbs = new Crumbs;
  connect(m_crumbs, &Crumbs::navigateRequested, this, &StatementDetailScreen::navigate);
  m_column->addWidget(m_crumbs);

  m_topBar = new PageTopBar(QStringLiteral("تفاصيل كشف الممول"));
  auto* subtitle = textLabel(QStringLiteral("المبالغ أدناه محسوبة تلقائياً في الوقت الفعلي وتطابق حركة الصندوق"), 13.5,
                             AppFontWeight::regular, AppColors::muted);
  m_topBar->setSubtitle(subtitle);
  m_topBar->setTitleBadge(
      new SyncPendingBadge(scope.read(pendingSyncIndexProvider), QStringLiteral("statements"), statementId));
  m_column->addWidget(m_topBar);
  // Watches the width because the actions depend on it. The top bar and the watcher must both
  // exist before the first rebuildActions.
  m_breakpoint = new BreakpointWatcher(this);
  connect(m_breakpoint, &BreakpointWatcher::wideChanged, this, [this] { rebuildActions(); });
  rebuildActions();

  // The item form is left out, since the page shows nothing of its state. The sources can change
  // in turn while loading, and each change rebuilds the content in full, so rebuild has to cope
  // with a partly loaded set.
  for (NotifierBase* source :
       std::initializer_list<NotifierBase*>{m_statement.get(), m_figures.get(), m_items.get(), m_project.get()}) {
    connect(source, &NotifierBase::changed, this, [this] { rebuild(); });
  }
  rebuild();
}

StatementDetailScreen::~StatementDetailScreen() = default;

void StatementDetailScreen::rebuildActions() {
  QList<QWidget*> actions;
  // Cleared first, so that in a narrow window no pointer to a replaced button remains. The PDF
  // action exists in wide windows alone.
  m_pdf = nullptr;
  if (m_breakpoint->isWide()) {
    m_pdf = new AppButton(
        QStringLiteral("تصدير PDF"), [this] { exportPdf(); }, AppButtonVariant::secondary);
    m_pdf->setIconGlyph(kPrint);
    m_pdf->setObjectName(QStringLiteral("pdfButton"));
    actions << m_pdf;
  }
  m_topBar->setActions(actions);
}

// The outer value is empty until the project has loaded and the inner one when there is no
// project; both give false, so edit controls stay hidden until the project is known to be
// editable.
bool StatementDetailScreen::isEditable() const {
  const auto& project = m_project->state().value();
  return project && *project && (*project)->isEditable();
}

// This and the getters below search the current content by object name. They return null before
// the statement is loaded or when the widget was not built, such as the buttons of a project that
// is not editable. A result must not be kept across a rebuild, which discards the widget.
AppButton* StatementDetailScreen::editButton() const {
  return m_content ? m_content->findChild<AppButton*>(QStringLiteral("editStatementButton")) : nullptr;
}
AppButton* StatementDetailScreen::addItemButton() const {
  return m_content ? m_content->findChild<AppButton*>(QStringLiteral("addItemButton")) : nullptr;
}
AppTable* StatementDetailScreen::expensesTable() const {
  return m_content ? m_content->findChild<AppTable*>(QStringLiteral("expensesTable")) : nullptr;
}
AppTable* StatementDetailScreen::conversionsTable() const {
  return m_content ? m_content->findChild<AppTable*>(QStringLiteral("conversionsTable")) : nullptr;
}
QWidget* StatementDetailScreen::cashFlow() const {
  return m_content ? m_content->findChild<QWidget*>(QStringLiteral("cashFlow")) : nullptr;
}

// Works in a fixed order: crumbs, saved scroll position, old content out, new content in. Without
// a loaded statement it stops after the removal, leaving the crumbs and the top bar.
void StatementDetailScreen::rebuild() {
  const auto& project = m_project->state().value();
  const auto& statement = m_statement->state().value();
  // An error counts as not loaded, even if a value is held beside it.
  const bool loaded = statement && *statement && !m_statement->state().hasError();
  QList<Breadcrumb> trail{
      {QStringLiteral("الرئيسية"), QStringLiteral("/")},
      {project && *project ? (*project)->name : QString(), RoutePaths::projectOverviewPath(m_projectId)},
      {QStringLiteral("كشف حساب الممول"), RoutePaths::projectStatementsPath(m_projectId)}};
  // The page's own crumb has no location to go to and waits for the date; the project's crumb has
  // an empty name until the project loads.
  if (loaded) trail.append({formatDate((*statement)->date), QString()});
  m_crumbs->setItems(trail);

  // The scroll position survives a recomputation.
  const int scrolled = m_content ? m_content->verticalScrollBar()->value() : 0;
  if (m_content) {
    discardWidget(m_content);
    // Cleared at once so that the getters return null when the method leaves early below.
    m_content = nullptr;
  }
  if (!loaded) return;

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 8, 0, 24);
  column->setSpacing(0);
  column->addWidget(buildStatementLine(**statement));

  AppButton* addItem = nullptr;
  if (isEditable()) {
    addItem = new AppButton(
        QStringLiteral("+ إضافة بند مصاريف إضافي يدوياً"), [this] { this->addItem(); }, AppButtonVariant::secondary,
        AppButtonSize::small);
    addItem->setObjectName(QStringLiteral("addItemButton"));
  }
  column->addWidget(new SectionHeader(QStringLiteral("1. المصاريف المدفوعة للورشات والتوريدات"), addItem));
  // Null after a failed computation: the heading then stands without a table.
  if (QWidget* expenses = buildExpenses()) column->addWidget(expenses);

  const AsyncValue<StatementComputation>& figures = m_figures->state();
  // While loading, the expense table shows its loading state, but the conversions and the cash
  // flow are left out until there are figures.
  const bool hasFigures = figures.hasValue() && !figures.hasError();
  if (hasFigures && figures.value()->hasConversions()) {
    column->addWidget(new SectionHeader(QStringLiteral("2. تأثير التسويات والتحويلات")));
    column->addWidget(buildConversions(*figures.value()));
  }
  column->addWidget(new SectionHeader(QStringLiteral("3. خلاصة حركة الصندوق -الرصيد الفعلي-")));
  if (hasFigures) column->addWidget(buildCashFlow(*figures.value()));
  column->addStretch(1);

  m_content = new QScrollArea;
  m_content->setObjectName(QStringLiteral("statementContent"));
  m_content->setFrameShape(QFrame::NoFrame);
  m_content->setWidgetResizable(true);
  applyThinScrollBars(m_content);
  m_content->setWidget(body);
  // Must follow setWidget, which takes ownership of the body and turns its background filling on;
  // left on, it would cover the page's background.
  body->setAutoFillBackground(false);
  m_content->viewport()->setAutoFillBackground(false);
  m_column->addWidget(m_content, 1);
  m_content->verticalScrollBar()->setValue(scrolled);
}

QWidget* StatementDetailScreen::buildStatementLine(const Statement& statement) {
  auto* line = new QWidget;
  auto* flow = new FlowLayout(line, 12, 8);
  flow->setLineAlignment(Qt::AlignVCenter);
  // Date and note sit in one widget, so the flow layout can move the edit button to a new line
  // without splitting them.
  auto* text = new QWidget;
  auto* parts = new QHBoxLayout(text);
  parts->setContentsMargins(0, 0, 0, 0);
  parts->setSpacing(0);
  const QString note = statement.note.value_or(QString());
  auto* date = textLabel(formatDate(statement.date), 14.5, AppFontWeight::bold);
  date->setObjectName(QStringLiteral("statementDate"));
  auto* noteLabel = textLabel(note.isEmpty() ? QStringLiteral("—") : note, 14.5, AppFontWeight::bold);
  noteLabel->setObjectName(QStringLiteral("statementNote"));
  parts->addWidget(textLabel(QStringLiteral("تاريخ الكشف: "), 14.5));
  parts->addWidget(date);
  parts->addWidget(textLabel(QStringLiteral("  |  ملاحظة: "), 14.5));
  parts->addWidget(noteLabel);
  flow->addWidget(text);
  if (isEditable()) {
    auto* edit = new AppButton(
        QStringLiteral("تعديل المعلومات أو نسبة أجور الإدارة"), [this] { editStatement(); },
        AppButtonVariant::secondary, AppButtonSize::small);
    edit->setIconGlyph(KitIcons::pencil);
    edit->setObjectName(QStringLiteral("editStatementButton"));
    flow->addWidget(edit);
  }
  auto* card = new AppCard(line);
  card->setObjectName(QStringLiteral("statementLine"));
  return card;
}

// Three outcomes: null on an error, a table in its loading state without figures, and otherwise
// the full table. Whether the project is editable decides if rows can carry actions.
QWidget* StatementDetailScreen::buildExpenses() {
  const AsyncValue<StatementComputation>& figures = m_figures->state();
  if (figures.hasError()) return nullptr;
  auto* table = new AppTable;
  table->setObjectName(QStringLiteral("expensesTable"));
  AppTableConfig config;
  config.columns = {{QStringLiteral("الجهة / البيان"), 260, false},
                    {QStringLiteral("المدفوع دولار ($)"), 150, true},
                    {QStringLiteral("المدفوع سوري (ل.س)"), 150, true}};
  if (!figures.hasValue()) {
    config.isLoading = true;
    table->setConfig(config);
    return table;
  }
  // Copied because the table may call the builders after this method returns, when the provider's
  // state may have been replaced. The lambdas below then hold their own rows.
  const StatementComputation computed = *figures.value();
  const std::vector<StatementExpenseRow> rows = computed.expenseRows;
  config.rowCount = int(rows.size());
  config.cellBuilder = [rows](int row, int column) -> QWidget* {
    const StatementExpenseRow& r = rows.at(size_t(row));
    if (column == 0) return AppTable::textCell(r.label);
    return amountCell(column == 1 ? r.amount.usd : r.amount.syp, column == 1);
  };
  config.rowName = [rows](int row) { return rows.at(size_t(row)).label; };
  // Hand-entered lines carry their item's pending badge; party lines nothing.
  config.leadingBuilder = [rows, &index = m_scope.read(pendingSyncIndexProvider)](int row) -> QWidget* {
    // The index is held by reference and has to outlive the table; the rows are held by value.
    const std::optional<QString>& itemId = rows.at(size_t(row)).itemId;
    return itemId ? new SyncPendingBadge(index, QStringLiteral("statement_items"), *itemId) : nullptr;
  };
  config.emptyState = [] {
    return new EmptyState(AppIcons::longReceipt, QStringLiteral("لا يوجد مصاريف"),
                          QStringLiteral("لم يتم إضافة أو سحب أي مصاريف لهذا المشروع"));
  };
  // Actions only on lines that stand for one of this statement's live items.
  if (isEditable()) {
    config.rowActionsBuilder = [this, rows](int row) -> QWidget* {
      const std::optional<QString>& itemId = rows.at(size_t(row)).itemId;
      // An item id alone is not enough: the figures and the items come from separate providers, so
      // a row can name an item that the list no longer holds, or does not hold yet. A change in
      // the items rebuilds the table and settles it.
      if (!itemId || !liveItem(*itemId)) return nullptr;
      auto* actions = new RowActions(RowAction::edit | RowAction::remove);
      // Takes the id by value: itemId refers into the rows kept by the builder, and the choice is
      // made later.
      connect(actions, &RowActions::actionChosen, this, [this, id = *itemId](RowAction action) {
        if (action == RowAction::edit) {
          editItem(id);
        } else {
          deleteItem(id);
        }
      });
      return actions;
    };
  }
  // Each total stands under its own column.
  const DualAmount total = computed.expenses;
  config.footerUnderColumns = true;
  config.footerCells = {
      {1, [] { return textLabel(QStringLiteral("مجموع المصاريف"), 14, AppFontWeight::bold); }},
      {1, [total] { return amountCell(total.usd, true); }},
      {1, [total] { return amountCell(total.syp, false); }},
  };
  table->setConfig(config);
  return table;
}

// Sets no empty state, because rebuild calls it when the figures have conversions.
QWidget* StatementDetailScreen::buildConversions(const StatementComputation& figures) {
  auto* table = new AppTable;
  table->setObjectName(QStringLiteral("conversionsTable"));
  AppTableConfig config;
  config.columns = {{QStringLiteral("التاريخ"), 120, false},
                    {QStringLiteral("العملية"), 160, false},
                    {QStringLiteral("التأثير على الدولار"), 180, true},
                    {QStringLiteral("التأثير على السوري"), 180, true}};
  const std::vector<StatementConversionRow> rows = figures.conversionRows;
  config.rowCount = int(rows.size());
  config.cellBuilder = [rows](int row, int column) -> QWidget* {
    const StatementConversionRow& r = rows.at(size_t(row));
    switch (column) {
      case 0:
        return AppTable::textCell(formatDate(r.date));
      case 1:
        return new StatusBadge(r.type.label(),
                               r.type == ConversionType::buyUsd ? BadgeVariant::type : BadgeVariant::done);
      case 2:
        // The impact is already signed: buying 100 dollars for 1,500,000 pounds arrives as 100 and
        // -1,500,000.
        return new SignedAmount(r.impact.usd);
      default:
        return new SignedAmount(r.impact.syp);
    }
  };
  table->setConfig(config);
  return table;
}

// Builds a header row and five lines from one table of specs. The balance is the computation's own
// figure, while the PDF adds up its own from the four lines above it.
QWidget* StatementDetailScreen::buildCashFlow(const StatementComputation& f) {
  auto* box = new CashFlowBox;
  box->setObjectName(QStringLiteral("cashFlow"));
  auto* column = new QVBoxLayout(box);
  // The one-pixel margin keeps the rows off the border that the box paints; children are drawn
  // over their parent and would hide it.
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);
  column->addWidget(
      cashFlowRow(textLabel(QStringLiteral("البيان"), 13.5, AppFontWeight::bold, AppColors::muted),
                  textLabel(QStringLiteral("المبلغ بالدولار ($)"), 13.5, AppFontWeight::bold, AppColors::muted),
                  textLabel(QStringLiteral("المبلغ بالسوري "), 13.5, AppFontWeight::bold, AppColors::muted), false));
  column->addWidget(divider());
  // Isolated so that the number and the percent sign keep their order inside the right-to-left
  // label.
  const QString feeLabel = QStringLiteral("أجور التنفيذ") + QStringLiteral(" (") +
                           ltrIsolate(formatNumber(f.feePercent) + QStringLiteral("%")) + QStringLiteral(") ") +
                           QStringLiteral("(سحب)");
  const CashFlowLineSpec lines[] = {
      {"received", QStringLiteral("إجمالي المقبوض من الممول (إيداع)"), f.received, CashFlowSign::plus,
       CashFlowTone::positive, true, false},
      {"expenses", QStringLiteral("مجموع المصاريف (ورشات وتوريدات)"), f.expenses, CashFlowSign::minus,
       CashFlowTone::negative, false, false},
      {"fee", feeLabel, f.fee, CashFlowSign::minus, CashFlowTone::negative, false, false},
      {"conversions", QStringLiteral("تأثير التسويات والتحويلات"), f.conversionsNet, CashFlowSign::signed_,
       CashFlowTone::bySign, false, false},
      {"balance", QStringLiteral("الرصيد الفعلي بالمشروع "), f.balance, CashFlowSign::none,
       CashFlowTone::positiveUnlessNegative, true, true},
  };
  for (const CashFlowLineSpec& line : lines) {
    auto* label =
        textLabel(line.label, line.total ? 16 : 14, line.total ? AppFontWeight::bold : AppFontWeight::regular);
    label->setWordWrap(true);
    label->setObjectName(QStringLiteral("cashFlow:%1:label").arg(QLatin1String(line.key)));
    column->addWidget(cashFlowRow(label,
                                  cashFlowCell(line.key, "usd", line.sign, line.amount.usd,
                                               toneColour(line.tone, line.amount.usd), line.bold, line.total, kUsdMark),
                                  cashFlowCell(line.key, "syp", line.sign, line.amount.syp,
                                               toneColour(line.tone, line.amount.syp), line.bold, line.total, kSypMark),
                                  line.total));
    // The balance closes the box, so no divider follows it.
    if (!line.total) column->addWidget(divider());
  }
  return box;
}

// Gives a copy of the item, or none both when the items are not loaded and when the id is not
// among them.
std::optional<StatementItem> StatementDetailScreen::liveItem(const QString& itemId) const {
  const auto& items = m_items->state().value();
  if (!items) return std::nullopt;
  for (const StatementItem& item : *items) {
    if (item.id == itemId) return item;
  }
  return std::nullopt;
}

void StatementDetailScreen::editStatement() {
  const auto& statement = m_statement->state().value();
  if (statement && *statement) StatementMetaModalForm::open(this, m_scope, **statement);
}

// No item opens the form for a new line; editItem passes the one to change.
void StatementDetailScreen::addItem() { StatementItemModalForm::open(this, m_scope, m_statementId, std::nullopt); }

// Looks the item up again at the time of the click, so the form starts from its current values; an
// item gone by then opens nothing.
void StatementDetailScreen::editItem(const QString& itemId) {
  if (const auto item = liveItem(itemId)) StatementItemModalForm::open(this, m_scope, m_statementId, item);
}

// The lambda keeps a copy of the form's handle rather than the page pointer, so running the delete
// does not go through the page's members.
void StatementDetailScreen::deleteItem(const QString& itemId) {
  auto form = m_itemForm;
  confirmStatementDelete(this, QStringLiteral("حذف هذا البند؟"), [form, itemId] { return form->submitDelete(itemId); });
}

// Does nothing until statement, figures and project are all loaded; the first two must also be
// free of errors.
void StatementDetailScreen::exportPdf() {
  const auto& statement = m_statement->state().value();
  const AsyncValue<StatementComputation>& figures = m_figures->state();
  const auto& project = m_project->state().value();
  if (!statement || !*statement || m_statement->state().hasError()) return;
  if (!figures.hasValue() || figures.hasError()) return;
  if (!project || !*project) return;
  // The figures shown on the page: the server's once adopted.
  exportStatementPdf(*figures.value(), {this, m_scope.read(channelRegistryProvider)}, (*project)->clientName,
                     (*project)->name, **statement);
}

void StatementDetailScreen::navigate(const QString& location) { m_scope.read(appNavigatorProvider).go(location); }

}  // namespace korvane
