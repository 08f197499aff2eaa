/*
 * Draws the signed-in window's frame and switches it between a wide form with a sidebar and a
 * narrow one with a header and a bottom bar. setLocation stores the route and rebuildNavigation
 * makes new navigation widgets from it, while the page set by setPage stays in place; relayout
 * then positions everything by hand. A resize or show that crosses the breakpoint goes through the
 * same rebuild. Taps run closures that lead to AppShell::go or to logout, which asks first and
 * then signs out in a coroutine.
 */
#include "core/widgets/app_shell.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/app/uncaught_errors.h"
#include "core/router/app_router.h"
#include "core/router/route_paths.h"
#include "core/theme/app_theme.h"
#include "core/widgets/shell_feedback.h"
#include "core/widgets/window_breakpoint.h"
#include "features/sync/presentation/sync_seams.h"
#include "shared_providers/auth_providers.h"
#include "shared_providers/sync_providers.h"

namespace korvane {

namespace {

// The alpha is the first byte: 0x17 is 23, and 23 / 255 is about 9 %.
constexpr QRgb kHighlight = 0x17FFFFFF;    // white at 9 %
constexpr QRgb kLogoutFill = 0x0FFFFFFF;   // white at 6 %
constexpr QRgb kLogoutHover = 0x66DC3545;  // translucent red
constexpr QRgb kProjectRule = 0x1FFFFFFF;  // white at 12 %

const QString kLogoutQuestion = QStringLiteral("هل أنت متأكد من تسجيل الخروج؟");
const QString kLogoutFailed = QStringLiteral("تعذّر تسجيل الخروج، حاول مرة أخرى");

// Size hints round up, so that 80.2 px of text gets 81 px and is not elided for a fraction of a
// pixel.
int ceilInt(double v) { return static_cast<int>(std::ceil(v)); }

// A rect given from the start edge, turned into widget coordinates.
QRectF visual(const QWidget* w, const QRectF& logical) {
  if (w->layoutDirection() == Qt::LeftToRight) return logical;
  // In a widget 200 px wide, an icon at x 10 and 16 wide ends at 26, so it moves to x 174 and ends
  // 10 px from the right edge.
  return QRectF(w->width() - logical.right(), logical.top(), logical.width(), logical.height());
}

// Qt sends the release to the widget that was pressed, even when the pointer has left it. Testing
// the position lets the user cancel by dragging away.
bool isTap(QMouseEvent* event, const QWidget* w) {
  return event->button() == Qt::LeftButton && w->rect().contains(event->position().toPoint());
}

// Runs an action that may navigate away and delete the widget that holds it.
void runAction(const std::function<void()>& action) {
  if (!action) return;
  // The copy keeps the captured values alive should the widget and its stored function go away
  // during the call. Callers return straight after this and touch no members.
  auto copy = action;
  copy();
}

// The shell is held by a QPointer in the coroutine's own frame, because it can be destroyed while
// logout is awaited; it is tested before each toast. The notifier is a plain pointer and has to
// outlive the call. Both handlers end the exception here, so a failed logout is logged and shown.
QCoro::Task<> runLogout(QPointer<AppShell> shell, AuthNotifier* auth) {
  try {
    co_await auth->logout();
  } catch (const std::exception& e) {
    qWarning() << "logout failed:" << e.what();
    if (shell) showErrorToast(shell, kLogoutFailed);
  } catch (...) {
    qWarning() << "logout failed";
    if (shell) showErrorToast(shell, kLogoutFailed);
  }
}

}  // namespace

// ---------------------------------------------------------------- sidebar

SidebarNavButton::SidebarNavButton(const SidebarNavItem& item, QMargins margin, QWidget* parent)
    : QWidget(parent), m_item(item), m_margin(margin) {
  setObjectName(QStringLiteral("sidebarNavButton"));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Measured in bold even for an inactive item, so its size does not change when it becomes active.
// The 20 is 10 px of padding on each side and the 22 is a 16 px icon with a 6 px gap, the same
// figures paintEvent uses.
QSize SidebarNavButton::sizeHint() const {
  const QFontMetricsF fm(appFont(14, AppFontWeight::bold));
  const double h = 9 + fm.height() + 9;
  return {ceilInt(fm.horizontalAdvance(m_item.label) + 20 + (m_item.icon.isEmpty() ? 0 : 22)) + m_margin.left() +
              m_margin.right(),
          ceilInt(h) + m_margin.top() + m_margin.bottom()};
}

// A width of 0 lets the layout make the button narrower than its label, which is then elided; the
// height is kept.
QSize SidebarNavButton::minimumSizeHint() const { return {0, sizeHint().height()}; }

void SidebarNavButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The margin is part of the widget but not of the painted box. It makes the gap between buttons,
  // and a tap in it still counts because isTap tests the whole rect.
  const QRectF box = QRectF(rect()).marginsRemoved(m_margin);
  if (isHighlighted()) {
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::color(kHighlight));
    p.drawRoundedRect(box, 7, 7);
  }
  const QRgb colour = m_item.active ? AppColors::white : AppColors::wash;
  double x = 10;
  const double innerWidth = box.width() - 20;
  if (!m_item.icon.isEmpty()) {
    p.setFont(iconFont(16));
    p.setPen(AppColors::color(colour));
    const QRectF iconRect(box.left() + x, box.top(), 16, box.height());
    p.drawText(visual(this, iconRect), Qt::AlignCenter, m_item.icon);
    x += 16 + 6;
  }
  const QFont font = appFont(14, m_item.active ? AppFontWeight::bold : AppFontWeight::regular);
  p.setFont(font);
  p.setPen(AppColors::color(colour));
  // For a box 200 px wide with an icon, innerWidth is 180 and x has moved from 10 to 32, which
  // leaves 180 - 22 = 158 px. The text then ends at 190, 10 px before the edge.
  const double textWidth = std::max(0.0, innerWidth - (x - 10));
  const QString text = QFontMetricsF(font).elidedText(m_item.label, Qt::ElideRight, textWidth);
  const QRectF textRect(box.left() + x, box.top(), textWidth, box.height());
  // visual() mirrors the rectangle and AlignLeading puts the text at its start side; right-to-left
  // display needs both.
  p.drawText(visual(this, textRect), Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, text);
}

