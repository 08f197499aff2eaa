/*
 * Keeps the records in memory behind one mutex and turns push and pull bodies into their JSON
 * answers. A push runs each operation through resultOf, which writes the record or refuses it; a
 * write takes a fresh time from tick and moves the record in the change index, and pull walks that
 * index in time order. The private helpers take no lock: they count on the caller holding m_mutex,
 * which is not recursive, so they must not call the locking public methods.
 */
#include "server_standin/sync_records.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace korvane::standin {
namespace {

// A missing or non-string value gives an empty string, so an operation without an "action" is
// neither a create nor a delete and takes the update path in resultOf.
std::string textOf(const QJsonValue& value) { return value.toString().toStdString(); }

}  // namespace

// Millisecond precision matters here: pull compares the "since" text with change times held in
// milliseconds, so a coarser text would bring back records already sent.
QString SyncRecordStore::wireTime(qint64 ms) {
  return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toString(Qt::ISODateWithMs);
}

// Gives strictly rising times, even when two changes fall in one millisecond or the system clock
// steps back: with the last time at 1000 and the system at 1000 or 990, the result is 1001.
// m_byChange is keyed by these times, so a repeated one would push another record out of the
// index.
qint64 SyncRecordStore::tick() {
  m_clockMs = std::max(m_clockMs + 1, QDateTime::currentMSecsSinceEpoch());
  return m_clockMs;
}

std::optional<SyncRecord> SyncRecordStore::find(const std::string& entity, const std::string& id) const {
  std::lock_guard lock(m_mutex);
  const auto it = m_records.find({entity, id});
  if (it == m_records.end()) return std::nullopt;
  return it->second;
}

std::vector<SyncRecord> SyncRecordStore::all() const {
  std::lock_guard lock(m_mutex);
  std::vector<SyncRecord> records;
  for (const auto& [key, record] : m_records) records.push_back(record);
  return records;
}

// Only string fields can match a non-empty value, because toString() gives empty text for a number
// or a boolean.
std::vector<SyncRecord> SyncRecordStore::liveWhere(const std::string& entity, const char* key,
                                                   const QString& value) const {
  std::lock_guard lock(m_mutex);
  std::vector<SyncRecord> found;
  for (const auto& [id, record] : m_records) {
    if (record.entity == entity && !record.isDeleted && record.payload.value(QLatin1String(key)).toString() == value)
      found.push_back(record);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const SyncRecord& a, const SyncRecord& b) { return a.createdAtMs < b.createdAtMs; });
  return found;
}

// The caller sets the version, and for a new record also the entity and id, before calling this,
// since the index entry is built from them.
void SyncRecordStore::write(SyncRecord& record, const QJsonObject& payload, bool isDeleted) {
  record.payload = payload;
  record.isDeleted = isDeleted;
  // The old index entry has to go before changedAtMs is overwritten, as that time is its key. Each
  // record thus has one entry, at its latest change, and a pull sends its current state once. A
  // new record still has 0 here, which tick never returns, so nothing is erased.
  m_byChange.erase(record.changedAtMs);
  record.updatedAtMs = record.changedAtMs = tick();
  m_byChange[record.changedAtMs] = {record.entity, record.id};
}

void SyncRecordStore::put(const std::string& entity, const std::string& id, QJsonObject payload, bool isDeleted) {
  std::lock_guard lock(m_mutex);
  auto [it, created] = m_records.try_emplace({entity, id});
  SyncRecord& record = it->second;
  if (created) {
    record.entity = entity;
    record.id = id;
    record.serverId = "srv-" + std::to_string(m_nextServerId++);
    record.version = 1;
    record.createdAtMs = tick();
  } else {
    ++record.version;
  }
  // The id argument wins over any "id" already in the payload.
  payload.insert(QStringLiteral("id"), QString::fromStdString(id));
  write(record, payload, isDeleted);
}

