/*
 * Shows the projects as a grid of cards and keeps their money figures current. Two kinds of change
 * are handled apart: a new project list, search text or database refusal goes through rebuild(),
 * which replaces the whole area under the top bar, while new totals go through showAllTotals(),
 * which rewrites the amounts on cards already built. m_figures links the two, holding for a
 * project id weak pointers to the amount widgets of its card. Adding, editing, deleting and
 * opening are passed on to the form, the confirmation and the navigator.
 */
#include "features/projects/presentation/dashboard_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/navigation/app_navigator.h"
#include "core/navigation/route_paths.h"
#include "core/services/confirm_delete.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"
#include "core/utils/exception_text.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_skeleton.h"
#include "core/widgets/card_grid.h"
#include "core/widgets/discard_widget.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/page_top_bar.h"
#include "core/widgets/proj_item_card.h"
#include "core/widgets/search_box.h"
#include "core/widgets/status_badge.h"
#include "features/projects/presentation/project_modal_form.h"
#include "features/projects/presentation/project_search.h"
#include "shared_providers/database_providers.h"

namespace korvane {

namespace {
const QString kFolderOff = QString(QChar(0xeb83));  // folder_off
const QString kSearchOff = QString(QChar(0xea76));  // search_off
const QString kError = QString(QChar(0xe000));      // error

// What a refused file or a failed read says, in place of the cards: its
// Arabic message, and SQLite's own words beneath it for support.
EmptyState* failureState(const std::exception_ptr& failure) {
  const QString text = exceptionText(failure);
  // The text is split at its first line break, the rest going beneath. With no break the whole
  // text is the message and the second part stays empty.
  const qsizetype cut = text.indexOf(u'\n');
  auto* state = new EmptyState(kError, cut < 0 ? text : text.left(cut), cut < 0 ? QString() : text.mid(cut + 1));
  state->setObjectName(QStringLiteral("projectsFailed"));
  return state;
}

// Any status but paused and finished falls to normal, so a new ProjectStatus value would be drawn
// as normal until it is given a case here.
ItemCardStatus cardStatusOf(ProjectStatus status) {
  if (status == ProjectStatus::paused) return ItemCardStatus::paused;
  if (status == ProjectStatus::finished) return ItemCardStatus::finished;
  return ItemCardStatus::normal;
}
}  // namespace

DashboardScreen::DashboardScreen(ProviderScope& scope, QWidget* parent)
    : QWidget(parent),
      m_scope(scope),
      m_projects(scope.get(allProjectsProvider, {})),
      m_serverTotals(scope.get(serverProjectTotalsProvider, {})),
      m_totals(scope.get(dashboardTotalsProvider, {})) {
  setObjectName(QStringLiteral("DashboardScreen"));
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(0);

  m_topBar = new PageTopBar(QStringLiteral("كل المشاريع"));
  auto* subtitle = new QLabel(QStringLiteral("اختر مشروعاً لإدارة ورشاته وتوريداته، أو أضف مشروعاً جديداً"));
  subtitle->setFont(appFont(13.5));
  QPalette sp = subtitle->palette();
  sp.setColor(QPalette::WindowText, AppColors::color(AppColors::muted));
  subtitle->setPalette(sp);
  m_topBar->setSubtitle(subtitle);
  m_search = new SearchBox(QStringLiteral("بحث عن مشروع..."));
  connect(m_search, &SearchBox::searchChanged, this, &DashboardScreen::setSearchText);
  m_topBar->setSearchBox(m_search);
  auto* add = new AppButton(
      QStringLiteral("+ مشروع جديد"), [this] { addProject(); }, AppButtonVariant::primary);
  add->setObjectName(QStringLiteral("addProjectButton"));
  m_topBar->setActions({add});
  m_column->addWidget(m_topBar);

  connect(m_projects.get(), &NotifierBase::changed, this, [this] { rebuild(); });
  // New totals change amounts in place, without a rebuild, so the cards already built stay.
  connect(m_serverTotals.get(), &NotifierBase::changed, this, &DashboardScreen::showAllTotals);
  connect(m_totals.get(), &NotifierBase::changed, this, &DashboardScreen::showAllTotals);
  // A damaged file is told at once, not after the cards showed it as zeros
  // and a first save was refused.
  m_db = &scope.read(databaseProvider);
  connect(m_db, &AppDatabase::refused, this, [this] { rebuild(); });
  // Has to come last: rebuild() uses m_column, m_projects and m_db. A refusal from before the
  // connection above is found here through m_db->refusal().
  rebuild();
}

DashboardScreen::~DashboardScreen() = default;

void DashboardScreen::setSearchText(const QString& text) {
  if (text == m_searchText) return;
  m_searchText = text;
  rebuild();
}

// Needs a freshly made widget each time: the one shown before is discarded, and the layout makes
// the new one a child of the screen. The stretch of 1 gives it the height left under the top bar.
void DashboardScreen::setContent(QWidget* content) {
  if (m_content) discardWidget(m_content);
  m_content = content;
  m_column->addWidget(content, 1);
}

// The cases are tested in order: refusal, read error, no value yet, no projects, no match, and
// then the grid. A refusal outranks the list's own error, and an error hides a list that the state
// may still hold.
void DashboardScreen::rebuild() {
  const AsyncValue<std::vector<Project>>& state = m_projects->state();
  std::exception_ptr failure = m_db ? m_db->refusal() : nullptr;
  if (!failure && state.hasError()) failure = state.error();
  if (failure) {
    // Says why, and shows nothing of the list from before it.
    setContent(failureState(failure));
    m_figures.clear();
    return;
  }
  if (!state.hasValue()) {
    QList<QWidget*> skeletons;
    for (int i = 0; i < 6; ++i) skeletons << new AppSkeletonCard;
    setContent(new CardGrid(skeletons, 16, 406));
    return;
  }
  const std::vector<Project>& all = *state.value();
  if (all.empty()) {
    auto* empty = new EmptyState(kFolderOff, QStringLiteral("لا يوجد أي مشروع بعد"),
                                 QStringLiteral("ابدأ بإضافة أول مشروع لتتبع ورشاته وتوريداته وحساباته من هنا."),
                                 QStringLiteral("+ إضافة مشروع جديد"));
    connect(empty, &EmptyState::actionPressed, this, [this] { addProject(); });
    empty->setObjectName(QStringLiteral("noProjects"));
    setContent(empty);
    m_figures.clear();
    return;
  }
  const std::vector<Project> shown = filterProjects(all, m_searchText);
  if (shown.empty()) {
    auto* empty = new EmptyState(kSearchOff, QStringLiteral("لا نتائج مطابقة"), QStringLiteral("جرّب كلمة بحث مختلفة."));
    empty->setObjectName(QStringLiteral("noMatches"));
    setContent(empty);
    return;
  }
  m_figures.clear();
  // A card is built, with its figures, when it comes near the view, and
  // built again when it comes back after the grid let go of it.
  auto* grid = new CardGrid({}, 16, 406);
  grid->setObjectName(QStringLiteral("projectGrid"));
  // The grid may call this after rebuild() has returned, so it holds its own copy of the list.
  // buildCard() must run first, since it registers the figures that showTotals() fills.
  grid->setLazyCards(int(shown.size()), [this, shown](int index) {
    QWidget* card = buildCard(shown[std::size_t(index)]);
    showTotals(shown[std::size_t(index)].id);
    return card;
  });
  setContent(grid);
}

// Runs on a change of either totals source. showTotals() does not alter m_figures, so the iterator
// stays valid across it, and erase() gives back the next one.
void DashboardScreen::showAllTotals() {
  for (auto it = m_figures.begin(); it != m_figures.end();) {
    // A QPointer turns null when its widget is destroyed, so three nulls mean the card is gone.
    const Figures& figures = **it;
    // The grid let go of this card when it scrolled away.
    if (!figures.received && !figures.paid && !figures.balance) {
      it = m_figures.erase(it);
      continue;
    }
    showTotals(it.key());
    ++it;
  }
}

// Registers new Figures under the project's id, replacing those of an earlier card, and describes
// the card to ProjItemCard through builder functions.
QWidget* DashboardScreen::buildCard(const Project& project) {
  auto figures = std::make_shared<Figures>();
  m_figures.insert(project.id, figures);
  // slot points into the Figures made above. The builder stores the widget it makes there, which
  // is how showTotals() reaches it later, so the Figures must still exist when a builder runs.
  auto stat = [](const QString& label, QPointer<CurrencyDual>* slot, MiniStatTone tone) {
    return MiniStat{label,
                    [slot] {
                      auto* dual = new CurrencyDual(0, 0);
                      *slot = dual;
                      return dual;
                    },
                    tone};
  };
  ProjItemCardConfig config;
  config.title = project.name;
  const QString typeLabel = project.type.label();
  const ProjectStatus status = project.status;
  config.chips = [typeLabel, status] {
    return QList<QWidget*>{new StatusBadge(typeLabel, BadgeVariant::type), StatusBadge::fromProjectStatus(status)};
  };
  config.stats = {stat(QStringLiteral("مقبوض الممول"), &figures->received, MiniStatTone::ok),
                  stat(QStringLiteral("المدفوع"), &figures->paid, MiniStatTone::no),
                  stat(QStringLiteral("الرصيد"), &figures->balance, MiniStatTone::none)};
  config.status = cardStatusOf(project.status);
  config.actions = RowAction::edit | RowAction::remove;
  const QString id = project.id;
  auto* card = new ProjItemCard(config);
  card->setObjectName(QStringLiteral("projectCard:") + id);
  connect(card, &QAbstractButton::clicked, this, [this, id] { openProject(id); });
  // The form gets the project as it was when this card was built; a changed list rebuilds the
  // cards and so renews the copy.
  connect(card, &ProjItemCard::editRequested, this, [this, project] { editProject(project); });
  connect(card, &ProjItemCard::deleteRequested, this, [this, id] { deleteProject(id); });
  return card;
}

// Does nothing for an id with no registered card. When chooseProjectTotals() gives no answer, the
// card keeps its present amounts, 0 and 0 if it is new.
void DashboardScreen::showTotals(const QString& projectId) {
  const auto figures = m_figures.value(projectId);
  if (!figures) return;
  const std::optional<ProjectTotals> chosen =
      chooseProjectTotals(m_serverTotals->state(), m_totals->totalsOf(projectId), projectId);
  if (!chosen) return;
  const ProjectTotals& t = *chosen;
  if (figures->received) figures->received->setAmounts(t.received.usd, t.received.syp);
  if (figures->paid) figures->paid->setAmounts(t.paid.usd, t.paid.syp);
  if (figures->balance) figures->balance->setAmounts(t.balance.usd, t.balance.syp);
}

void DashboardScreen::addProject() { ProjectModalForm::open(this, m_scope, std::nullopt); }

void DashboardScreen::editProject(const Project& project) { ProjectModalForm::open(this, m_scope, project); }

void DashboardScreen::deleteProject(const QString& projectId) {
  // The callback shares ownership of the form, so the form lives as long as the callback does,
  // however late the user answers.
  auto form = m_scope.get(projectFormProvider, {});
  confirmDelete(this, QStringLiteral("حذف هذا المشروع نهائياً بكل ورشاته وحساباته؟ لا يمكن التراجع."),
                [form, projectId] { return form->submitDelete(projectId); });
}

void DashboardScreen::openProject(const QString& projectId) {
  m_scope.read(appNavigatorProvider).go(RoutePaths::projectOverviewPath(projectId));
}

}  // namespace korvane