void SidebarNavButton::enterEvent(QEnterEvent* event) {
  m_hovered = true;
  update();
  QWidget::enterEvent(event);
}

void SidebarNavButton::leaveEvent(QEvent* event) {
  m_hovered = false;
  update();
  QWidget::leaveEvent(event);
}

void SidebarNavButton::mouseReleaseEvent(QMouseEvent* event) {
  if (isTap(event, this)) return runAction(m_item.action);
  QWidget::mouseReleaseEvent(event);
}

SidebarBrand::SidebarBrand(bool narrow, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SidebarBrand"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* name = new QLabel(QStringLiteral("كورفان"), this);
  name->setObjectName(QStringLiteral("brandName"));
  QFont nameFont = appFont(narrow ? 9 : 23, AppFontWeight::bold);
  nameFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
  name->setFont(nameFont);
  // QLabel takes its text colour from the WindowText role, so the palette is copied, changed and
  // set back.
  QPalette p = name->palette();
  p.setColor(QPalette::WindowText, AppColors::color(AppColors::page));
  name->setPalette(p);
  column->addWidget(name);
  if (!narrow) {
    auto* tagline = new QLabel(QStringLiteral("إدارة المشاريع والورشات والحسابات"), this);
    tagline->setObjectName(QStringLiteral("brandTagline"));
    tagline->setFont(appFont(12));
    QPalette tp = tagline->palette();
    tp.setColor(QPalette::WindowText, AppColors::withOpacity(AppColors::line, 0.8));
    tagline->setPalette(tp);
    column->addWidget(tagline);
  }
}

