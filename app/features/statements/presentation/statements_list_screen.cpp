/*
 * Draws the statements page from four sources: the live statements, their figures, the project,
 * and a query that holds search and sort. A change of statements, figures or query rebuilds the
 * table alone, a change of window width the top bar alone, and a change of project both, along
 * with the crumbs, because the name and the right to edit come from it. Writes go through the form
 * notifier and never touch the table directly; the live list brings their outcome back.
 */
#include "features/statements/presentation/statements_list_screen.h"

#include <QCoreApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/export/csv_export_service.h"
#include "core/navigation/app_navigator.h"
#include "core/navigation/route_paths.h"
#include "core/network/api_error_handler.h"
#include "core/services/toast_service.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"
#include "core/utils/date_format.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_table.h"
#include "core/widgets/crumbs.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/page_top_bar.h"
#include "core/widgets/row_actions.h"
#include "core/widgets/search_box.h"
#include "core/widgets/when_finished.h"
#include "core/widgets/window_breakpoint.h"
#include "features/statements/domain/statement_rules.h"
#include "features/statements/presentation/statement_delete.h"
#include "features/statements/presentation/statement_form_rules.h"
#include "features/statements/presentation/statement_meta_modal_form.h"
#include "shared_providers/channel_registry_provider.h"

namespace korvane {

namespace {

// WindowText is the palette role a QLabel draws its text with. The label has no parent yet, so the
// caller has to place it in a widget that takes ownership.
QLabel* mutedLine(const QString& text) {
  auto* label = new QLabel(text);
  label->setFont(appFont(13.5));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, AppColors::color(AppColors::muted));
  label->setPalette(palette);
  return label;
}

}  // namespace

