/*
 * Draws the frame around a signed-in page and keeps its navigation in step with the location, the
 * window width and the open project. setLocation() and a crossing of the width breakpoint lead to
 * rebuildNavigation(), which replaces the bars and ends in relayout(); a plain resize only runs
 * relayout(). The page has its own path through setPage() and survives a rebuild. The constructor
 * builds no navigation, so setLocation() has to follow it. Logout goes from the question through
 * signOut() to a coroutine that may outlast the shell.
 */
#include "composition/app_shell.h"

#include <QDebug>
#include <QGraphicsEffect>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "core/navigation/app_navigator.h"
#include "core/navigation/route_paths.h"
#include "core/network/api_error_handler.h"
#include "core/network/api_exception.h"
#include "core/services/confirm_dialog_service.h"
#include "core/services/toast_service.h"
#include "core/theme/app_theme.h"
#include "core/utils/exception_text.h"
#include "core/utils/uncaught_errors.h"
#include "core/widgets/when_finished.h"
#include "core/widgets/window_breakpoint.h"
#include "features/auth/data/auth_providers.h"
#include "features/sync/data/sync_providers.h"
#include "features/sync/presentation/sync_problems_sheet.h"
#include "features/sync/presentation/sync_status_banner.h"
#include "shared_providers/database_providers.h"

