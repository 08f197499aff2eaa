/*
 * Lays out and paints the shell's navigation: a dark sidebar column, its compact header form for a
 * narrow window, and a white bottom bar. The buttons change no page themselves; a click becomes
 * navigateRequested with a path, and the project section's signal is passed on by SidebarNav, so
 * the owner listens in one place. The custom-painted buttons measure themselves in sizeHint and
 * draw with matching paddings in paintEvent, so the two must change together. Sidebar rects are
 * computed from the start edge and mirrored by visual() for right-to-left windows.
 */
#include "core/widgets/shell_navigation.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/navigation/route_paths.h"
#include "core/theme/app_theme.h"

namespace korvane {

namespace {

// The top byte of a QRgb is its alpha: 0x17 is 23 of 255, about 9 %.
constexpr QRgb kHighlight = 0x17FFFFFF;    // white at 9 %
constexpr QRgb kLogoutFill = 0x0FFFFFFF;   // white at 6 %
constexpr QRgb kLogoutHover = 0x66DC3545;  // translucent red
constexpr QRgb kProjectRule = 0x1FFFFFFF;  // white at 12 %

const QString kLogoutLabel = QStringLiteral("تسجيل الخروج");

// Size hints round up, since a text of 80.4 px given only 80 px would be elided.
int ceilInt(double v) { return static_cast<int>(std::ceil(v)); }

// A rect given from the start edge, turned into widget coordinates.
QRectF visual(const QWidget* w, const QRectF& logical) {
  if (w->layoutDirection() == Qt::LeftToRight) return logical;
  // Mirrors the rect about the widget's width: in a 200 px widget, an icon at 10 to 26 from the
  // start edge lands at 174 to 190. Only the position changes, not the size.
  return QRectF(w->width() - logical.right(), logical.top(), logical.width(), logical.height());
}

}  // namespace

// ---------------------------------------------------------------- sidebar

SidebarNavButton::SidebarNavButton(const SidebarNavItem& item, QMargins margin, QWidget* parent)
    : NavButton(item.label, parent), m_item(item), m_margin(margin) {
  setObjectName(QStringLiteral("sidebarNavButton"));
  setText(item.label);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Measured in bold even for an inactive item, so the size does not depend on which item is active.
// The 20 is 10 px of padding on either side, the 22 a 16 px icon and its 6 px gap. The margin lies
// inside the widget and is added last: a label of 80.4 px with an icon and no side margins needs
// 122.4, so 123 px.
QSize SidebarNavButton::sizeHint() const {
  const QFontMetricsF fm(appFont(14, AppFontWeight::bold));
  const double h = 9 + fm.height() + 9;
  return {ceilInt(fm.horizontalAdvance(m_item.label) + 20 + (m_item.icon.isEmpty() ? 0 : 22)) + m_margin.left() +
              m_margin.right(),
          ceilInt(h) + m_margin.top() + m_margin.bottom()};
}

// No minimum width, so that a long label cannot force the sidebar wider; paintEvent elides it
// instead.
QSize SidebarNavButton::minimumSizeHint() const { return {0, sizeHint().height()}; }

void SidebarNavButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The margin is left unpainted and shows as the gap to the next button.
  const QRectF box = QRectF(rect()).marginsRemoved(m_margin);
  if (isHighlighted()) {
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::color(kHighlight));
    p.drawRoundedRect(box, 7, 7);
  }
  const QRgb colour = m_item.active ? AppColors::white : AppColors::wash;
  // x counts from the start edge of the box, past the 10 px padding. In a 200 px box innerWidth is
  // 180; with an icon x becomes 32 and the text gets 180 - 22 = 158 px, ending 10 px before the
  // far edge.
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
  // Kept at zero or more, as the minimum width allows a box smaller than its paddings.
  const double textWidth = std::max(0.0, innerWidth - (x - 10));
  const QString text = QFontMetricsF(font).elidedText(m_item.label, Qt::ElideRight, textWidth);
  const QRectF textRect(box.left() + x, box.top(), textWidth, box.height());
  // visual() moves only the rect; AlignLeading sets the text against its start edge in either
  // layout direction.
  p.drawText(visual(this, textRect), Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, text);
}

