// Giving up a refused change, and sending it again.

#include <QJsonArray>

#include "sync_engine/sync_engine_fixture.h"

namespace korvane::test {
namespace {

using standin::StandinResponse;

// Brings a project change to a failed outbox row, then gives it up through the engine and checks
// the local row and the queue together. The tests build their state with the fixture's saves and
// sync cycles, get the failed row from refused() and pass it to rollback(). That row is a copy, so
// a test can alter it, or queue a newer change, before rolling back. The last test takes the retry
// path instead.
class RollbackTest : public SyncEngineTest {
 protected:
  // The project's change is refused for good; returns its outbox row.
  PendingOperationRow refused(const QString& id) {
    // Scripted before the cycle, because the cycle is what pushes the change and receives this
    // answer.
    remote().scriptResult("projects", id.toStdString(), {"rejected", "VALIDATION", "", "مرفوض"});
    cycle();
    const auto rows = outbox();
    // The queue must hold nothing else at this point. ASSERT_* needs a void function, so this
    // helper throws to fail the test.
    if (rows.size() != 1 || rows[0].status != "failed") throw std::runtime_error("the change was not refused");
    return rows[0];
  }
  SyncRollbackOutcome rollback(const PendingOperationRow& row) {
    return run(engine->rollbackFailedOperation(row.entityId, row.entityTable, row.id, row.operationType));
  }
};

TEST_F(RollbackTest, ARefusedCreateIsSoftDeletedLocallyWithoutAskingTheServer) {
  createProject("p1");
  const PendingOperationRow row = refused("p1");
  server.clearLog();
  // With no server to reach, a result of done shows that this rollback needs no connection.
  server.stop();

  EXPECT_EQ(rollback(row), SyncRollbackOutcome::done);

  EXPECT_TRUE(project("p1")->isDeleted);
  EXPECT_TRUE(outbox().empty());
}

TEST_F(RollbackTest, ARefusedUpdateTakesTheServerCopyBack) {
  createProject("p1", "الأصل");
  cycle();
  renameProject("p1", "تعديل مرفوض");
  const PendingOperationRow row = refused("p1");
  // Drops the requests of the earlier cycles, so the single GET counted below belongs to the
  // rollback.
  server.clearLog();

  EXPECT_EQ(rollback(row), SyncRollbackOutcome::done);

  EXPECT_EQ(server.requestsTo("GET", "/projects/p1").size(), 1u);
  EXPECT_EQ(project("p1")->name, "الأصل");
  EXPECT_FALSE(project("p1")->isDeleted);
  EXPECT_TRUE(outbox().empty());
}

TEST_F(RollbackTest, ARefusedDeleteRestoresTheRowTheServerStillHas) {
  createProject("p1");
  cycle();
  deleteProject("p1");
  const PendingOperationRow row = refused("p1");
  EXPECT_EQ(row.operationType, "delete");

  EXPECT_EQ(rollback(row), SyncRollbackOutcome::done);
  EXPECT_FALSE(project("p1")->isDeleted);
}

TEST_F(RollbackTest, ARecordTheServerNoLongerHasIsRemovedLocallyToo) {
  createProject("p1");
  cycle();
  renameProject("p1", "تعديل");
  const PendingOperationRow row = refused("p1");
  remote().clear();

  EXPECT_EQ(rollback(row), SyncRollbackOutcome::done);
  EXPECT_TRUE(project("p1")->isDeleted);
  EXPECT_TRUE(outbox().empty());
}

TEST_F(RollbackTest, CreateIsDecidedByTheServerIdNotByTheAction) {
  createProject("p1", "الأصل");
  cycle();
  renameProject("p1", "تعديل");
  PendingOperationRow row = refused("p1");
  // Changes only the copy. The first cycle gave the project a server id, so it is restored, not
  // soft-deleted like a create the server never accepted.
  row.operationType = "create";

  EXPECT_EQ(rollback(row), SyncRollbackOutcome::done);
  EXPECT_EQ(project("p1")->name, "الأصل");
  EXPECT_FALSE(project("p1")->isDeleted);
}

TEST_F(RollbackTest, ANewerQueuedChangeKeepsItsContentAndTakesOnlyTheServerVersion) {
  createProject("p1", "الأصل");
  cycle();
  remote().put("projects", "p1", projectPayload("p1", "على الخادم"));
  renameProject("p1", "مرفوض");
  const PendingOperationRow row = refused("p1");
  renameProject("p1", "أحدث");

  EXPECT_EQ(rollback(row), SyncRollbackOutcome::done);

  EXPECT_EQ(project("p1")->name, "أحدث");
  // The first cycle stored version 1 and the put() made it 2; the rollback takes that number but
  // not the server's name.
  EXPECT_EQ(project("p1")->version, 2);
  ASSERT_EQ(outbox().size(), 1u);
  EXPECT_EQ(outbox()[0].status, "pending");
  EXPECT_EQ(cycle().applied, 1);
  EXPECT_EQ(remote().find("projects", "p1")->payload.value("name").toString(), "أحدث");
}

TEST_F(RollbackTest, OutcomesWhenTheServerCopyCannotBeHad) {
  createProject("p1");
  cycle();
  renameProject("p1", "تعديل");
  const PendingOperationRow row = refused("p1");

  server.script("GET", "/projects/p1", {StandinResponse::json(200, QJsonArray{})});
  EXPECT_EQ(rollback(row), SyncRollbackOutcome::unsupported);
  server.script("GET", "/projects/p1", {StandinResponse::error(500, "SERVER_ERROR", "خطأ")});
  EXPECT_EQ(rollback(row), SyncRollbackOutcome::failed);
  PendingOperationRow other = row;
  other.entityTable = "users";
  EXPECT_EQ(rollback(other), SyncRollbackOutcome::unsupported);
  // Stopped last, since the cases above need a server that answers.
  server.stop();
  EXPECT_EQ(rollback(row), SyncRollbackOutcome::needsConnection);

  // None of the four attempts used up the failed row or the local edit, so the rollback can be
  // tried again.
  ASSERT_EQ(outbox().size(), 1u);
  EXPECT_EQ(outbox()[0].status, "failed");
  EXPECT_EQ(project("p1")->name, "تعديل");
}

TEST_F(RollbackTest, ARetriedChangeIsPendingAgainAndGoesOutWithTheNextCycle) {
  createProject("p1");
  const PendingOperationRow row = refused("p1");

  run(engine->retryFailedOperation(row.id));
  const auto again = outbox().at(0);
  EXPECT_EQ(again.status, "pending");
  EXPECT_EQ(again.attemptCount, 0);
  EXPECT_EQ(again.errorMessage, std::nullopt);

  // The scripted refusal covered one push only, so this one is accepted.
  EXPECT_EQ(cycle().applied, 1);
  EXPECT_TRUE(outbox().empty());
}

}  // namespace
}  // namespace korvane::test