// The clock, the server id counter and the conflict mode are kept, so records made after a clear
// get server ids and change times not used before. Both record maps are emptied together because
// pull looks up each index entry in m_records.
void SyncRecordStore::clear() {
  std::lock_guard lock(m_mutex);
  m_records.clear();
  m_byChange.clear();
  m_scripted.clear();
  m_faults.clear();
  m_recalculated = {};
  m_lostAnswers = 0;
  m_receivedOps.clear();
  m_pushSizes.clear();
}

// Results for one record queue up and are used one per operation, in the order they were added.
// The record need not exist yet.
void SyncRecordStore::scriptResult(const std::string& entity, const std::string& id, ScriptedResult result) {
  std::lock_guard lock(m_mutex);
  m_scripted[{entity, id}].push_back(std::move(result));
}

// A new call replaces the remaining count and the delay; it does not add to them.
void SyncRecordStore::loseAnswers(int count, std::chrono::milliseconds delay) {
  std::lock_guard lock(m_mutex);
  m_lostAnswers = count;
  m_lostDelay = delay;
}

void SyncRecordStore::addRecalculated(QJsonObject entry) {
  std::lock_guard lock(m_mutex);
  m_recalculated.append(entry);
}

void SyncRecordStore::setVersionConflict(VersionConflict conflict) {
  std::lock_guard lock(m_mutex);
  m_conflict = conflict;
}

void SyncRecordStore::scriptFault(const std::string& endpoint, EndpointFault fault) {
  std::lock_guard lock(m_mutex);
  m_faults[endpoint].push_back(fault);
}

// Takes the fault out of the queue, so each scripted fault is handed out once; none means the
// request has no fault waiting.
std::optional<EndpointFault> SyncRecordStore::takeFault(const std::string& endpoint) {
  std::lock_guard lock(m_mutex);
  auto& queue = m_faults[endpoint];
  if (queue.empty()) return std::nullopt;
  const EndpointFault fault = queue.front();
  queue.pop_front();
  return fault;
}

// Records, the log of received operations and the conflict mode stay as they are.
void SyncRecordStore::clearFaults() {
  std::lock_guard lock(m_mutex);
  m_scripted.clear();
  m_faults.clear();
  m_recalculated = {};
  m_lostAnswers = 0;
}

std::vector<QJsonObject> SyncRecordStore::receivedOps() const {
  std::lock_guard lock(m_mutex);
  return m_receivedOps;
}

std::vector<int> SyncRecordStore::pushSizes() const {
  std::lock_guard lock(m_mutex);
  return m_pushSizes;
}

// The store's own fields are inserted after the payload is copied, so they replace payload fields
// of the same name.
QJsonObject SyncRecordStore::recordJson(const SyncRecord& record) const {
  QJsonObject json = record.payload;
  json.insert(QStringLiteral("id"), QString::fromStdString(record.id));
  json.insert(QStringLiteral("server_id"), QString::fromStdString(record.serverId));
  json.insert(QStringLiteral("version"), double(record.version));
  json.insert(QStringLiteral("created_at"), wireTime(record.createdAtMs));
  json.insert(QStringLiteral("updated_at"), wireTime(record.updatedAtMs));
  json.insert(QStringLiteral("is_deleted"), record.isDeleted);
  return json;
}