// The shared pointers taken from the scope are members so that the live values stay in being as
// long as the page does.
StatementsListScreen::StatementsListScreen(ProviderScope& scope, const QString& projectId, QWidget* parent)
    : QWidget(parent),
      m_scope(scope),
      m_projectId(projectId),
      m_statements(scope.get(statementsProvider, projectId)),
      m_figures(scope.get(statementListRowsProvider, projectId)),
      m_project(scope.get(projectByIdProvider, projectId)),
      m_form(scope.get(statementFormProvider, {})) {
  setObjectName(QStringLiteral("StatementsListScreen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_crumbs = new Crumbs;
  connect(m_crumbs, &Crumbs::navigateRequested, this, &StatementsListScreen::navigate);
  column->addWidget(m_crumbs);

  m_topBar = new PageTopBar(QStringLiteral("كشوفات حساب الممول"));
  m_topBar->setCompact(true);
  m_topBar->setSubtitle(
      mutedLine(QStringLiteral("يتم سحب جميع المدفوعات للورشات والتوريدات والتسويات تلقائياً (بحسب حركة الصندوق)")));
  m_search = new SearchBox(QStringLiteral("بحث بالتاريخ أو الملاحظة..."), 300);
  // The box only feeds the query. The redraw comes back through TableQuery::changed, the same way
  // as for a click on a column header.
  connect(m_search, &SearchBox::searchChanged, &m_query, &TableQuery::search);
  m_topBar->setSearchBox(m_search);
  m_exportButton = new AppButton(QStringLiteral("تصدير Excel"), {}, AppButtonVariant::secondary);
  m_exportButton->setObjectName(QStringLiteral("exportButton"));
  m_createButton = new AppButton(QStringLiteral("+ كشف جديد"), {}, AppButtonVariant::primary);
  m_createButton->setObjectName(QStringLiteral("createStatementButton"));
  m_topBar->setActions({m_exportButton, m_createButton});
  column->addWidget(m_topBar);

  m_table = new AppTable;
  m_table->setObjectName(QStringLiteral("statementsTable"));
  connect(m_table, &AppTable::sortRequested, &m_query, &TableQuery::sort);
  connect(m_table, &AppTable::rowActivated, this, [this](int row) {
    // The row is an index into m_shown, not into the live list. The bounds check covers a row that
    // no longer exists, for instance after a failed read emptied m_shown.
    if (row >= 0 && row < m_shown.size()) openStatement(m_shown.at(row).id);
  });
  column->addWidget(m_table);
  column->addStretch(1);

  m_breakpoint = new BreakpointWatcher(this);
  connect(m_breakpoint, &BreakpointWatcher::wideChanged, this, [this] { rebuildTopBar(); });
  connect(&m_query, &TableQuery::changed, this, [this] { rebuildTable(); });
  connect(m_statements.get(), &NotifierBase::changed, this, [this] { rebuildTable(); });
  connect(m_figures.get(), &NotifierBase::changed, this, [this] { rebuildTable(); });
  connect(m_project.get(), &NotifierBase::changed, this, [this] { rebuild(); });
  // The sources may already hold values whose change signal has passed, so the first drawing is
  // explicit. It comes last because it uses the crumbs, bar, table and breakpoint watcher created
  // above.
  rebuild();
}

StatementsListScreen::~StatementsListScreen() = default;

// isHidden reports only whether the button itself was hidden. isVisible would also be false while
// the page has not been shown yet, and an offered button would then come back as null.
AppButton* StatementsListScreen::createButton() const { return m_createButton->isHidden() ? nullptr : m_createButton; }

AppButton* StatementsListScreen::exportButton() const { return m_exportButton->isHidden() ? nullptr : m_exportButton; }

bool StatementsListScreen::isEditable() const {
  // Two layers of absence: the outer one while no project value has arrived, the inner one when
  // the value holds no project. Either makes the page read-only.
  const auto& project = m_project->state().value();
  return project && *project && (*project)->isEditable();
}

void StatementsListScreen::rebuild() {
  const auto& project = m_project->state().value();
  // Empty until the project arrives; its change signal then sets the crumbs again with the name.
  const QString name = project && *project ? (*project)->name : QString();
  m_crumbs->setItems({{QStringLiteral("الرئيسية"), QStringLiteral("/")},
                      {name, RoutePaths::projectOverviewPath(m_projectId)},
                      {QStringLiteral("كشف حساب الممول"), QString()}});
  rebuildTopBar();
  rebuildTable();
}

void StatementsListScreen::rebuildTopBar() {
  // Both buttons stay in the bar; one that is not offered is hidden and has
  // no action, so Alt+N cannot press it either.
  const bool wide = m_breakpoint->isWide();
  // Width alone decides on export and the project alone on creation, so a narrow window on an
  // editable project offers only the create button.
  m_exportButton->setOnPressed(wide ? AppButton::Action([this] { exportCsv(); }) : AppButton::Action());
  m_exportButton->setVisible(wide);
  const bool editable = isEditable();
  m_createButton->setOnPressed(editable ? AppButton::Action([this] { createStatement(); }) : AppButton::Action());
  m_createButton->setVisible(editable);
  // The bar lays its tools out when it is resized; a button shown or hidden
  // later needs that pass too.
  QResizeEvent relayout(m_topBar->size(), m_topBar->size());
  // sendEvent delivers before it returns, so an event on the stack is enough; postEvent would need
  // one on the heap.
  QCoreApplication::sendEvent(m_topBar, &relayout);
  m_topBar->updateGeometry();
}

void StatementsListScreen::rebuildTable() {
  const AsyncValue<std::vector<Statement>>& state = m_statements->state();
  AppTableConfig config;
  config.columns = {{QStringLiteral("التاريخ"), 120, false},
                    {QStringLiteral("إجمالي المصاريف"), 320, true},
                    {QStringLiteral("الرصيد الفعلي بالمشروع"), 320, true},
                    {QStringLiteral("ملاحظة"), 240, false}};
  config.sortable = true;
  // The header gets its sort state from the same query that orders the rows below, so the two
  // cannot disagree.
  config.sortColumn = m_query.sortColumn();
  config.sortAscending = m_query.ascending();
  // Tested before hasValue, so an error hides the table whatever else the state holds. m_shown is
  // emptied with it, to keep shownStatements() in step with the screen.
  if (state.hasError()) {
    // A failed read shows nothing under the top bar.
    m_shown.clear();
    m_table->setVisible(false);
    return;
  }
  // Undoes the hiding left by an earlier failed read.
  m_table->setVisible(true);
  if (!state.hasValue()) {
    m_shown.clear();
    config.isLoading = true;
    m_table->setConfig(config);
    return;
  }

  // No figures yet, or none for a statement: zeros.
  const StatementListRows figures = m_figures->state().value().value_or(StatementListRows());
  const QList<Statement> all(state.value()->begin(), state.value()->end());
  // The first lambda gives the sort key of a cell and the second the text to search, which is
  // joined from the CSV cells. A search therefore matches what the export would write.
  m_shown = m_query.apply<Statement>(
      all,
      [&figures](const Statement& s, int column) -> SortValue {
        // The indexes follow the order of config.columns and of the cell builder below; moving a
        // column means changing all three.
        switch (column) {
          case 0:
            return s.date;
          case 1:
            // Amounts sort by their dollar part only. A statement due 100 dollars ranks above one
            // due 50 dollars and 9,000,000 pounds when descending.
            return figures.of(s.id).due.usd;
          case 2:
            return figures.of(s.id).balance.usd;
          default:
            return s.note.value_or(QString());
        }
      },
      [&figures](const Statement& s) { return statementForm::csvCells(s, figures.of(s.id)).join(u' '); });

  // The table's callbacks can run after this function returns, when m_shown may already differ.
  // They capture this copy, so row numbers keep matching rowCount; Qt's implicit sharing makes the
  // copy cheap.
  const QList<Statement> shown = m_shown;
  config.rowCount = int(shown.size());
  config.cellBuilder = [shown, figures](int row, int column) -> QWidget* {
    const Statement& s = shown.at(row);
    switch (column) {
      case 0:
        return AppTable::textCell(formatDate(s.date));
      case 1: {
        const DualAmount due = figures.of(s.id).due;
        return new CurrencyDualBadge(due.usd, due.syp);
      }
      case 2: {
        const DualAmount balance = figures.of(s.id).balance;
        return new CurrencyDualBadge(balance.usd, balance.syp);
      }
      default:
        return AppTable::textCell(s.note.value_or(QString()));
    }
  };
  config.rowName = [shown](int row) { return formatDate(shown.at(row).date); };
  config.activatable = true;
  // Taken from the list before filtering. Three statements with a search that matches none give
  // the no-matches state, while a project without statements gets the invitation to create one.
  const bool noStatements = all.isEmpty();
  config.emptyState = [noStatements] {
    if (!noStatements) return EmptyState::noMatches();
    return new EmptyState(AppIcons::longReceipt, QStringLiteral("لا يوجد كشوفات مسجلة"),
                          QStringLiteral("قم بإنشاء كشف حساب جديد لعرض الخلاصة مباشرة."));
  };
  // Without an editable project the builder stays unset. The project's change signal rebuilds the
  // table, so the actions follow when that changes.
  if (isEditable()) {
    config.rowActionsBuilder = [this, shown](int row) {
      auto* actions = new RowActions(RowAction::edit | RowAction::remove);
      // The statement is captured by value, so the action applies to the row the user saw even if
      // the list is reordered meanwhile.
      connect(actions, &RowActions::actionChosen, this, [this, statement = shown.at(row)](RowAction action) {
        if (action == RowAction::edit) {
          editStatement(statement);
        } else {
          deleteStatement(statement.id);
        }
      });
      return actions;
    };
  }
  m_table->setConfig(config);
}

void StatementsListScreen::createStatement() {
  const auto& listed = m_statements->state().value();
  // While the list has not loaded, the rule is given an empty one.
  const double fee = statementRules::newStatementFeePercent(listed.value_or(std::vector<Statement>{}));
  // The callback shares ownership, so the notifier's state can still be read once the submission
  // has finished.
  auto form = m_form;
  whenFinished(this, form->submitCreate(m_projectId, fee), [this, form](QFuture<std::optional<QString>> done) {
    // An empty optional carries no reason for the failure, so the message is taken from the
    // notifier's state.
    const std::optional<QString> id = done.result();
    if (id) {
      openStatement(*id);
    } else {
      ToastService::error(this, ApiErrorHandler::formatError(form->state()));
    }
  });
}

void StatementsListScreen::editStatement(const Statement& statement) {
  StatementMetaModalForm::open(this, m_scope, statement);
}

void StatementsListScreen::deleteStatement(const QString& statementId) {
  auto form = m_form;
  // The deletion is passed as a closure and not started here. The closure owns the notifier and
  // does not reach through the page.
  confirmStatementDelete(this, QStringLiteral("حذف هذا الكشف نهائياً؟"),
                         [form, statementId] { return form->submitDelete(statementId); });
}

void StatementsListScreen::exportCsv() {
  const auto& listed = m_statements->state().value();
  // A list that has not loaded exports nothing, whereas a loaded but empty one goes on with the
  // headers and no rows.
  if (!listed) return;
  const StatementListRows figures = m_figures->state().value().value_or(StatementListRows());
  QList<QStringList> rows;
  // Walks the live list and not m_shown, so the search and sort on screen do not affect the
  // export.
  for (const Statement& s : *listed) rows << statementForm::csvCells(s, figures.of(s.id));
  const auto& project = m_project->state().value();
  const QString name = project && *project ? (*project)->name : QString();
  CsvExportService::exportWithToasts(this, m_scope.read(channelRegistryProvider),
                                     QStringLiteral("كشوفات الممول") + u' ' + name, statementForm::listHeaders(), rows,
                                     4);
}

void StatementsListScreen::openStatement(const QString& statementId) {
  navigate(RoutePaths::projectStatementDetailPath(m_projectId, statementId));
}

void StatementsListScreen::navigate(const QString& location) { m_scope.read(appNavigatorProvider).go(location); }

}  // namespace korvane
