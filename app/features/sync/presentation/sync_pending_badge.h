#pragma once

// The small icon beside a record that has unsent or refused changes: a gold
// clock while waiting or being sent, a red error mark when refused, nothing
// otherwise. It redraws only when its own row's entry of the index changes.
//
//   row->addWidget(new SyncPendingBadge(scope.read(pendingSyncIndexProvider),
//                                       QStringLiteral("supplier_payments"), payment.id, row));

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/sync/sync_status.h"

namespace korvane {

class SyncPendingBadge : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kIconSize = 15;

  SyncPendingBadge(PendingSyncIndexNotifier& index, const QString& table, const QString& rowId,
                   QWidget* parent = nullptr);

  std::optional<SyncPendingState> state() const { return m_state; }
  QString glyph() const;
  QColor colour() const;

  QSize sizeHint() const override { return {kIconSize, kIconSize}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();

  QPointer<PendingSyncIndexNotifier> m_index;
  QString m_key;
  QString m_table;
  QString m_rowId;
  std::optional<SyncPendingState> m_state;
};

// Makes the badge of one record each time it is called (a card's title
// badge); none once the index is gone.
std::function<QWidget*()> pendingBadgeMaker(PendingSyncIndexNotifier& index, const QString& table,
                                            const QString& rowId);

// A table's leading cells, in the rows' order: row r leads with the badge of
// (`table`, rowIds[r]); none past the last id.
std::function<QWidget*(int row)> pendingBadgeCells(PendingSyncIndexNotifier& index, const QString& table,
                                                   const QStringList& rowIds);

// The tooltip (and accessible name) of a state.
QString syncPendingLabel(SyncPendingState state);

}  // namespace korvane