// Answers one operation in this order: a scripted result, then a create, then an update or delete
// with its version check. Only the paths that end in "applied" change a record.
QJsonObject SyncRecordStore::resultOf(const QJsonObject& op) {
  const std::string entity = textOf(op.value(QStringLiteral("entity")));
  const std::string id = textOf(op.value(QStringLiteral("entity_id")));
  const std::string action = textOf(op.value(QStringLiteral("action")));
  QJsonObject result{{QStringLiteral("op_id"), op.value(QStringLiteral("op_id"))}};
  const auto key = std::make_pair(entity, id);
  auto existing = m_records.find(key);

  // A scripted result stands in for the whole operation: nothing is written, even if the scripted
  // status is "applied". The next operation on the record takes the next script or, when the queue
  // is empty, the usual path.
  if (auto scripted = m_scripted.find(key); scripted != m_scripted.end() && !scripted->second.empty()) {
    const ScriptedResult script = scripted->second.front();
    scripted->second.pop_front();
    result.insert(QStringLiteral("status"), QString::fromStdString(script.status));
    if (!script.code.empty()) result.insert(QStringLiteral("code"), QString::fromStdString(script.code));
    if (!script.reason.empty()) result.insert(QStringLiteral("reason"), QString::fromStdString(script.reason));
    if (!script.message.empty()) result.insert(QStringLiteral("message"), QString::fromStdString(script.message));
    if (script.version) result.insert(QStringLiteral("version"), double(*script.version));
    if (script.status == "stale" && script.withRecord && existing != m_records.end()) {
      result.insert(QStringLiteral("record"), recordJson(existing->second));
      // A version given by the script wins over the record's own.
      if (!script.version) result.insert(QStringLiteral("version"), double(existing->second.version));
      result.insert(QStringLiteral("server_id"), QString::fromStdString(existing->second.serverId));
    }
    return result;
  }

  const QJsonObject payload = op.value(QStringLiteral("payload")).toObject();
  const bool isDeleted = op.value(QStringLiteral("is_deleted")).toBool() || action == "delete";
  if (action == "create") {
    if (existing == m_records.end()) {
      // existing is pointed at the new record because the shared ending below reads the answer
      // from it. The version stays at its default of 1.
      existing = m_records.try_emplace(key).first;
      SyncRecord& record = existing->second;
      record.entity = entity;
      record.id = id;
      record.serverId = "srv-" + std::to_string(m_nextServerId++);
      record.createdAtMs = tick();
      write(record, payload, isDeleted);
    } else {
      // The same create again (its answer was lost): the record it made takes the content.
      ++existing->second.version;
      write(existing->second, payload, isDeleted);
    }
  } else {
    if (existing == m_records.end()) {
      result.insert(QStringLiteral("status"), QStringLiteral("rejected"));
      result.insert(QStringLiteral("code"), QStringLiteral("NOT_FOUND"));
      result.insert(QStringLiteral("message"), QStringLiteral("العنصر غير موجود"));
      return result;
    }
    SyncRecord& record = existing->second;
    const QJsonValue expected = op.value(QStringLiteral("expected_version"));
    // A missing or non-numeric expected version skips the check. With the record at version 3, an
    // expected 2 is refused with version 3 in the answer and the record unchanged, while an
    // expected 3 is applied and makes it 4.
    if (expected.isDouble() && qint64(expected.toDouble()) != record.version) {
      result.insert(QStringLiteral("version"), double(record.version));
      result.insert(QStringLiteral("server_id"), QString::fromStdString(record.serverId));
      if (m_conflict == VersionConflict::versionMismatch) {
        result.insert(QStringLiteral("status"), QStringLiteral("rejected"));
        result.insert(QStringLiteral("code"), QStringLiteral("VERSION_MISMATCH"));
        result.insert(QStringLiteral("message"), QStringLiteral("تعارض في الإصدار"));
      } else {
        result.insert(QStringLiteral("status"), QStringLiteral("stale"));
        result.insert(QStringLiteral("reason"), QStringLiteral("STALE_WRITE"));
        result.insert(QStringLiteral("record"), recordJson(record));
      }
      return result;
    }
    ++record.version;
    // A delete keeps the stored content and ignores the operation's payload; an update replaces
    // the payload whole, without merging fields. The deleted record stays in both maps, so that a
    // pull can report the deletion.
    write(record, action == "delete" ? record.payload : payload, isDeleted);
  }
  const SyncRecord& record = existing->second;
  result.insert(QStringLiteral("status"), QStringLiteral("applied"));
  result.insert(QStringLiteral("server_id"), QString::fromStdString(record.serverId));
  result.insert(QStringLiteral("updated_at"), wireTime(record.updatedAtMs));
  result.insert(QStringLiteral("version"), double(record.version));
  return result;
}

