// A seeded simulation: random local saves, edits and deletes interleaved
// with sync cycles, while another user changes records on the server and the
// server misbehaves (5xx, time-outs, answers lost after it applied a batch,
// expired tokens, stale answers, sessions that end during a cycle) and the
// N-th local statement fails (the database's test seam). At the
// end, with the faults off, clean cycles leave the outbox empty, the
// server's records equal to the local ones, and every change the user made
// last is still there.
//
// CI runs a fixed set of seeds. scripts/simulate N runs N random seeds
// (KORVANE_SIMULATION_RUNS=N) and prints the seed of any failure;
// KORVANE_SIMULATION_SEED=S replays one.

#include <QJsonDocument>
#include <QRandomGenerator>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

#include "core/database/database_exception.h"
#include "sync_engine/sync_engine_fixture.h"

namespace korvane::test {
namespace {

using namespace std::chrono_literals;

// What the user (or the other user on the server) wrote last, per record.
struct Expected {
  QString name;
  bool deleted = false;
  bool localLast = true;
};

class Simulation : public SyncEngineTest {
 protected:
  Simulation() { m_idleTimeout = 300ms; }

  // Runs one seed; false (with the reason in the test's failures) when it broke.
  void simulate(quint32 seed, int steps = 40) {
    m_random.seed(seed);
    for (int step = 0; step < steps && !HasFatalFailure(); ++step) {
      if (chance(0.6)) {
        scriptFaults();
        auto running = start(engine->runCycle());
        const int writes = below(4);
        for (int i = 0; i < writes; ++i) localChange();
        if (chance(0.08)) {
          engine->endSession();
          waitAll(running);
          signIn();
        }
        waitAll(running);
        ASSERT_TRUE(running->done);
        await(db->failStatementForTesting(0));
      } else if (chance(0.25)) {
        remoteChange();
      } else {
        localChange();
      }
    }
    settleWithFaultsOff();
    checkConverged();
  }