SidebarProjectName::SidebarProjectName(const QString& name, std::function<void()> action, QWidget* parent)
    : QWidget(parent), m_name(name), m_action(std::move(action)) {
  setObjectName(QStringLiteral("SidebarProjectName"));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// A repaint is enough, because the height depends on the font and not on the name, and a long name
// is elided to the given width.
void SidebarProjectName::setName(const QString& name) {
  if (name == m_name) return;
  m_name = name;
  update();
}

// The 21 is the 14.5 px icon and a 6 px gap, 20.5, rounded up. paintEvent draws the rule at
// lineHeight + 6, so the height here and the drawing there must change together.
QSize SidebarProjectName::sizeHint() const {
  const QFontMetricsF fm(appFont(14.5, AppFontWeight::bold));
  // name line, 6 px to the rule, the rule, 6 px below
  return {ceilInt(fm.horizontalAdvance(m_name) + 21), ceilInt(fm.height() + 6 + 1 + 6)};
}

QSize SidebarProjectName::minimumSizeHint() const { return {0, sizeHint().height()}; }

void SidebarProjectName::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QFont font = appFont(14.5, AppFontWeight::bold);
  const double lineHeight = QFontMetricsF(font).height();
  p.setPen(AppColors::color(AppColors::white));
  p.setFont(iconFont(14.5));
  p.drawText(visual(this, QRectF(0, 0, 14.5, lineHeight)), Qt::AlignCenter, AppIcons::folder);
  p.setFont(font);
  const double textWidth = std::max(0.0, width() - 20.5);
  const QString text = QFontMetricsF(font).elidedText(m_name, Qt::ElideRight, textWidth);
  p.drawText(visual(this, QRectF(20.5, 0, textWidth, lineHeight)),
             Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, text);
  // The rule spans the full width and looks the same in both directions, so it is not passed
  // through visual().
  p.fillRect(QRectF(0, lineHeight + 6, width(), 1), AppColors::color(kProjectRule));
}

void SidebarProjectName::mouseReleaseEvent(QMouseEvent* event) {
  if (isTap(event, this)) return runAction(m_action);
  QWidget::mouseReleaseEvent(event);
}

SidebarLogoutButton::SidebarLogoutButton(std::function<void()> action, QWidget* parent)
    : QWidget(parent), m_action(std::move(action)) {
  setObjectName(QStringLiteral("SidebarLogoutButton"));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The 20 and 22 add up to the 42 px that paintEvent takes off the width: 10 before the icon, 16
// for it, 6 after it and 10 at the end.
QSize SidebarLogoutButton::sizeHint() const {
  const QFontMetricsF fm(appFont(14));
  return {ceilInt(fm.horizontalAdvance(QStringLiteral("تسجيل الخروج")) + 20 + 22), ceilInt(fm.height() + 20)};
}

QSize SidebarLogoutButton::minimumSizeHint() const { return {0, sizeHint().height()}; }

void SidebarLogoutButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(AppColors::color(m_hovered ? kLogoutHover : kLogoutFill));
  p.drawRoundedRect(QRectF(rect()), 7, 7);
  p.setPen(AppColors::color(AppColors::wash));
  p.setFont(iconFont(16));
  p.drawText(visual(this, QRectF(10, 0, 16, height())), Qt::AlignCenter, AppIcons::exit);
  p.setFont(appFont(14));
  // The text starts at 10 + 16 + 6 = 32. With a width of 214 it gets 172 px; below 42 the limit of
  // 0 keeps the rectangle from turning negative.
  p.drawText(visual(this, QRectF(32, 0, std::max(0, width() - 42), height())),
             Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, QStringLiteral("تسجيل الخروج"));
}

void SidebarLogoutButton::enterEvent(QEnterEvent* event) {
  m_hovered = true;
  update();
  QWidget::enterEvent(event);
}

void SidebarLogoutButton::leaveEvent(QEvent* event) {
  m_hovered = false;
  update();
  QWidget::leaveEvent(event);
}

void SidebarLogoutButton::mouseReleaseEvent(QMouseEvent* event) {
  if (isTap(event, this)) return runAction(m_action);
  QWidget::mouseReleaseEvent(event);
}

