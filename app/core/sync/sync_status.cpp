/*
 * Turns sync reports, the outbox list and connectivity readings into signals and state for the
 * interface. SyncReports re-emits each report, PendingSyncIndexNotifier compares the old and new
 * index to name the rows that changed, and ConnectionMonitor combines all three sources. A
 * connectivity reading can set the monitor offline but never online: a connected reading only
 * requests a cycle, and the report of one without an error code sets it online.
 */
#include "core/sync/sync_status.h"

#include <QDebug>
#include <QPointer>

#include <qcoro/qcorofuture.h>

#include "core/utils/uncaught_errors.h"
#include "host_api/native_channels.h"

namespace korvane {

SyncReports::SyncReports(Stream<SyncCycleReport> reports, QObject* parent) : QObject(parent) {
  m_subscription = reports.listen([this](const SyncCycleReport& report) { emit reported(report); });
}

PendingSyncIndexNotifier::PendingSyncIndexNotifier(ListNotifier<PendingSyncOperation>& operations, QObject* parent)
    : QObject(parent), m_operations(operations) {
  connect(&m_operations, &NotifierBase::changed, this, &PendingSyncIndexNotifier::rebuild);
  rebuild();
}

std::optional<SyncPendingState> PendingSyncIndexNotifier::stateOf(const QString& table, const QString& rowId) const {
  const auto it = m_index.constFind(syncPendingKey(table, rowId));
  if (it == m_index.constEnd()) return std::nullopt;
  return *it;
}

// An absent list counts as an empty index, so its former entries are all announced as changed.
// Going from {a: x, b: y} to {b: z, c: x} touches b and c in the first loop and a in the second,
// which finds the removed keys.
void PendingSyncIndexNotifier::rebuild() {
  const auto& list = m_operations.state().value();
  PendingSyncIndex next = list ? pendingSyncIndexOf(*list) : PendingSyncIndex{};
  if (next == m_index) return;
  QStringList touched;
  for (auto it = next.constBegin(); it != next.constEnd(); ++it) {
    const auto old = m_index.constFind(it.key());
    if (old == m_index.constEnd() || *old != *it) touched << it.key();
  }
  for (auto it = m_index.constBegin(); it != m_index.constEnd(); ++it) {
    if (!next.contains(it.key())) touched << it.key();
  }
  // Replaced before the signals go out, so a slot that calls stateOf() gets the new state.
  m_index = std::move(next);
  emit changed();
  for (const auto& key : touched) emit entryChanged(key);
}

namespace {

QCoro::Task<> checkConnectivity(QPointer<ConnectionMonitor> monitor, const host::MethodChannelRegistry* channels) {
  namespace ch = host::channels;
  QVariant reading;
  try {
    auto answer = channels->invoke(ch::kConnectivity, ch::kConnectivityCheck);
    reading = co_await answer;
  } catch (const std::exception& e) {
    // A missing or failing connectivity service leaves the state to the reports.
    qDebug() << "connectivity check failed:" << e.what();
    co_return;
  }
  // The monitor may have been destroyed during the wait; the QPointer is then null and the reading
  // is dropped.
  if (monitor) monitor->_onConnectivity(reading);
}

}  // namespace

ConnectionMonitor::ConnectionMonitor(SyncReports& reports, const host::MethodChannelRegistry* channels,
                                     ListNotifier<PendingSyncOperation>& pending, std::function<void()> syncNow,
                                     QObject* parent)
    : Notifier<ConnectionStatus>(ConnectionStatus::online, parent), m_pending(pending), m_syncNow(std::move(syncNow)) {
  connect(&reports, &SyncReports::reported, this, [this](const SyncCycleReport& report) { onReport(report); });
  if (channels != nullptr) {
    runDetached(checkConnectivity(QPointer<ConnectionMonitor>(this), channels), "ConnectionMonitor check");
    QPointer<ConnectionMonitor> self(this);
    m_changes = channels->listen(
        host::channels::kConnectivityChanges,
        [self](const QVariant& reading) {
          if (self) self->_onConnectivity(reading);
        },
        [](const host::ChannelError& error) { qDebug() << "connectivity changes unavailable:" << error.code(); });
  }
  connect(&m_pending, &NotifierBase::changed, this, [this] { onPendingChanged(); });
  // Work already in the list at construction is recorded here, so it does not count as the
  // outbox's first work later.
  m_listKnown = m_pending.state().hasValue();
  m_hadWork = m_listKnown && !m_pending.state().value()->empty();
}

// Error codes other than these two leave the status as it was.
void ConnectionMonitor::onReport(const SyncCycleReport& report) {
  if (!report.errorCode) {
    setState(ConnectionStatus::online);
  } else if (*report.errorCode == QLatin1String("NETWORK") || *report.errorCode == QLatin1String("TIMEOUT")) {
    setState(ConnectionStatus::offline);
  }
}

// A reading with no kinds, or one that holds only kConnectionNone, means offline; a single other
// kind is enough to count as connected.
void ConnectionMonitor::_onConnectivity(const QVariant& reading) {
  const QStringList kinds = reading.toStringList();
  const bool connected = std::any_of(kinds.begin(), kinds.end(),
                                     [](const QString& kind) { return kind != host::channels::kConnectionNone; });
  if (connected) {
    // Online again only once a cycle gets through.
    if (m_syncNow) m_syncNow();
  } else {
    setState(ConnectionStatus::offline);
  }
}

// Requests a cycle only on the step from no work to some: while online, 0 to 3 operations triggers
// one, 3 to 4 does not. An absent list leaves both flags alone, so a reload in between is not
// taken for an emptied outbox. Work that arrives offline is recorded without a request.
void ConnectionMonitor::onPendingChanged() {
  const auto& list = m_pending.state().value();
  if (!list) return;
  const bool hasWork = !list->empty();
  const bool wasEmpty = !m_listKnown || !m_hadWork;
  m_listKnown = true;
  m_hadWork = hasWork;
  if (wasEmpty && hasWork && state() == ConnectionStatus::online && m_syncNow) m_syncNow();
}

}  // namespace korvane
