#pragma once

// Writes pulled records into the local database, one page per transaction:
// parents before children, records that still have outbox work left alone
// (the local change wins until it has been pushed), each record in a
// savepoint of its own so that one bad record costs only itself. Foreign
// keys are off while the page is written, so that a child is written even
// when its parent comes on a later page, or not at all: a page is never
// thrown away for a reference that points nowhere yet. They stay off from
// one page to the next unless another job writes in between, so that the
// pages keep their prepared statements.

#include <QDateTime>
#include <QFuture>
#include <QJsonObject>
#include <QStringList>

#include <map>
#include <vector>

#include "core/database/app_database.h"
#include "core/sync/remote_record_codec.h"
#include "core/sync/sync_session_epoch.h"

namespace korvane {

struct AppliedPage {
  int applied = 0;
  QStringList failures;  // "entity/id:" + why, one per record that was not written
};

class RemoteRecordsApplier {
 public:
  RemoteRecordsApplier(AppDatabase& db, RemoteRecordCodec& codec) : m_db(db), m_codec(codec) {}

  // Applies one page. Fails only when the page's transaction as a whole
  // fails (or the session ended: SyncSessionEnded, nothing written).
  QFuture<AppliedPage> applyRecords(std::vector<QJsonObject> records, SyncSessionEpoch::Ticket session) const;
  QFuture<AppliedPage> applyRecords(std::vector<QJsonObject> records) const;

  // One record envelope, inside the caller's transaction; fails on an
  // invalid record (InvalidRemoteRecord) and writes nothing then.
  static void applyRemoteRecord(Tx& tx, const QJsonObject& envelope, const QDateTime& now);

  // The page's work inside its transaction (foreign keys already off).
  static AppliedPage applyPage(Tx& tx, std::vector<QJsonObject> records, const QDateTime& now);

  // Position of the entity in the apply order; after the twelve for any other.
  static int tableOrder(const QJsonValue& entity);

  // Of the rows with these ids, per table, how many have a reference that
  // points to no stored row; tables without any are left out.
  static std::map<EntityTable, int> danglingReferences(Tx& tx, const std::map<EntityTable, QStringList>& ids);

 private:
  AppDatabase& m_db;
  RemoteRecordCodec& m_codec;
};

// "entity/id": how a record is named in a failure line.
QString recordLabel(const QJsonObject& envelope);
// The text of a failure for the report.
QString failureText(const std::exception& error);

}  // namespace korvane