// The shared pointer keeps the project's notifier alive for as long as the section shows it, and
// may be null. The closures copy go and projectId, so they do not depend on the constructor's
// arguments.
ProjectSection::ProjectSection(std::shared_ptr<ProjectById> project, const QString& projectId,
                               const AppLocation& location, std::function<void(const QString&)> go, QWidget* parent)
    : QWidget(parent), m_project(std::move(project)) {
  setObjectName(QStringLiteral("ProjectSection"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Created without a name; refreshName fills it at the end of the constructor and again on each
  // change.
  m_name = new SidebarProjectName(
      {}, [go, projectId] { go(RoutePaths::projectOverviewPath(projectId)); }, this);
  column->addWidget(m_name);

  struct Link {
    const char* key;
    QString label;
  };
  const Link links[] = {
      {"overview", QStringLiteral("نظرة عامة")},         {"conversions", QStringLiteral("سجل التصريف")},
      {"statements", QStringLiteral("كشف حساب الممول")}, {"funder-payments", QStringLiteral("سجل المقبوضات")},
      {"all-payments", QStringLiteral("سجل المدفوعات")}, {"workshops", QStringLiteral("الورشات")},
      {"suppliers", QStringLiteral("التوريدات")}};
  // Without an active section no link is marked, because the test for a value comes before the
  // comparison.
  const std::optional<QString> active = location.activeSection();
  for (const Link& link : links) {
    const QString key = QString::fromLatin1(link.key);
    SidebarNavItem item{link.label,
                        {},
                        [go, projectId, key] { go(RoutePaths::sectionPath(projectId, key)); },
                        active && *active == key};
    column->addWidget(new SidebarNavButton(item, QMargins(0, 0, 0, 3), this));
  }
  if (m_project) connect(m_project.get(), &NotifierBase::changed, this, &ProjectSection::refreshName);
  refreshName();
}

void ProjectSection::refreshName() {
  QString name;
  if (m_project) {
    const auto& value = m_project->state().value();
    // Two things can be absent: the value itself, or a project inside it. In both cases the name
    // is shown empty until a later change brings one.
    if (value && *value) name = (*value)->name;
  }
  m_name->setName(name);
}

// Takes over projectSection and footer, both of which may be null. The wide form makes them its
// children; the narrow form deletes them, so the caller must not use them afterwards.
SidebarNav::SidebarNav(bool narrow, const QList<SidebarNavItem>& items, QWidget* projectSection, QWidget* footer,
                       QWidget* parent)
    : QWidget(parent), m_narrow(narrow) {
  setObjectName(QStringLiteral("SidebarNav"));
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  if (narrow) {
    column->setContentsMargins(16, 12, 16, 12);
    column->addWidget(new SidebarBrand(true, this));
    // A soft shadow below the header (black at 10 %, 2 px down, 10 px blur).
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 26));
    shadow->setOffset(0, 2);
    shadow->setBlurRadius(10);
    setGraphicsEffect(shadow);
    // They have no place in the compact header and were not given this parent, so nothing else
    // here would free them. Deleting null does nothing.
    delete projectSection;
    delete footer;
    return;
  }
  column->setContentsMargins(18, 24, 18, 24);
  column->addWidget(new SidebarBrand(false, this));
  column->addSpacing(14);
  for (qsizetype i = 0; i < items.size(); ++i) {
    // The 3 px gap goes below each item but the last: two items get 3 and 0.
    column->addWidget(new SidebarNavButton(items[i], QMargins(0, 0, 0, i + 1 < items.size() ? 3 : 0), this));
  }
  if (projectSection != nullptr) {
    projectSection->setParent(this);
    column->addWidget(projectSection);
  }
  // The stretch pushes the footer to the bottom edge. The fixed 14 px after it remain as a gap
  // when the window is too low for the stretch to have any height.
  column->addStretch(1);
  column->addSpacing(14);
  if (footer != nullptr) {
    footer->setParent(this);
    column->addWidget(footer);
  }
}