 private:
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_random) < p; }
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
  QString freshName() { return QStringLiteral("اسم %1").arg(++m_names); }
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    return items[size_t(below(int(items.size())))];
  }

  void scriptFaults() {
    switch (below(10)) {
      case 0:
        remote().scriptFault("push", {503, 0ms});
        break;
      case 1:
        remote().scriptFault("pull", {500, 0ms});
        break;
      case 2:
        remote().loseAnswers(1);  // applied, then a 502
        break;
      case 3:
        remote().loseAnswers(1, 450ms);  // applied, then the client gave up waiting
        break;
      case 4:
        remote().scriptFault(chance(0.5) ? "push" : "pull", {0, 450ms});  // a time-out before handling
        break;
      case 5:
        server.expireTokens();
        break;
      case 6: {
        // A stale write for a record that may be on its way.
        const auto ids = localIds(chance(0.5) ? "projects" : "workshops");
        if (!ids.empty()) {
          const auto& [table, id] = pick(ids);
          remote().scriptResult(table.toStdString(), id.toStdString(), {"stale", "", "STALE_WRITE"});
        }
        break;
      }
      case 7:
        // Somewhere in the cycle, or in a save made while it runs.
        await(db->failStatementForTesting(1 + below(30)));
        break;
      default:
        break;
    }
  }

  std::vector<std::pair<QString, QString>> localIds(const char* table, bool liveOnly = false) {
    std::vector<std::pair<QString, QString>> ids;
    for (const auto& [key, expected] : m_expected) {
      if (key.first == QLatin1String(table) && (!liveOnly || !expected.deleted)) ids.push_back(key);
    }
    // Records pulled from the server are local too.
    for (const auto& [key, expected] : m_remoteOnly) {
      if (key.first == QLatin1String(table) && local(key.first, key.second)) ids.push_back(key);
    }
    return ids;
  }

  // The local row's name and flag, if the row exists.
  std::optional<std::pair<QString, bool>> local(const QString& table, const QString& id) {
    return read([table, id](Tx& tx) -> std::optional<std::pair<QString, bool>> {
      if (table == QLatin1String("projects")) {
        auto rows = tx.selectByIds<ProjectRow>({id});
        if (rows.empty()) return std::nullopt;
        return std::make_pair(rows[0].name, rows[0].isDeleted);
      }
      auto rows = tx.selectByIds<WorkshopRow>({id});
      if (rows.empty()) return std::nullopt;
      return std::make_pair(rows[0].name, rows[0].isDeleted);
    });
  }

  // A save that fails (the statement seam) changes nothing and is not expected.
  void localChange() {
    try {
      tryLocalChange();
    } catch (const DatabaseException&) {
    }
  }

  void tryLocalChange() {
    const int kind = below(6);
    if (kind <= 1) {
      const QString id = QStringLiteral("l%1").arg(++m_localIds);
      const QString name = freshName();
      if (kind == 0 || localIds("projects").empty()) {
        createProject(id, name);
        m_expected[{"projects", id}] = {name, false, true};
      } else {
        const QString projectId = pick(localIds("projects")).second;
        write([this, id, name, projectId](Tx& tx) {
          const QDateTime now = QDateTime::currentDateTime();
          tx.insert(WorkshopsTableCompanion{
              .id = id, .projectId = projectId, .name = name, .category = "عام", .createdAt = now, .updatedAt = now});
          outboxDao().enqueueOperation(tx, EntityTable::workshops, id, OperationType::create, "{}");
        });
        m_expected[{"workshops", id}] = {name, false, true};
      }
      return;
    }
    const char* table = chance(0.5) ? "projects" : "workshops";
    std::vector<std::pair<QString, QString>> live;
    for (const auto& key : localIds(table)) {
      const auto row = local(key.first, key.second);
      if (row && !row->second) live.push_back(key);
    }
    if (live.empty()) return;
    const auto [tableName, id] = pick(live);
    const bool remove = kind == 5;
    const QString name = remove ? local(tableName, id)->first : freshName();
    write([this, tableName, id, name, remove](Tx& tx) {
      const QDateTime now = QDateTime::currentDateTime();
      const auto op = remove ? OperationType::remove : OperationType::update;
      if (tableName == QLatin1String("projects")) {
        tx.updateById(id, ProjectsTableCompanion{.name = name, .updatedAt = now, .isDeleted = remove});
        outboxDao().enqueueOperation(tx, EntityTable::projects, id, op, "{}");
      } else {
        tx.updateById(id, WorkshopsTableCompanion{.name = name, .updatedAt = now, .isDeleted = remove});
        outboxDao().enqueueOperation(tx, EntityTable::workshops, id, op, "{}");
      }
    });
    m_expected[{tableName, id}] = {name, remove, true};
    m_remoteOnly.erase({tableName, id});
  }

  // The other user creates or edits a project or a workshop on the server.
  void remoteChange() {
    const auto records = remote().all();
    const QString name = freshName();
    std::vector<standin::SyncRecord> projects;
    for (const auto& record : records) {
      if (record.entity == "projects") projects.push_back(record);
    }
    if (records.empty() || chance(0.4)) {
      const QString id = QStringLiteral("r%1").arg(++m_remoteIds);
      if (projects.empty() || chance(0.5)) {
        remote().put("projects", id.toStdString(), projectPayload(id, name));
        note({"projects", id}, name);
      } else {
        const QString projectId = QString::fromStdString(pick(projects).id);
        remote().put("workshops", id.toStdString(),
                     {{"id", id}, {"project_id", projectId}, {"name", name}, {"category", "عام"}});
        note({"workshops", id}, name);
      }
      return;
    }
    const standin::SyncRecord& record = pick(records);
    QJsonObject payload = record.payload;
    if (record.entity == "projects") {
      payload = projectPayload(QString::fromStdString(record.id), name);
    } else {
      payload.insert("name", name);
    }
    remote().put(record.entity, record.id, payload);
    note({QString::fromStdString(record.entity), QString::fromStdString(record.id)}, name);
  }

  void note(const std::pair<QString, QString>& key, const QString& name) {
    if (auto it = m_expected.find(key); it != m_expected.end()) {
      it->second = {name, false, false};
    } else {
      m_remoteOnly[key] = name;
    }
  }

  void settleWithFaultsOff() {
    remote().clearFaults();
    QTest::qWait(500);  // a handler still sleeping on the server has answered by now
    signIn();
    for (const auto& row : outbox()) {
      if (row.status == QLatin1String("failed")) run(engine->retryFailedOperation(row.id));
    }
    // The requests' idle timeout is short for the faults; on a loaded machine
    // a clean cycle can still time out once, which loses nothing, so a few
    // more cycles may run. The last one must be clean.
    std::optional<SyncCycleReport> last;
    for (int i = 0; i < 10; ++i) {
      last = cycle();
      if (!last->error && outbox().empty() && last->pushed == 0) break;
    }
    ASSERT_TRUE(last);
    EXPECT_EQ(last->error, std::nullopt) << last->toString().toStdString();
  }

  static QJsonObject comparable(QJsonObject payload) {
    payload.remove("created_at");
    payload.remove("updated_at");
    return payload;
  }

  template <typename Row>
  void compareTable(const char* table, const std::vector<Row>& rows) {
    int onServer = 0;
    for (const Row& row : rows) {
      const auto stored = remote().find(table, row.id.toStdString());
      if (!row.serverId) {
        // Only a record deleted before the server ever heard of it stays local.
        EXPECT_TRUE(row.isDeleted && (!stored || stored->isDeleted)) << table << "/" << row.id.toStdString();
        if (stored) ++onServer;
        continue;
      }
      ++onServer;
      ASSERT_TRUE(stored) << table << "/" << row.id.toStdString() << " is not on the server";
      EXPECT_EQ(*row.serverId, QString::fromStdString(stored->serverId));
      EXPECT_EQ(row.version, stored->version) << table << "/" << row.id.toStdString();
      EXPECT_EQ(row.isDeleted, stored->isDeleted) << table << "/" << row.id.toStdString();
      if (!row.isDeleted) {
        EXPECT_EQ(comparable(QJsonDocument::fromJson(RemoteRecordCodec::encodePayload(row).toJson()).object()),
                  comparable(stored->payload))
            << table << "/" << row.id.toStdString();
      }
    }
    int remoteCount = 0;
    for (const auto& record : remote().all()) remoteCount += record.entity == table;
    EXPECT_EQ(onServer, remoteCount) << "records of " << table << " only the server has";
  }

  void checkConverged() {
    EXPECT_TRUE(outbox().empty()) << outbox().size() << " outbox rows left";
    compareTable("projects", read([](Tx& tx) { return tx.select<ProjectRow>("SELECT * FROM \"projects\""); }));
    compareTable("workshops", read([](Tx& tx) { return tx.select<WorkshopRow>("SELECT * FROM \"workshops\""); }));
    for (const auto& [key, expected] : m_expected) {
      if (!expected.localLast) continue;
      const auto row = local(key.first, key.second);
      ASSERT_TRUE(row) << key.second.toStdString();
      EXPECT_EQ(row->second, expected.deleted) << "lost the delete of " << key.second.toStdString();
      if (!expected.deleted) {
        EXPECT_EQ(row->first, expected.name) << "lost the change of " << key.second.toStdString();
      }
    }
  }

  std::mt19937 m_random;
  std::map<std::pair<QString, QString>, Expected> m_expected;  // records the user made
  std::map<std::pair<QString, QString>, QString> m_remoteOnly;
  int m_names = 0;
  int m_localIds = 0;
  int m_remoteIds = 0;
};