SidebarBrand::SidebarBrand(bool narrow, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SidebarBrand"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* name = new QLabel(QStringLiteral("كورفان"), this);
  name->setObjectName(QStringLiteral("brandName"));
  // The compact header's title is read at a glance: 18 px, the size of a
  // page title on a narrow window.
  QFont nameFont = appFont(narrow ? 18 : 23, AppFontWeight::bold);
  nameFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
  name->setFont(nameFont);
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

SidebarProjectName::SidebarProjectName(const QString& name, QWidget* parent) : NavButton(name, parent), m_name(name) {
  setObjectName(QStringLiteral("SidebarProjectName"));
  setText(name);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarProjectName::setName(const QString& name) {
  // The same name again costs no new layout or repaint.
  if (name == m_name) return;
  m_name = name;
  setText(name);
  setAccessibleName(name);
  // The size hint depends on the name, so the layout has to ask for it again; update() then
  // repaints, as paintEvent draws m_name.
  updateGeometry();
  update();
}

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
  // The rule turns white while the name has the keyboard focus.
  p.fillRect(QRectF(0, lineHeight + 6, width(), 1), AppColors::color(hasFocus() ? AppColors::white : kProjectRule));
}

SidebarLogoutButton::SidebarLogoutButton(QWidget* parent) : NavButton(kLogoutLabel, parent) {
  setObjectName(QStringLiteral("SidebarLogoutButton"));
  setText(kLogoutLabel);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SidebarLogoutButton::sizeHint() const {
  const QFontMetricsF fm(appFont(14));
  // Across: 10 px of padding on either side, then the 16 px icon and its 6 px gap. Down: 10 px
  // above and below the text.
  return {ceilInt(fm.horizontalAdvance(kLogoutLabel) + 20 + 22), ceilInt(fm.height() + 20)};
}

QSize SidebarLogoutButton::minimumSizeHint() const { return {0, sizeHint().height()}; }

void SidebarLogoutButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(AppColors::color(isHovered() || hasFocus() ? kLogoutHover : kLogoutFill));
  p.drawRoundedRect(QRectF(rect()), 7, 7);
  p.setPen(AppColors::color(AppColors::wash));
  p.setFont(iconFont(16));
  p.drawText(visual(this, QRectF(10, 0, 16, height())), Qt::AlignCenter, AppIcons::exit);
  p.setFont(appFont(14));
  // The text starts at 10 + 16 + 6 = 32, and taking 42 from the width keeps 10 px free at the end.
  // Unlike the other sidebar labels it is not elided.
  p.drawText(visual(this, QRectF(32, 0, std::max(0, width() - 42), height())),
             Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, kLogoutLabel);
}

ProjectSection::ProjectSection(const QString& projectId, const AppLocation& location, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("ProjectSection"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The name starts empty and is filled in through setName, so the links can be shown before the
  // name is known.
  m_name = new SidebarProjectName({}, this);
  connect(m_name, &QAbstractButton::clicked, this,
          [this, projectId] { emit navigateRequested(RoutePaths::projectOverviewPath(projectId)); });
  column->addWidget(m_name);

  struct Link {
    const char* key;
    QString label;
  };
  // Each key both builds the link's path and is compared with the location's active section, so it
  // must match the spelling used by the routes.
  const Link links[] = {
      {"overview", QStringLiteral("نظرة عامة")},         {"conversions", QStringLiteral("سجل التصريف")},
      {"statements", QStringLiteral("كشف حساب الممول")}, {"funder-payments", QStringLiteral("سجل المقبوضات")},
      {"all-payments", QStringLiteral("سجل المدفوعات")}, {"workshops", QStringLiteral("الورشات")},
      {"suppliers", QStringLiteral("التوريدات")}};
  const std::optional<QString> active = location.activeSection();
  for (const Link& link : links) {
    const QString key = QString::fromLatin1(link.key);
    const QString target = RoutePaths::sectionPath(projectId, key);
    // Without an active section no link is marked. The empty icon makes the button start its text
    // at the 10 px padding.
    auto* button = new SidebarNavButton({link.label, {}, target, active && *active == key}, QMargins(0, 0, 0, 3), this);
    connect(button, &QAbstractButton::clicked, this, [this, target] { emit navigateRequested(target); });
    column->addWidget(button);
  }
}

void ProjectSection::setName(const QString& name) { m_name->setName(name); }

SidebarNav::SidebarNav(bool narrow, const QList<SidebarNavItem>& items, ProjectSection* projectSection, QWidget* footer,
                       QWidget* parent)
    : QWidget(parent), m_narrow(narrow) {
  setObjectName(QStringLiteral("SidebarNav"));
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  // The header shows the brand alone and ignores the items. The constructor owns projectSection
  // and footer in both forms: here it deletes them, so the caller must not use either pointer
  // after passing narrow as true.
  if (narrow) {
    column->setContentsMargins(16, 12, 16, 12);
    column->addWidget(new SidebarBrand(true, this));
    // A soft shadow below the header (black at 10 %, 2 px down, 10 px blur).
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 26));
    shadow->setOffset(0, 2);
    shadow->setBlurRadius(10);
    setGraphicsEffect(shadow);
    delete projectSection;
    delete footer;
    return;
  }
  column->setContentsMargins(18, 24, 18, 24);
  column->addWidget(new SidebarBrand(false, this));
  column->addSpacing(14);
  for (qsizetype i = 0; i < items.size(); ++i) {
    // A 3 px gap follows each button but the last: three items get margins of 3, 3 and 0.
    auto* button = new SidebarNavButton(items[i], QMargins(0, 0, 0, i + 1 < items.size() ? 3 : 0), this);
    // The path is captured by value, since the items list may be gone by the time of the click.
    connect(button, &QAbstractButton::clicked, this,
            [this, target = items[i].location] { emit navigateRequested(target); });
    column->addWidget(button);
  }
  if (projectSection != nullptr) {
    projectSection->setParent(this);
    connect(projectSection, &ProjectSection::navigateRequested, this, &SidebarNav::navigateRequested);
    column->addWidget(projectSection);
  }
  // The stretch pushes the footer to the bottom; the fixed 14 px after it remains as a gap when
  // the window is too low to leave any free height.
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
  const QRectF r(rect());
  const double radius = 12;
  path.moveTo(r.topLeft());
  path.lineTo(r.topRight());
  // Runs clockwise from the top left, each lower corner a curve with the corner itself as control
  // point. For a 360 by 56 header the right side goes straight down to y = 44, then bends to x =
  // 348 on the bottom edge.
  path.lineTo(r.right(), r.bottom() - radius);
  path.quadTo(r.bottomRight(), QPointF(r.right() - radius, r.bottom()));
  path.lineTo(r.left() + radius, r.bottom());
  path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - radius));
  path.closeSubpath();
  p.fillPath(path, ink);
}