void SidebarNav::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = AppColors::color(AppColors::ink);
  if (!m_narrow) {
    p.fillRect(rect(), ink);
    return;
  }
  // The compact header: its two lower corners rounded.
  QPainterPath path;
  // In a header of 360 x 60 the right side goes down to y 48 and curves to (348, 60), with the
  // square corner as the control point. The areas outside the curves are left unpainted, so what
  // lies behind shows through.
  const QRectF r(rect());
  const double radius = 12;
  path.moveTo(r.topLeft());
  path.lineTo(r.topRight());
  path.lineTo(r.right(), r.bottom() - radius);
  path.quadTo(r.bottomRight(), QPointF(r.right() - radius, r.bottom()));
  path.lineTo(r.left() + radius, r.bottom());
  path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - radius));
  path.closeSubpath();
  p.fillPath(path, ink);
}

// ---------------------------------------------------------------- bottom bar

BottomNavTile::BottomNavTile(const BottomNavItem& item, QWidget* parent) : QWidget(parent), m_item(item) {
  setObjectName(QStringLiteral("bottomNavTile"));
  setCursor(Qt::PointingHandCursor);
}

// 12 px above, a 20 px icon, a 2 px gap, the text line and 12 px below. paintEvent starts the
// label at 12 + 20 + 2 = 34, so a text height of 16 gives a tile of 62 px.
QSize BottomNavTile::sizeHint() const {
  const QFontMetricsF fm(appFont(11.5, AppFontWeight::semibold));
  return {ceilInt(fm.horizontalAdvance(m_item.label) + 8), ceilInt(12 + 20 + 2 + fm.height() + 12)};
}

void BottomNavTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QColor colour = AppColors::color(m_item.active ? AppColors::olive : AppColors::muted);
  p.setPen(colour);
  p.setFont(iconFont(20));
  p.drawText(QRectF(0, 12, width(), 20), Qt::AlignCenter, m_item.icon);
  const QFont font = appFont(11.5, AppFontWeight::semibold);
  p.setFont(font);
  // The label keeps 2 px free on each side. Icon and label are centred, so this tile needs no
  // mirroring.
  const QString text = QFontMetricsF(font).elidedText(m_item.label, Qt::ElideRight, width() - 4);
  p.drawText(QRectF(2, 34, width() - 4, height() - 34 - 12), Qt::AlignCenter | Qt::TextSingleLine, text);
}

void BottomNavTile::mouseReleaseEvent(QMouseEvent* event) {
  if (isTap(event, this)) return runAction(m_item.action);
  QWidget::mouseReleaseEvent(event);
}

AppBottomNavBar::AppBottomNavBar(const QList<BottomNavItem>& items, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AppBottomNavBar"));
  auto* row = new QHBoxLayout(this);
  // The 1 px at the top is kept free of tiles for the line that paintEvent draws there.
  row->setContentsMargins(0, 1, 0, 0);
  row->setSpacing(0);
  // A soft shadow above the bar (black at 5 %, 2 px up, 10 px blur).
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setColor(QColor(0, 0, 0, 13));
  shadow->setOffset(0, -2);
  shadow->setBlurRadius(10);
  setGraphicsEffect(shadow);
  for (const BottomNavItem& item : items) {
    auto* tile = new BottomNavTile(item, this);
    m_tiles.append(tile);
    // Equal stretch shares the width evenly: four tiles in 360 px get 90 each. The row follows the
    // layout direction, so the first item stands on the right in Arabic.
    row->addWidget(tile, 1);
  }
}

void AppBottomNavBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppColors::color(AppColors::white));
  p.fillRect(QRect(0, 0, width(), 1), AppColors::color(AppColors::line));
}

// ---------------------------------------------------------------- shell

