/*
 * Keeps the projects' local totals in memory and rereads what commits change. News of a commit
 * goes to onChanged(), which notes in m_wanted or m_allWanted the newest commit to catch up with;
 * m_schedule decides when runRead() may start; the read runs on the database and finished() merges
 * it. Commit numbers tie this together: m_seen is the newest commit a finished read covers, and a
 * mark is dropped only when a read has reached its commit.
 */
#include "features/projects/presentation/dashboard_totals.h"

#include "core/database/live_query.h"
#include "features/projects/domain/usecases/compute_totals_usecase.h"
#include "shared_providers/database_providers.h"

namespace korvane {

DashboardTotals::DashboardTotals(AppDatabase& db) : m_db(&db) {
  m_timer.setSingleShot(true);
  connect(&m_timer, &QTimer::timeout, this, [this] { runRead(); });
  m_connection =
      connect(&db, &AppDatabase::changed, this, [this](const DatabaseChangesPtr& changes) { onChanged(*changes); });
  setState(AsyncValue<ProjectTotalsMap>::loading());
  runRead();
}

// Cuts the link while the members that onChanged() uses still exist; QObject would do so only in
// its own destructor, after they are gone.
DashboardTotals::~DashboardTotals() { disconnect(m_connection); }

// A project missing from a loaded map gets default totals, not a loading state, since computeAll()
// leaves out projects with no rows. Figures already held are passed on along with an error or a
// reload.
AsyncValue<ProjectTotals> DashboardTotals::totalsOf(const QString& projectId) const {
  const auto& all = state();
  std::optional<ProjectTotals> value;
  if (all.value()) value = all.value()->value(projectId);
  if (all.hasError())
    return value ? AsyncValue<ProjectTotals>::data(*value).toError(all.error())
                 : AsyncValue<ProjectTotals>::error(all.error());
  if (!value) return AsyncValue<ProjectTotals>::loading();
  return all.isLoading() ? AsyncValue<ProjectTotals>::data(*value).toLoading()
                         : AsyncValue<ProjectTotals>::data(*value);
}

void DashboardTotals::onChanged(const DatabaseChanges& changes) {
  const TableSet tables = DatabaseChanges::projectTables();
  if (!changes.wroteAfter(tables, m_seen)) return;
  quint64 unknown = 0;
  const auto touched = changes.projectsTouchedAfter(tables, m_seen, &unknown);
  // Kept as the highest commit number, so older news cannot lower the mark; a value other than 0
  // makes the next read a full one.
  m_allWanted = std::max(m_allWanted, unknown);
  for (auto it = touched.cbegin(); it != touched.cend(); ++it) {
    quint64& slot = m_wanted[it.key()];
    slot = std::max(slot, it.value());
  }
  if (wantsRead()) follow(m_schedule.changed());
}

void DashboardTotals::follow(RereadSchedule::Next next) {
  switch (next.kind) {
    case RereadSchedule::Next::Kind::nothing:
      return;
    case RereadSchedule::Next::Kind::readNow:
      runRead();
      return;
    case RereadSchedule::Next::Kind::readLater:
      m_timer.start(int(next.wait.count()));
      return;
  }
}

void DashboardTotals::runRead() {
  // One read at a time: news that comes while one runs stays in m_wanted or m_allWanted, and the
  // schedule is asked again when it ends.
  if (m_schedule.running() || !m_db || !wantsRead()) return;
  m_schedule.started();
  const bool all = m_readAll || m_allWanted != 0 || m_wanted.size() > kMostProjectsReadOneByOne;
  const QStringList ids = all ? QStringList() : QStringList(m_wanted.keyBegin(), m_wanted.keyEnd());
  QFuture<Read> future = m_db->run([all, ids](Tx& tx) {
    const auto started = Clock::now();
    Read read;
    read.all = all;
    if (all) {
      read.totals = ComputeTotalsUsecase::computeAll(tx);
    } else {
      for (const QString& id : ids) read.totals.insert(id, ComputeTotalsUsecase::compute(tx, id));
    }
    read.commit = tx.connection().commitCount();
    read.took = Clock::now() - started;
    return read;
  });
  // The watcher is a child of this object, so a read that ends after the object is destroyed
  // reaches no callback.
  auto* watcher = new QFutureWatcher<Read>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
    watcher->deleteLater();
    std::optional<Read> read;
    try {
      read = watcher->future().result();
    } catch (...) {
      // What it was to read stays wanted: read again for news that came
      // meanwhile, else with the next news.
      const auto next = m_schedule.failed();
      setState(state().toError(std::current_exception()));
      follow(next);
      return;
    }
    finished(*read);
  });
  watcher->setFuture(future);
}

void DashboardTotals::finished(const Read& read) {
  m_seen = std::max(m_seen, read.commit);
  ProjectTotalsMap next;
  if (read.all) {
    next = read.totals;
    m_readAll = false;
    // Say a read at commit 12 ends after news of commit 14 came: a mark of 11 or 12 is cleared,
    // while one of 14 stays and is still to be read.
    if (m_allWanted <= read.commit) m_allWanted = 0;
    for (auto it = m_wanted.begin(); it != m_wanted.end();) {
      it = it.value() <= read.commit ? m_wanted.erase(it) : std::next(it);
    }
  } else {
    // A partial read starts from the totals held now, so projects it did not read keep theirs.
    if (state().value()) next = *state().value();
    for (auto it = read.totals.cbegin(); it != read.totals.cend(); ++it) {
      next.insert(it.key(), it.value());
      if (auto wanted = m_wanted.find(it.key()); wanted != m_wanted.end() && wanted.value() <= read.commit)
        m_wanted.erase(wanted);
    }
  }
  const auto again = m_schedule.succeeded(read.took, wantsRead());
  setState(AsyncValue<ProjectTotalsMap>::data(std::move(next)));
  follow(again);
}

const ProviderFamily<DashboardTotals, std::monostate> dashboardTotalsProvider{
    "dashboardTotalsProvider", [](ProviderRef& ref, const std::monostate&) {
      return std::make_unique<DashboardTotals>(ref.scope().read(databaseProvider));
    }};

}  // namespace korvane