class SimulationSeeds : public Simulation, public ::testing::WithParamInterface<quint32> {};

TEST_P(SimulationSeeds, ConvergesWithoutLosingALocalChange) {
  simulate(GetParam());
  if (HasFailure()) std::printf("simulation failed for seed %u\n", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, SimulationSeeds, ::testing::Range(quint32(1), quint32(31)));

// More seeds on demand (scripts/simulate): registered only when asked for,
// so that an ordinary run lists nothing as skipped.
class SimulationMore : public Simulation {
 public:
  void TestBody() override {
    const char* replay = std::getenv("KORVANE_SIMULATION_SEED");
    const quint32 seed = replay ? quint32(std::strtoul(replay, nullptr, 10)) : QRandomGenerator::system()->generate();
    simulate(seed);
    std::printf("simulation %s for seed %u\n", HasFailure() ? "FAILED" : "passed", seed);
  }
};

const bool kMoreSeedsRegistered = [] {
  if (!std::getenv("KORVANE_SIMULATION_RUNS") && !std::getenv("KORVANE_SIMULATION_SEED")) return false;
  ::testing::RegisterTest("SimulationMore", "RandomSeedsFromTheEnvironment", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> Simulation* { return new SimulationMore(); });
  return true;
}();

}  // namespace
}  // namespace korvane::test