AppShell::AppShell(ProviderScope& scope, QWidget* parent) : QWidget(parent), m_scope(scope) {
  setObjectName(QStringLiteral("AppShell"));
  // Promises Qt that paintEvent covers every pixel, so the background is not cleared first.
  // paintEvent must therefore keep filling the whole rect.
  setAttribute(Qt::WA_OpaquePaintEvent);

  // Watching the scheduler creates it on the first signed-in page; it then
  // runs until sign-out stops it, whether or not a shell is shown.
  m_scope.read(syncSchedulerProvider);
  // With the shell as receiver, the connection ends when the shell is destroyed, although the
  // messages provider may live on.
  connect(&m_scope.read(syncRejectedMessagesProvider), &SyncRejectedMessages::emitted, this,
          &AppShell::showRejectedMessages);

  m_content = new QWidget(this);
  m_content->setObjectName(QStringLiteral("shellContent"));
  auto* column = new QVBoxLayout(m_content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_banner = new SyncStatusBanner(m_content);
  column->addWidget(m_banner);
  m_pageArea = new QWidget(m_content);
  m_pageArea->setObjectName(QStringLiteral("shellPageArea"));
  auto* pageLayout = new QVBoxLayout(m_pageArea);
  pageLayout->setSpacing(0);
  // Only the page area stretches; the banner above it takes the height it asks for.
  column->addWidget(m_pageArea, 1);
  // A first answer, taken before the shell is laid out; resizeEvent and showEvent check it again.
  // No navigation exists yet, which is why relayout tests its widgets for null.
  m_narrow = !isWideWindow(this);
}

AppShell::~AppShell() = default;

void AppShell::go(const QString& location) { m_scope.read(appRouterProvider).go(location); }

// Rebuilds even for an unchanged location, because the active marks and the links are fixed when
// the navigation widgets are created.
void AppShell::setLocation(const QString& location) {
  m_location = location;
  rebuildNavigation();
}

// The shell takes over the page and disposes of the one before. Passing null leaves the area
// empty, and passing the current page does nothing.
void AppShell::setPage(QWidget* page) {
  if (page == m_page) return;
  if (m_page) {
    // Hidden at once, since deleteLater leaves the old page alive until control is back in the
    // event loop. The delay matters when the change was started from inside that page.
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
  // Captures the shell by pointer. The closures are stored in navigation widgets that are children
  // of the shell and so do not outlive it.
  auto goTo = [this](const QString& target) { go(target); };

  // The open project is watched while the user stays in it.
  const QString projectId = location.projectId.value_or(QString());
  // Moving between sections of one project keeps the same notifier, so its name is there at once.
  // Another project, or none, replaces it.
  if (projectId != m_projectId) {
    m_projectId = projectId;
    m_project = projectId.isEmpty() ? nullptr : m_scope.get(projectByIdProvider, projectId);
  }

  // The tap that led here may still be running inside this sidebar, so it is hidden now and
  // deleted later.
  if (m_sidebar) {
    m_sidebar->hide();
    m_sidebar->deleteLater();
  }
  if (m_bottomBar) {
    m_bottomBar->hide();
    m_bottomBar->deleteLater();
  }

  const QList<SidebarNavItem> globalItems = {
      {QStringLiteral("كل المشاريع"), AppIcons::house, [goTo] { goTo(QStringLiteral("/")); }, location.isHome},
      {QStringLiteral("دليل الاختصارات"), AppIcons::keyboard, [goTo] { goTo(QStringLiteral("/shortcuts")); },
       location.isShortcuts}};
  m_projectSection = nullptr;
  if (!m_narrow) {
    // Created without a parent, like the footer below; SidebarNav adopts both.
    if (location.projectId) m_projectSection = new ProjectSection(m_project, projectId, location, goTo);
    auto* footer = new SidebarLogoutButton([this] { logout(); });
    m_sidebar = new SidebarNav(false, globalItems, m_projectSection, footer, this);
  } else {
    // The compact header shows only the brand, and the links move to the bottom bar.
    m_sidebar = new SidebarNav(true, {}, nullptr, nullptr, this);
    QList<BottomNavItem> bottom;
    if (location.projectId) {
      const std::optional<QString> active = location.activeSection();
      // Captures by reference, which holds because it is called only within this block. The
      // closure stored in the item copies goTo and target, as it runs long after this function has
      // returned.
      auto item = [&](const QString& icon, const QString& label, const QString& target, const char* key) {
        return BottomNavItem{icon, label, [goTo, target] { goTo(target); }, active && *active == QLatin1String(key)};
      };
      bottom = {
          item(AppIcons::worker, QStringLiteral("الورشات"), RoutePaths::projectWorkshopsPath(projectId), "workshops"),
          item(AppIcons::box, QStringLiteral("التوريدات"), RoutePaths::projectSuppliersPath(projectId), "suppliers"),
          item(AppIcons::banknotes, QStringLiteral("سجل المدفوعات"), RoutePaths::projectAllPaymentsPath(projectId),
               "all-payments"),
          item(AppIcons::longReceipt, QStringLiteral("سجل المقبوضات"), RoutePaths::projectFunderPaymentsPath(projectId),
               "funder-payments")};
    } else {
      // Outside a project the bar holds home and sign-out. Sign-out is an action and not a place,
      // so it is not marked active.
      bottom = {{AppIcons::house, QStringLiteral("المشاريع"), [goTo] { goTo(QStringLiteral("/")); }, location.isHome},
                {AppIcons::exit, QStringLiteral("خروج"), [this] { logout(); }, false}};
    }
    m_bottomBar = new AppBottomNavBar(bottom, this);
  }
  m_sidebar->show();
  if (m_bottomBar) m_bottomBar->show();
  // Has to come last: the new widgets belong to no layout of the shell and get their position only
  // here.
  relayout();
}

void AppShell::relayout() {
  const int w = width();
  const int h = height();
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  auto* pageLayout = m_pageArea->layout();
  if (!m_narrow) {
    pageLayout->setContentsMargins(34, 26, 34, 60);
    // The sidebar stands on the start side. Right to left it begins at w - kSidebarWidth and the
    // content at 0; otherwise the sidebar is at 0 and the content begins after it.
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
  // The header and the bar take the height of their size hints and the content gets the rest. In
  // 360 x 640 with a 50 px header and a 62 px bar it starts at y 50 and is 528 high; a very low
  // window gives 0 and not a negative height.
  m_content->setGeometry(0, headerHeight, w, std::max(0, h - headerHeight - barHeight));
}

void AppShell::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool narrow = !isWideWindow(this);
  if (narrow != m_narrow) {
    // Must be stored before the rebuild, which reads it to choose the form. The rebuild ends in
    // relayout, so only the other branch has to call it directly.
    m_narrow = narrow;
    rebuildNavigation();
  } else {
    relayout();
  }
}

void AppShell::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The width class may have changed since the constructor or the last resize looked at it.
  // Without a difference the existing navigation is kept.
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

// The list is copied into the closure, because the signal's argument may be gone when the timer
// fires. Each message gets a toast of its own, in the order given.
void AppShell::showRejectedMessages(const QStringList& messages) {
  if (messages.isEmpty()) return;
  // After the current frame, and only while this shell still exists.
  QTimer::singleShot(0, this, [this, messages] {
    for (const QString& message : messages) showErrorToast(this, message);
  });
}

void AppShell::logout() {
  // Keeps repeated taps from stacking questions. The flag is cleared by either answer, before
  // signOut starts, so the user can try again after a failed logout.
  if (m_loggingOut) return;
  m_loggingOut = true;
  QPointer<AppShell> self(this);
  askConfirmation(this, kLogoutQuestion, [self](bool confirmed) {
    // The answer may come after the shell has been destroyed, so the guarded pointer is tested
    // before any member is touched.
    if (!self) return;
    self->m_loggingOut = false;
    if (confirmed) self->signOut();
  });
}

// The coroutine can go on after this returns, and a successful logout may remove the shell in the
// meantime; that is why it gets a QPointer and not this.
void AppShell::signOut() {
  // Nothing navigates here: the sign-in state turns unauthenticated and the
  // router's guard shows "/login".
  runDetached(runLogout(QPointer<AppShell>(this), &m_scope.read(authProvider)), "logout");
}

}  // namespace korvane
