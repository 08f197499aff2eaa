/*
 * Shows a project's workshops as a grid of cards under breadcrumbs and a top bar, and follows them
 * live. Changes of the workshop list or the project refresh the bar and then the cards, while
 * changes of the two figure sources refresh the cards alone. Each refresh of the cards replaces
 * the whole content widget; the crumbs, the bar and its search box stay, so typing is not
 * interrupted. The search text is kept in the screen and applied on each rebuild. Card signals
 * lead to the navigator, the modal form or the delete question, and the cards change only when the
 * notifiers report.
 */
#include <QLabel>
#include <QVBoxLayout>

#include "core/navigation/app_navigator.h"
#include "core/navigation/route_paths.h"
#include "core/services/confirm_delete.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"
#include "core/widgets/app_button.h"
#include "core/widgets/card_list_content.h"
#include "core/widgets/crumbs.h"
#include "core/widgets/discard_widget.h"
#include "core/widgets/page_top_bar.h"
#include "core/widgets/proj_item_card.h"
#include "core/widgets/search_box.h"
#include "features/sync/data/sync_providers.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "features/workshops/presentation/workshop_modal_form.h"
#include "features/workshops/presentation/workshop_screens.h"
#include "features/workshops/presentation/workshop_search.h"

namespace korvane {

namespace {
const QString kConstruction = QString(QChar(0xea3c));  // construction
}  // namespace

WorkshopsListScreen::WorkshopsListScreen(ProviderScope& scope, const QString& projectId, QWidget* parent)
    : QWidget(parent),
      m_scope(scope),
      m_projectId(projectId),
      m_workshops(scope.get(projectWorkshopsProvider, projectId)),
      m_project(scope.get(projectByIdProvider, projectId)),
      m_figures(scope.get(workshopCardsDataProvider, projectId)),
      m_serverFigures(scope.get(serverWorkshopSummariesProvider, projectId)) {
  setObjectName(QStringLiteral("WorkshopsListScreen"));
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(0);

  m_crumbs = new Crumbs;
  connect(m_crumbs, &Crumbs::navigateRequested, this,
          [this](const QString& location) { m_scope.read(appNavigatorProvider).go(location); });
  m_column->addWidget(m_crumbs);

  m_topBar = new PageTopBar(QStringLiteral("الورشات"));
  m_topBar->setCompact(true);
  auto* subtitle = new QLabel(QStringLiteral("كل الورشات المهنية العاملة على هذا المشروع"));
  subtitle->setFont(appFont(13.5));
  QPalette sp = subtitle->palette();
  sp.setColor(QPalette::WindowText, AppColors::color(AppColors::muted));
  subtitle->setPalette(sp);
  m_topBar->setSubtitle(subtitle);
  m_column->addWidget(m_topBar);

  // The bar comes first because rebuildTopBar() may clear the search text that rebuild() filters
  // by.
  connect(m_workshops.get(), &NotifierBase::changed, this, [this] {
    rebuildTopBar();
    rebuild();
  });
  connect(m_project.get(), &NotifierBase::changed, this, [this] {
    rebuildTopBar();
    rebuild();
  });
  connect(m_figures.get(), &NotifierBase::changed, this, [this] { rebuild(); });
  // A refetch that brings the same figures redraws nothing.
  connect(m_serverFigures.get(), &NotifierBase::changed, this, [this] {
    // Compares the whole value, so a change of state that leaves the figures as they were is
    // skipped too.
    if (m_serverFigures->state().value() == m_shownServerFigures) return;
    // Stored before the redraw, so that the next refetch is measured against what is on screen.
    m_shownServerFigures = m_serverFigures->state().value();
    rebuild();
  });
  // The signals tell only of later changes; these two calls draw whatever the notifiers already
  // hold.
  rebuildTopBar();
  rebuild();
}

WorkshopsListScreen::~WorkshopsListScreen() = default;

// False until the project is loaded, so the add button and the card actions appear only once it is
// known to be editable.
bool WorkshopsListScreen::isEditable() const {
  const auto& project = m_project->state().value();
  return project && *project && (*project)->isEditable();
}

// Redraws the cards but not the bar, which leaves the search box being typed in alone. An
// unchanged text costs no rebuild.
void WorkshopsListScreen::setSearchText(const QString& text) {
  if (text == m_searchText) return;
  m_searchText = text;
  rebuild();
}

void WorkshopsListScreen::rebuildTopBar() {
  const auto& project = m_project->state().value();
  // Empty while the project is loading; the project's change signal brings the name in later.
  const QString projectName = project && *project ? (*project)->name : QString();
  m_crumbs->setItems({{QStringLiteral("الرئيسية"), QStringLiteral("/")},
                      {projectName, RoutePaths::projectOverviewPath(m_projectId)},
                      {QStringLiteral("الورشات"), {}}});

  // The search box only once there is something to search; it keeps its text
  // while the list changes.
  const auto& list = m_workshops->state().value();
  // False both for an empty list and for one that has not loaded; the removal below tells the two
  // apart by testing the list as well.
  const bool any = list && !list->empty();
  if (any && !m_search) {
    m_search = new SearchBox(QStringLiteral("بحث عن ورشة..."));
    connect(m_search, &SearchBox::searchChanged, this, &WorkshopsListScreen::setSearchText);
    m_topBar->setSearchBox(m_search);
    m_search->show();  // the bar is already on screen
  } else if (!any && m_search && list) {
    // Reached only when a loaded list is empty. While the list has no value, the box and its text
    // stay as they are. Dropping the pointer lets the next workshop bring a new box.
    m_topBar->setSearchBox(nullptr);
    m_search = nullptr;
    // The next box starts empty, so a leftover text would filter the cards with nothing on screen
    // to show for it.
    m_searchText.clear();
  }
  const bool editable = isEditable();
  // The button is made or removed only when editability flips; between flips the same one stays in
  // the bar.
  if (editable && !m_add) {
    m_add = new AppButton(
        QStringLiteral("+ ورشة جديدة"), [this] { addWorkshop(); }, AppButtonVariant::primary);
    m_add->setObjectName(QStringLiteral("addWorkshopButton"));
    m_topBar->setActions({m_add});
    m_add->show();
  } else if (!editable && m_add) {
    m_topBar->setActions({});
    // Must be cleared with the removal, since a null pointer is what makes the branch above build
    // a new button.
    m_add = nullptr;
  }
}

void WorkshopsListScreen::setContent(QWidget* content) {
  // The guard covers the first call, when there is nothing to replace.
  if (m_content) discardWidget(m_content);
  m_content = content;
  // The stretch of 1 gives the content the height that the crumbs and the bar leave over.
  m_column->addWidget(content, 1);
}

void WorkshopsListScreen::rebuild() {
  // Read once and handed to every card, so all cards of one rebuild agree on whether they can be
  // changed.
  const bool editable = isEditable();
  setContent(cardListContent(
      m_workshops->state(),
      CardListTexts{.emptyIcon = kConstruction,
                    .emptyTitle = QStringLiteral("لا يوجد ورشات مضافة"),
                    .emptyBody = QStringLiteral("أضف أول ورشة (متل نجار بيتون أو حفر أو معلم صحي) ."),
                    .emptyName = QStringLiteral("noWorkshops"),
                    .gridName = QStringLiteral("workshopGrid")},
      [this](const std::vector<Workshop>& all) { return filterWorkshops(all, m_searchText); },
      [this, editable](const Workshop& workshop) { return buildCard(workshop, editable); }));
}

QWidget* WorkshopsListScreen::buildCard(const Workshop& workshop, bool editable) {
  // The item count and the paid sums below come from this one figure, so they always belong to the
  // same source.
  const WorkshopCardFigure figure = workshopCardFigureOf(m_serverFigures->state(), m_figures->state(), workshop.id);
  ProjItemCardConfig config;
  config.title = workshop.name;
  // A workshop without a category and with 4 contract items reads "— · 4 بند بالعقد".
  config.subtitle = (workshop.category.isEmpty() ? QStringLiteral("—") : workshop.category) + QStringLiteral(" · ") +
                    QString::number(figure.contractItemCount) + QStringLiteral(" ") + QStringLiteral("بند بالعقد");
  config.stats = {dualStat(QStringLiteral("المدفوع له حتى الآن"), {.usd = figure.paid.usd, .syp = figure.paid.syp},
                           MiniStatTone::ok)};
  // The click and delete handlers run long after this call, when the workshop reference may be
  // gone, so they hold a copy.
  const QString id = workshop.id;
  config.trailingBadge = pendingBadgeMaker(m_scope.read(pendingSyncIndexProvider), QStringLiteral("workshops"), id);
  // Edit and delete are offered only here; editWorkshop() and deleteWorkshop() rely on that and do
  // not test the project again.
  if (editable) config.actions = RowAction::edit | RowAction::remove;
  auto* card = new ProjItemCard(config);
  card->setObjectName(QStringLiteral("workshopCard:") + id);
  connect(card, &QAbstractButton::clicked, this, [this, id] { openWorkshop(id); });
  // The form opens with the workshop as this card drew it; a changed list builds new cards with
  // new copies.
  connect(card, &ProjItemCard::editRequested, this, [this, workshop] { editWorkshop(workshop); });
  connect(card, &ProjItemCard::deleteRequested, this, [this, id] { deleteWorkshop(id); });
  return card;
}

void WorkshopsListScreen::addWorkshop() {
  // Tested again at the press, in case the project's state has changed since the button was made.
  if (!isEditable()) return;
  // No workshop means a new one; editWorkshop() passes the one to change.
  WorkshopModalForm::open(this, m_scope, m_projectId, std::nullopt);
}

void WorkshopsListScreen::editWorkshop(const Workshop& workshop) {
  WorkshopModalForm::open(this, m_scope, m_projectId, workshop);
}

void WorkshopsListScreen::deleteWorkshop(const QString& workshopId) {
  auto form = m_scope.get(workshopFormProvider, {});
  // Does not remove the card itself: it goes when the workshop list reports the change and the
  // cards are rebuilt.
  confirmDelete(this,
                QStringLiteral("حذف هذه الورشة وبنود عقدها؟ (سجلات الدفعات والكشوفات السابقة تبقى محفوظة باسمها)"),
                [form, workshopId] { return form->submitDelete(workshopId); });
}

void WorkshopsListScreen::openWorkshop(const QString& workshopId) {
  m_scope.read(appNavigatorProvider).go(RoutePaths::workshopContractPath(m_projectId, workshopId));
}

}  // namespace korvane