SyncRecordStore::PushOutcome SyncRecordStore::push(const QJsonObject& body) {
  std::lock_guard lock(m_mutex);
  QJsonArray results;
  const QJsonArray ops = body.value(QStringLiteral("ops")).toArray();
  m_pushSizes.push_back(int(ops.size()));
  for (const QJsonValue& op : ops) {
    // Logged before it is handled, so refused and scripted operations are in the log too.
    m_receivedOps.push_back(op.toObject());
    results.append(resultOf(op.toObject()));
  }
  PushOutcome outcome;
  outcome.answer.insert(QStringLiteral("results"), results);
  if (!m_recalculated.isEmpty()) {
    outcome.answer.insert(QStringLiteral("recalculated"), m_recalculated);
    // Sent once: the entries are dropped here even if this answer is then marked lost.
    m_recalculated = {};
  }
  // Decided after the operations have run, so a lost answer leaves their changes in place and a
  // resend meets the records already written.
  if (m_lostAnswers > 0) {
    --m_lostAnswers;
    outcome.lost = true;
    outcome.delay = m_lostDelay;
  }
  return outcome;
}

// Pages by change time, strictly after the later of "since" and the cursor. With changes at 100,
// 200 and 300 and a limit of 2, the first page holds 100 and 200 and gives the cursor "200"; the
// next holds 300 and a null cursor. A record changed between pages moves to the end of the index
// and is sent again with its new state.
QJsonObject SyncRecordStore::pull(const std::string& since, int limit, const std::optional<std::string>& cursor) {
  std::lock_guard lock(m_mutex);
  const QDateTime sinceTime = QDateTime::fromString(QString::fromStdString(since), Qt::ISODateWithMs);
  // A "since" that does not parse counts as 0, which starts from the first change.
  qint64 after = sinceTime.isValid() ? sinceTime.toMSecsSinceEpoch() : 0;
  if (cursor) after = std::max(after, qint64(std::stoll(*cursor)));
  // At least one record per page is needed: with a limit of 0 the loop would take nothing while
  // has_more was true, and changed.back() below would read an empty vector.
  limit = std::max(limit, 1);
  std::vector<const SyncRecord*> changed;
  auto next = m_byChange.upper_bound(after);
  for (; next != m_byChange.end() && int(changed.size()) < limit; ++next) {
    changed.push_back(&m_records.at(next->second));
  }
  const bool hasMore = next != m_byChange.end();
  QJsonArray records;
  for (const SyncRecord* record : changed) {
    records.append(QJsonObject{{QStringLiteral("entity"), QString::fromStdString(record->entity)},
                               {QStringLiteral("id"), QString::fromStdString(record->id)},
                               {QStringLiteral("payload"), record->payload},
                               {QStringLiteral("server_id"), QString::fromStdString(record->serverId)},
                               {QStringLiteral("version"), double(record->version)},
                               {QStringLiteral("created_at"), wireTime(record->createdAtMs)},
                               {QStringLiteral("updated_at"), wireTime(record->updatedAtMs)},
                               {QStringLiteral("is_deleted"), record->isDeleted}});
  }
  // server_time is the last time handed out, not the present time. Later changes get a greater one
  // from tick, so a client that has read all pages can send it back as "since" without missing
  // them.
  QJsonObject answer{{QStringLiteral("records"), records},
                     {QStringLiteral("server_time"), wireTime(std::max(m_clockMs, after))},
                     {QStringLiteral("has_more"), hasMore}};
  answer.insert(QStringLiteral("next_cursor"),
                hasMore ? QJsonValue(QString::number(changed.back()->changedAtMs)) : QJsonValue(QJsonValue::Null));
  return answer;
}

// Deleted records are returned as well, marked by "is_deleted".
std::optional<QJsonObject> SyncRecordStore::byId(const std::string& entity, const std::string& id) const {
  std::lock_guard lock(m_mutex);
  const auto it = m_records.find({entity, id});
  if (it == m_records.end()) return std::nullopt;
  return QJsonObject{{QStringLiteral("data"), recordJson(it->second)}};
}

}  // namespace korvane::standin
