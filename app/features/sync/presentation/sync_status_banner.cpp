#include "features/sync/presentation/sync_status_banner.h"

#include <QPainter>

#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"

namespace korvane {

namespace {

const QString kShowProblems = QStringLiteral("عرض المشاكل");
const QString kWaiting = QStringLiteral("عمليات بانتظار المزامنة");
const QString kSyncNow = QStringLiteral("مزامنة الآن");
const QString kOffline = QStringLiteral("غير متصل بالإنترنت");

const QString kWarningGlyph = QString(QChar(0xe002));   // warning
const QString kSyncGlyph = QString(QChar(0xe627));      // sync
const QString kCloudOffGlyph = QString(QChar(0xe2c1));  // cloud_off

constexpr int kIconSize = 18;
constexpr int kGap = 8;

struct Look {
  QRgb ink;
  QRgb background;
  std::optional<QRgb> line;
  QString glyph;
};

Look lookOf(SyncStatusBanner::Kind kind) {
  switch (kind) {
    case SyncStatusBanner::Kind::problems:
      return {AppColors::error, SyncStatusBanner::kProblemsBackground, AppColors::error, kWarningGlyph};
    case SyncStatusBanner::Kind::pending:
      return {AppColors::ink, SyncStatusBanner::kPendingBackground, std::nullopt, kSyncGlyph};
    case SyncStatusBanner::Kind::offline:
      return {SyncStatusBanner::kOfflineInk, SyncStatusBanner::kOfflineBackground, SyncStatusBanner::kOfflineLine,
              kCloudOffGlyph};
    case SyncStatusBanner::Kind::hidden:
      break;
  }
  return {AppColors::ink, AppColors::page, std::nullopt, {}};
}

QFont textFont() { return appFont(13, AppFontWeight::semibold); }

}  // namespace

SyncStatusBanner::SyncStatusBanner(QWidget* parent) : QAbstractButton(parent) {
  setObjectName(QStringLiteral("SyncStatusBanner"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (m_kind == Kind::problems) {
      emit problemsRequested();
    } else if (m_kind != Kind::hidden) {
      emit syncNowRequested();
    }
  });
  refresh();
}

void SyncStatusBanner::watch(Notifier<int>& pendingCount, Notifier<int>& problemsCount,
                             Notifier<ConnectionStatus>& connection) {
  m_pendingCount = &pendingCount;
  m_problemsCount = &problemsCount;
  m_connection = &connection;
  for (NotifierBase* source : {static_cast<NotifierBase*>(&pendingCount), static_cast<NotifierBase*>(&problemsCount),
                               static_cast<NotifierBase*>(&connection)}) {
    connect(source, &NotifierBase::changed, this,
            [this] { setState(m_pendingCount->state(), m_problemsCount->state(), m_connection->state()); });
  }
  setState(pendingCount.state(), problemsCount.state(), connection.state());
}

void SyncStatusBanner::setState(int pending, int problems, ConnectionStatus connection) {
  const bool online = connection == ConnectionStatus::online;
  if (problems > 0) {
    m_kind = Kind::problems;
    m_text = kShowProblems + QStringLiteral(" (") + QString::number(problems) + QLatin1Char(')');
    m_link.clear();
  } else if (online && pending == 0) {
    m_kind = Kind::hidden;
    m_text.clear();
    m_link.clear();
  } else if (online) {
    m_kind = Kind::pending;
    m_text = QString::number(pending) + QLatin1Char(' ') + kWaiting;
    m_link = kSyncNow;
  } else {
    m_kind = Kind::offline;
    m_text = pending == 0 ? kOffline
                          : kOffline + QStringLiteral(" — ") + QString::number(pending) + QLatin1Char(' ') + kWaiting;
    m_link.clear();
  }
  refresh();
}

void SyncStatusBanner::refresh() {
  const bool shown = m_kind != Kind::hidden;
  setFixedHeight(shown ? kHeight : 0);
  setEnabled(shown);
  setAccessibleName(m_link.isEmpty() ? m_text : m_text + QLatin1Char(' ') + m_link);
  update();
}

QSize SyncStatusBanner::sizeHint() const { return {0, m_kind == Kind::hidden ? 0 : kHeight}; }

void SyncStatusBanner::paintEvent(QPaintEvent*) {
  if (m_kind == Kind::hidden) return;
  const Look look = lookOf(m_kind);
  QPainter p(this);
  p.fillRect(rect(), AppColors::color(look.background));
  if (look.line) p.fillRect(QRect(0, height() - 1, width(), 1), AppColors::color(*look.line));

  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // Positions measured from the start edge, mirrored on a right-to-left strip.
  auto place = [&](int fromStart, int w) { return QRect(rtl ? width() - fromStart - w : fromStart, 0, w, height()); };
  const QColor ink = AppColors::color(look.ink);
  p.setPen(ink);

  int at = kPadding;
  p.setFont(iconFont(kIconSize));
  p.drawText(place(at, kIconSize), Qt::AlignCenter, look.glyph);
  at += kIconSize + kGap;

  const QFont font = textFont();
  QFont linkFont = font;
  linkFont.setUnderline(true);
  const QFontMetrics metrics(font);
  const int linkWidth = m_link.isEmpty() ? 0 : QFontMetrics(linkFont).horizontalAdvance(m_link) + kGap;
  const int room = std::max(0, width() - at - kPadding - linkWidth);
  const QString shown = metrics.elidedText(m_text, Qt::ElideRight, room);
  const int textWidth = std::min(room, metrics.horizontalAdvance(shown));
  QTextOption option(Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft));
  option.setTextDirection(layoutDirection());
  option.setWrapMode(QTextOption::NoWrap);
  p.setFont(font);
  p.drawText(place(at, textWidth), shown, option);
  at += textWidth + kGap;
  if (!m_link.isEmpty()) {
    p.setFont(linkFont);
    p.drawText(place(at, linkWidth - kGap), m_link, option);
  }
}

}  // namespace korvane
