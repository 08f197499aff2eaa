#pragma once

// The live sync state that the banner, the badges and the sheet watch:
// the cycle reports as a signal, the pending index and counts derived from
// the outbox lists, and the connection monitor.

#include <QObject>

#include <functional>
#include <vector>

#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/stream.h"
#include "core/sync/sync_cycle_report.h"
#include "core/sync/sync_pending.h"
#include "host_api/method_channels.h"

namespace korvane {

template <typename T>
using ListNotifier = Notifier<AsyncValue<std::vector<T>>>;

// Each finished cycle's report, to every connected listener.
class SyncReports : public QObject {
  Q_OBJECT

 public:
  explicit SyncReports(Stream<SyncCycleReport> reports, QObject* parent = nullptr);

 signals:
  void reported(const korvane::SyncCycleReport& report);

 private:
  Subscription m_subscription;
};

// The strongest state per row; entryChanged(key) names each entry that
// changed, so that a badge redraws only for its own row.
class PendingSyncIndexNotifier : public QObject {
  Q_OBJECT

 public:
  explicit PendingSyncIndexNotifier(ListNotifier<PendingSyncOperation>& operations, QObject* parent = nullptr);

  const PendingSyncIndex& state() const { return m_index; }
  std::optional<SyncPendingState> stateOf(const QString& table, const QString& rowId) const;

 signals:
  void changed();
  void entryChanged(const QString& key);

 private:
  void rebuild();
  ListNotifier<PendingSyncOperation>& m_operations;
  PendingSyncIndex m_index;
};

// The length of the latest list, 0 while none is available.
template <typename T>
class ListCount : public Notifier<int> {
 public:
  explicit ListCount(ListNotifier<T>& list) : m_list(list) {
    QObject::connect(&m_list, &NotifierBase::changed, this, [this] { update(); });
    update();
  }

 private:
  void update() {
    const auto& value = m_list.state().value();
    setState(value ? static_cast<int>(value->size()) : 0);
  }
  ListNotifier<T>& m_list;
};

enum class ConnectionStatus { online, offline };

// Online or offline as the cycle reports and the connectivity readings tell;
// a cycle starts when the connection comes back and when the outbox gets its
// first work while online.
class ConnectionMonitor : public Notifier<ConnectionStatus> {
 public:
  // `channels` may be null (no connectivity service): the reports alone decide.
  ConnectionMonitor(SyncReports& reports, const host::MethodChannelRegistry* channels,
                    ListNotifier<PendingSyncOperation>& pending, std::function<void()> syncNow,
                    QObject* parent = nullptr);

  void _onConnectivity(const QVariant& reading);

 private:
  void onReport(const SyncCycleReport& report);
  void onPendingChanged();

  ListNotifier<PendingSyncOperation>& m_pending;
  std::function<void()> m_syncNow;
  bool m_hadWork = true;  // "no list yet" counts as empty once the first list is known
  bool m_listKnown = false;
  host::EventSubscription m_changes;
};

}  // namespace korvane
