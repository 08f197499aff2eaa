#pragma once

// The local totals of every project for the dashboard's cards, read with one
// grouped read of each table instead of one computation per card. After a
// commit only the projects whose rows it wrote are computed again (all of
// them when it wrote many, or rows of no known project). The figures are
// those that projectTotalsProvider gives each project, to the last bit.
//
// When it reads is the RereadSchedule's to say: a commit after a quiet spell
// is read at once, commits that follow each other closely (a sync writing
// page after page) are read together, a few times what the last read cost
// apart, so that the worker stays free for the writes. A failed read keeps
// what it was to read, for the read after it.

#include <QHash>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <variant>

#include "core/database/app_database.h"
#include "core/database/reread_schedule.h"
#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider_scope.h"
#include "features/projects/domain/project_totals.h"

namespace korvane {

using ProjectTotalsMap = QHash<QString, ProjectTotals>;

class DashboardTotals : public Notifier<AsyncValue<ProjectTotalsMap>> {
 public:
  explicit DashboardTotals(AppDatabase& db);
  ~DashboardTotals() override;

  // One project's totals as a per-project value holds them: loading, the
  // error, or the figures (zero for a project without rows).
  AsyncValue<ProjectTotals> totalsOf(const QString& projectId) const;

  // More projects than this to compute again, and all are read at once.
  static constexpr int kMostProjectsReadOneByOne = 64;

 private:
  using Clock = std::chrono::steady_clock;
  struct Read {
    ProjectTotalsMap totals;
    bool all = false;
    quint64 commit = 0;
    std::chrono::nanoseconds took{0};
  };

  void onChanged(const DatabaseChanges& changes);
  bool wantsRead() const { return m_readAll || m_allWanted != 0 || !m_wanted.isEmpty(); }
  void follow(RereadSchedule::Next next);
  void runRead();
  void finished(const Read& read);

  QPointer<AppDatabase> m_db;
  QMetaObject::Connection m_connection;
  QTimer m_timer;
  RereadSchedule m_schedule;
  bool m_readAll = true;             // no read of every project has given figures yet
  quint64 m_seen = 0;                // the last commit the figures saw
  quint64 m_allWanted = 0;           // a commit after which every project is read again
  QHash<QString, quint64> m_wanted;  // projects to read again, with the commit that changed them
};

extern const ProviderFamily<DashboardTotals, std::monostate> dashboardTotalsProvider;

}  // namespace korvane
