#pragma once

// The stand-in's synced records: what POST "/sync/push" writes, GET
// "/sync/pull" pages through and the by-id reads answer. Each record keeps a
// server id, a version and update times; a create is idempotent by (entity,
// id), so that a resent create after a lost answer makes no second record.
// Tests script single results (rejected, stale, any status) per record and
// faults (answers lost after the server applied the batch).
//
// Safe to use from tests while the server runs: every method locks.

#include <QJsonArray>
#include <QJsonObject>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvane::standin {

struct SyncRecord {
  std::string entity;
  std::string id;
  std::string serverId;
  qint64 version = 1;
  qint64 createdAtMs = 0;
  qint64 updatedAtMs = 0;
  bool isDeleted = false;
  QJsonObject payload;     // the wire record as last sent
  qint64 changedAtMs = 0;  // the server's change time: what the pull pages by
};

// The answer to the next operation on one record, instead of the usual one.
struct ScriptedResult {
  std::string status{};  // "rejected", "stale", or a status the client may not know
  std::string code{};    // of "rejected"
  std::string reason{};  // of "stale"
  std::string message{};
  std::optional<qint64> version{};  // sent as "version" when given
  bool withRecord = true;           // "stale": the server's copy as "record"
};

// A fault of the next push or pull request: it waits `delay` before it is
// handled, then answers `status` with an error envelope without handling it,
// or (status 0) is handled as usual.
struct EndpointFault {
  int status = 0;
  std::chrono::milliseconds delay{0};
};

// How a write whose expected version is not the record's is answered.
enum class VersionConflict { staleWrite, versionMismatch };

class SyncRecordStore {
 public:
  // ---- records ----
  std::optional<SyncRecord> find(const std::string& entity, const std::string& id) const;
  std::vector<SyncRecord> all() const;
  // The records of one table that are not deleted and whose payload's `key`
  // is the text `value`, oldest first: what the read models compute from.
  std::vector<SyncRecord> liveWhere(const std::string& entity, const char* key, const QString& value) const;
  // A change made on the server by someone else (a new version, a new change time).
  void put(const std::string& entity, const std::string& id, QJsonObject payload, bool isDeleted = false);
  void clear();

  // ---- scripting ----
  void scriptResult(const std::string& entity, const std::string& id, ScriptedResult result);
  // The next `count` push requests are applied and then their answer is
  // lost: a 502 at once, or, with a delay, the answer comes only after it.
  void loseAnswers(int count, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
  // Sent with the next push answer as "recalculated".
  void addRecalculated(QJsonObject entry);
  void setVersionConflict(VersionConflict conflict);
  // endpoint: "push" or "pull".
  void scriptFault(const std::string& endpoint, EndpointFault fault);
  std::optional<EndpointFault> takeFault(const std::string& endpoint);
  // Drops every scripted result and fault.
  void clearFaults();
  // Every operation object received, in order.
  std::vector<QJsonObject> receivedOps() const;
  // The op count of each push request, in order.
  std::vector<int> pushSizes() const;

  // ---- the endpoints' work ----
  struct PushOutcome {
    QJsonObject answer;
    bool lost = false;
    std::chrono::milliseconds delay{0};
  };
  PushOutcome push(const QJsonObject& body);
  // The "since" text is the client's ISO 8601 UTC time; the cursor is ours.
  QJsonObject pull(const std::string& since, int limit, const std::optional<std::string>& cursor);
  // {"data": record} or none when the server has no such record.
  std::optional<QJsonObject> byId(const std::string& entity, const std::string& id) const;

  static QString wireTime(qint64 ms);

 private:
  qint64 tick();
  QJsonObject resultOf(const QJsonObject& op);
  QJsonObject recordJson(const SyncRecord& record) const;
  void write(SyncRecord& record, const QJsonObject& payload, bool isDeleted);

  mutable std::mutex m_mutex;
  std::map<std::pair<std::string, std::string>, SyncRecord> m_records;
  // Change time -> record, for the pull's pages.
  std::map<qint64, std::pair<std::string, std::string>> m_byChange;
  std::map<std::pair<std::string, std::string>, std::deque<ScriptedResult>> m_scripted;
  std::map<std::string, std::deque<EndpointFault>> m_faults;
  QJsonArray m_recalculated;
  int m_lostAnswers = 0;
  std::chrono::milliseconds m_lostDelay{0};
  VersionConflict m_conflict = VersionConflict::staleWrite;
  std::vector<QJsonObject> m_receivedOps;
  std::vector<int> m_pushSizes;
  qint64 m_clockMs = 0;
  int m_nextServerId = 1;
};

}  // namespace korvane::standin
