/*
 * Draws a small icon for the sync state of one table row and hides it when the row has no pending
 * entry. The index announces changes by key; a badge whose key matches reads its state again in
 * refresh(), which sets the texts, visibility and repaint together. The two factories at the end
 * let cards and tables create badges later without keeping the index alive.
 */
#include "features/sync/presentation/sync_pending_badge.h"

#include <QPainter>

#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"

namespace korvane {

namespace {
const QString kClockGlyph = QString(QChar(0xe8b5));  // schedule
const QString kErrorGlyph = QString(QChar(0xe000));  // error
}  // namespace

QString syncPendingLabel(SyncPendingState state) {
  switch (state) {
    case SyncPendingState::pending:
      return QStringLiteral("بانتظار الإرسال");
    case SyncPendingState::syncing:
      return QStringLiteral("قيد الإرسال...");
    case SyncPendingState::failed:
      return QStringLiteral("تعذّر إرسال هذا التغيير");
  }
  // Reached only by a value outside the enumerators; each named state returns above.
  return {};
}

SyncPendingBadge::SyncPendingBadge(PendingSyncIndexNotifier& index, const QString& table, const QString& rowId,
                                   QWidget* parent)
    : QWidget(parent), m_index(&index), m_key(syncPendingKey(table, rowId)), m_table(table), m_rowId(rowId) {
  setObjectName(QStringLiteral("SyncPendingBadge"));
  setFixedSize(kIconSize, kIconSize);
  connect(&index, &PendingSyncIndexNotifier::entryChanged, this, [this](const QString& key) {
    // Every badge hears every entry's change, so the key comparison spares the others a needless
    // lookup and repaint.
    if (key == m_key) refresh();
  });
  refresh();
}

QString SyncPendingBadge::glyph() const {
  if (!m_state) return {};
  return *m_state == SyncPendingState::failed ? kErrorGlyph : kClockGlyph;
}

QColor SyncPendingBadge::colour() const {
  // Pending and syncing share gold. An empty state also compares unequal to failed and would give
  // gold, but paintEvent() returns before asking.
  return AppColors::color(m_state == SyncPendingState::failed ? AppColors::error : AppColors::gold);
}

void SyncPendingBadge::refresh() {
  m_state = m_index ? m_index->stateOf(m_table, m_rowId) : std::nullopt;
  const QString label = m_state ? syncPendingLabel(*m_state) : QString();
  setToolTip(label);
  setAccessibleName(label);
  setVisible(m_state.has_value());
  // A move from pending to failed changes neither size nor visibility, so the new glyph needs an
  // explicit repaint.
  update();
}

void SyncPendingBadge::paintEvent(QPaintEvent*) {
  if (!m_state) return;
  QPainter p(this);
  p.setFont(iconFont(kIconSize));
  p.setPen(colour());
  p.drawText(rect(), Qt::AlignCenter, glyph());
}

std::function<QWidget*()> pendingBadgeMaker(PendingSyncIndexNotifier& index, const QString& table,
                                            const QString& rowId) {
  // The maker may be called after the index has been destroyed; the QPointer is null by then and
  // the maker returns no widget.
  QPointer<PendingSyncIndexNotifier> indexRef(&index);
  return [indexRef, table, rowId]() -> QWidget* {
    return indexRef ? new SyncPendingBadge(*indexRef, table, rowId) : nullptr;
  };
}

std::function<QWidget*(int row)> pendingBadgeCells(PendingSyncIndexNotifier& index, const QString& table,
                                                   const QStringList& rowIds) {
  QPointer<PendingSyncIndexNotifier> indexRef(&index);
  return [indexRef, table, rowIds](int row) -> QWidget* {
    // With three ids, rows 0 to 2 get a badge and row 3 gets null. The ids are a copy, so a
    // changed table needs a new maker.
    if (!indexRef || row < 0 || row >= rowIds.size()) return nullptr;
    return new SyncPendingBadge(*indexRef, table, rowIds.at(row));
  };
}

}  // namespace korvane