namespace korvane {

namespace {

const QString kLogoutQuestion = QStringLiteral("هل أنت متأكد من تسجيل الخروج؟");
const QString kLogoutFailed = QStringLiteral("تعذّر تسجيل الخروج، حاول مرة أخرى");

// The shell is held by QPointer because it may be deleted while logout() is awaited; a failure is
// then only logged. The notifier is a plain pointer and has to live until the coroutine ends. The
// last handler catches what the others do not, so a failed logout() passes no exception on to
// runDetached().
QCoro::Task<> runLogout(QPointer<AppShell> shell, AuthNotifier* auth) {
  try {
    co_await auth->logout();
  } catch (const ApiException& e) {
    qWarning() << "logout failed:" << e.code();
    if (shell) ToastService::error(shell, ApiErrorHandler::formatError(e));
  } catch (const std::exception& e) {
    qWarning() << "logout failed:" << e.what();
    if (shell) ToastService::error(shell, kLogoutFailed);
  } catch (...) {
    qWarning() << "logout failed";
    if (shell) ToastService::error(shell, kLogoutFailed);
  }
}

}  // namespace

AppShell::AppShell(ProviderScope& scope, QWidget* parent) : QWidget(parent), m_scope(scope) {
  setObjectName(QStringLiteral("AppShell"));
  // Qt does not clear the background under this attribute, so paintEvent() has to fill the whole
  // rect.
  setAttribute(Qt::WA_OpaquePaintEvent);

  // Watching the scheduler creates it on the first signed-in page; it then
  // runs until sign-out stops it, whether or not a shell is shown.
  m_scope.read(syncSchedulerProvider);
  connect(&m_scope.read(syncRejectedMessagesProvider), &SyncRejectedMessages::emitted, this,
          &AppShell::showRejectedMessages);
  // A damaged file is told at once on whatever page is shown, in its Arabic
  // words (SQLite's detail stays on the page that lists what failed).
  AppDatabase& db = m_scope.read(databaseProvider);
  // Only the part before the first line break is shown: "a\nb" gives "a", and a text without a
  // break passes whole.
  connect(&db, &AppDatabase::refused, this,
          [this, &db] { showRejectedMessages({exceptionText(db.refusal()).section(u'\n', 0, 0)}); });

  m_content = new QWidget(this);
  m_content->setObjectName(QStringLiteral("shellContent"));
  auto* column = new QVBoxLayout(m_content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_banner = new SyncStatusBanner(m_content);
  m_banner->watch(m_scope.read(pendingSyncCountProvider), m_scope.read(syncProblemsCountProvider),
                  m_scope.read(connectionMonitorProvider));
  connect(m_banner, &SyncStatusBanner::syncNowRequested, this,
          [this] { runDetached(m_scope.read(syncSchedulerProvider).syncNow(), "SyncStatusBanner tap"); });
  connect(m_banner, &SyncStatusBanner::problemsRequested, this, [this] {
    SyncProblemsSheet::show(this, {m_scope.read(syncProblemsProvider), m_scope.read(syncCycleRunnerProvider),
                                   m_scope.read(syncSchedulerProvider)});
  });
  column->addWidget(m_banner);
  m_pageArea = new QWidget(m_content);
  m_pageArea->setObjectName(QStringLiteral("shellPageArea"));
  auto* pageLayout = new QVBoxLayout(m_pageArea);
  pageLayout->setSpacing(0);
  column->addWidget(m_pageArea, 1);
  // Provisional: the shell may not be in its final window yet, so showEvent() and resizeEvent()
  // measure again.
  m_narrow = !isWideWindow(this);
}

AppShell::~AppShell() = default;

void AppShell::go(const QString& location) { m_scope.read(appNavigatorProvider).go(location); }

void AppShell::setLocation(const QString& location) {
  m_location = location;
  rebuildNavigation();
}

// Handing in the current page again must do nothing, as the steps below would delete it. Null
// leaves the area empty. The old page goes by deleteLater(), so a handler of that page that led
// here can still return.
void AppShell::setPage(QWidget* page) {
  if (page == m_page) return;
  if (m_page) {
    m_page->hide();
    m_pageArea->layout()->removeWidget(m_page);
    m_page->deleteLater();
  }
  m_page = page;
  if (page != nullptr) {
    page->setParent(m_pageArea);
    m_pageArea->layout()->addWidget(page);
    page->show();
  }
}

void AppShell::rebuildNavigation() {
  const AppLocation location = AppLocation::parse(m_location);

  // The open project is watched while the user stays in it.
  const QString projectId = location.projectId.value_or(QString());
  // Moving between pages of project 7 keeps the subscription; going from project 7 to 8 drops the
  // old connection first, so late changes of 7 no longer refresh the name. An empty id stands for
  // no project.
  if (projectId != m_projectId) {
    m_projectId = projectId;
    disconnect(m_projectConnection);
    m_project = projectId.isEmpty() ? nullptr : m_scope.get(projectByIdProvider, projectId);
    if (m_project)
      m_projectConnection = connect(m_project.get(), &NotifierBase::changed, this, &AppShell::refreshProjectName);
  }

  // A bar's drop shadow is drawn outside its own rect. On a real X display
  // the repaint made while the window is being resized left the shadow's
  // edges on screen; what the shadows covered is drawn again once the
  // resize has been handled.
  QRegion shadows;
  for (QWidget* bar : {static_cast<QWidget*>(m_sidebar), static_cast<QWidget*>(m_bottomBar)}) {
    if (bar == nullptr) continue;
    QRect drawn = bar->geometry();
    // boundingRectFor() works in the bar's own coordinates, hence the shift to the shell's. For a
    // bar of 240 by 600 at (760, 0) whose effect reaches 12 px out on each side, the result starts
    // at (748, -12) and measures 264 by 624.
    if (QGraphicsEffect* effect = bar->graphicsEffect())
      drawn = effect->boundingRectFor(bar->rect()).toAlignedRect().translated(bar->pos());
    shadows += drawn;
    bar->hide();
    bar->deleteLater();
  }

  const QList<SidebarNavItem> globalItems = {
      {QStringLiteral("كل المشاريع"), AppIcons::house, QStringLiteral("/"), location.isHome},
      {QStringLiteral("دليل الاختصارات"), AppIcons::keyboard, QStringLiteral("/shortcuts"), location.isShortcuts}};
  // The old section belongs to a sidebar awaiting deletion. Once this is cleared,
  // refreshProjectName() no longer writes to it and returns early until there is a new section.
  m_projectSection = nullptr;
  if (!m_narrow) {
    if (location.projectId) m_projectSection = new ProjectSection(projectId, location);
    auto* footer = new SidebarLogoutButton;
    connect(footer, &QAbstractButton::clicked, this, &AppShell::logout);
    m_sidebar = new SidebarNav(false, globalItems, m_projectSection, footer, this);
    connect(m_sidebar, &SidebarNav::navigateRequested, this, &AppShell::go);
    // The project may be loaded already, in which case no changed() need come to fill in the name.
    refreshProjectName();
  } else {
    m_sidebar = new SidebarNav(true, {}, nullptr, nullptr, this);
    QList<BottomNavItem> bottom;
    if (location.projectId) {
      const std::optional<QString> active = location.activeSection();
      auto item = [&](const QString& icon, const QString& label, const QString& target, const char* key) {
        return BottomNavItem{icon, label, target, active && *active == QLatin1String(key)};
      };
      bottom = {
          item(AppIcons::worker, QStringLiteral("الورشات"), RoutePaths::projectWorkshopsPath(projectId), "workshops"),
          item(AppIcons::box, QStringLiteral("التوريدات"), RoutePaths::projectSuppliersPath(projectId), "suppliers"),
          item(AppIcons::banknotes, QStringLiteral("سجل المدفوعات"), RoutePaths::projectAllPaymentsPath(projectId),
               "all-payments"),
          item(AppIcons::longReceipt, QStringLiteral("سجل المقبوضات"), RoutePaths::projectFunderPaymentsPath(projectId),
               "funder-payments")};
    } else {
      bottom = {{AppIcons::house, QStringLiteral("المشاريع"), QStringLiteral("/"), location.isHome},
                {AppIcons::exit, QStringLiteral("خروج"), {}, false, true}};
    }
    m_bottomBar = new AppBottomNavBar(bottom, this);
    connect(m_bottomBar, &AppBottomNavBar::navigateRequested, this, &AppShell::go);
    connect(m_bottomBar, &AppBottomNavBar::logoutRequested, this, &AppShell::logout);
  }
  m_sidebar->show();
  if (m_bottomBar) m_bottomBar->show();
  relayout();
  if (!shadows.isEmpty()) QTimer::singleShot(0, this, [this, shadows] { update(shadows); });
}

// Two checks: the state may have no value yet, and a value may hold no project. In both cases the
// name is set to empty.
void AppShell::refreshProjectName() {
  if (!m_projectSection) return;
  QString name;
  if (m_project) {
    const auto& value = m_project->state().value();
    if (value && *value) name = (*value)->name;
  }
  m_projectSection->setName(name);
}

// A shell 1000 px wide, right to left, puts the sidebar at x = 760 and gives the content the 760
// px before it; left to right the content starts at 240. Narrow, with a height of 700, a header of
// 56 and a bar of 64, the content starts at y = 56 and is 580 high. The lower bound of 0 keeps the
// content's size from turning negative in a tiny window.
void AppShell::relayout() {
  const int w = width();
  const int h = height();
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  auto* pageLayout = m_pageArea->layout();
  if (!m_narrow) {
    pageLayout->setContentsMargins(34, 26, 34, 60);
    const int sidebarX = rtl ? w - kSidebarWidth : 0;
    if (m_sidebar) m_sidebar->setGeometry(sidebarX, 0, kSidebarWidth, h);
    m_content->setGeometry(rtl ? 0 : kSidebarWidth, 0, std::max(0, w - kSidebarWidth), h);
    return;
  }
  pageLayout->setContentsMargins(10, 15, 10, 85);
  const int headerHeight = m_sidebar ? m_sidebar->sizeHint().height() : 0;
  const int barHeight = m_bottomBar ? m_bottomBar->sizeHint().height() : 0;
  if (m_sidebar) m_sidebar->setGeometry(0, 0, w, headerHeight);
  if (m_bottomBar) m_bottomBar->setGeometry(0, h - barHeight, w, barHeight);
  m_content->setGeometry(0, headerHeight, w, std::max(0, h - headerHeight - barHeight));
}

void AppShell::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool narrow = !isWideWindow(this);
  // relayout() is enough while the layout kind stays the same; the other kind needs different
  // bars, and rebuildNavigation() lays them out itself.
  if (narrow != m_narrow) {
    m_narrow = narrow;
    rebuildNavigation();
  } else {
    relayout();
  }
}

void AppShell::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The shell may have been put into another window since it was last measured, without any
  // resize.
  const bool narrow = !isWideWindow(this);
  if (narrow != m_narrow) {
    m_narrow = narrow;
    rebuildNavigation();
  }
}

void AppShell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppColors::color(AppColors::page));
}

void AppShell::showRejectedMessages(const QStringList& messages) {
  if (messages.isEmpty()) return;
  // After the current frame, and only while this shell still exists.
  QTimer::singleShot(0, this, [this, messages] {
    for (const QString& message : messages) ToastService::error(this, message);
  });
}

void AppShell::logout() {
  // True while the question is open, so a second click opens no second dialog; either answer
  // clears it, before sign-out begins.
  if (m_loggingOut) return;
  m_loggingOut = true;
  whenFinished(this, ConfirmDialogService::confirm(this, kLogoutQuestion), [this](QFuture<bool> answer) {
    m_loggingOut = false;
    if (answer.result()) signOut();
  });
}

void AppShell::signOut() {
  // Nothing navigates here: the sign-in state turns unauthenticated and the
  // router's guard shows "/login".
  runDetached(runLogout(QPointer<AppShell>(this), &m_scope.read(authProvider)), "logout");
}

}  // namespace korvane