// ---------------------------------------------------------------- bottom bar

BottomNavTile::BottomNavTile(const BottomNavItem& item, QWidget* parent) : NavButton(item.label, parent), m_item(item) {
  setObjectName(QStringLiteral("bottomNavTile"));
  setText(item.label);
}

QSize BottomNavTile::sizeHint() const {
  const QFontMetricsF fm(appFont(11.5, AppFontWeight::semibold));
  // From the top: 12 px of space, the 20 px icon, a 2 px gap, the text line, 12 px of space. The
  // text therefore starts at y = 34, the offset used in paintEvent.
  return {ceilInt(fm.horizontalAdvance(m_item.label) + 8), ceilInt(12 + 20 + 2 + fm.height() + 12)};
}

void BottomNavTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Keyboard focus is shown by the active colour, as the tile paints no frame of its own.
  const QColor colour = AppColors::color(m_item.active || hasFocus() ? AppColors::olive : AppColors::muted);
  p.setPen(colour);
  p.setFont(iconFont(20));
  // Centred across the whole width, so no mirroring is needed for right-to-left.
  p.drawText(QRectF(0, 12, width(), 20), Qt::AlignCenter, m_item.icon);
  const QFont font = appFont(11.5, AppFontWeight::semibold);
  p.setFont(font);
  const QString text = QFontMetricsF(font).elidedText(m_item.label, Qt::ElideRight, width() - 4);
  p.drawText(QRectF(2, 34, width() - 4, height() - 34 - 12), Qt::AlignCenter | Qt::TextSingleLine, text);
}

AppBottomNavBar::AppBottomNavBar(const QList<BottomNavItem>& items, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AppBottomNavBar"));
  auto* row = new QHBoxLayout(this);
  // The 1 px on top keeps the tiles off the line that paintEvent draws there.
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
    connect(tile, &QAbstractButton::clicked, this, [this, item] {
      // A logout item reports only the logout; its location is not used.
      if (item.logout)
        emit logoutRequested();
      else
        emit navigateRequested(item.location);
    });
    m_tiles.append(tile);
    // Equal stretch shares the width evenly where the tiles' own sizes allow: four tiles in 360 px
    // get 90 px each.
    row->addWidget(tile, 1);
  }
}

void AppBottomNavBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppColors::color(AppColors::white));
  // Drawn after the white fill, which would otherwise cover it.
  p.fillRect(QRect(0, 0, width(), 1), AppColors::color(AppColors::line));
}

}  // namespace korvane
