// The dashboard's totals of every project, read in one grouped pass, against
// the computation of one project at a time, on random data: the same
// figures to the last bit. And the dashboard's figures after a commit.

#include <gtest/gtest.h>

#include "projects/project_printers.h"

#include <QRandomGenerator>
#include <QTest>

#include "database/database_test_util.h"
#include "features/projects/domain/usecases/compute_totals_usecase.h"
#include "features/projects/presentation/dashboard_totals.h"
#include "support/qtry.h"

namespace korvane::test {
namespace {

// Project ids run from p0 to p29. The tests below name projects up to p9 by number, so a count
// under ten would leave some of them without a project row.
constexpr int kProjects = 30;

// Seeding and checking both build ids here, so a lookup in a test meets the row that seedRandom
// wrote.
QString projectOf(int p) { return QStringLiteral("p%1").arg(p); }

// Each test fills the database with seedRandom, then compares the figures under test with those of
// one(), which serves as the reference. pay() adds a single commit whose timing the test controls.
class AllProjectTotalsTest : public DatabaseTest {
 protected:
  // Projects with parties (some deleted, some names shared), payments in
  // every currency label (some deleted, some negative, many decimals),
  // statements (ties of date and creation, deleted ones) with items named
  // after parties or not, and conversions of every type key.
  void seedRandom(quint32 seed) {
    // One transaction holds the whole data set, so it is committed as a unit. The generator is
    // built from the seed inside it, and braced initialisers are evaluated left to right, so a
    // seed gives the same rows each time. Adding, removing or moving a draw shifts all the data
    // drawn after it.
    await(db().transaction([seed](Tx& tx) {
      QRandomGenerator random(seed);
      // The last label is a null QString, so about a quarter of the payments carry no currency
      // text.
      const QString labels[] = {QStringLiteral("دولار"), QStringLiteral("سوري"), QStringLiteral("USD"), QString()};
      // The second and third names differ only by a trailing space. If one path trimmed names and
      // the other did not, the two could match items to different parties.
      const QString names[] = {QStringLiteral("أ"), QStringLiteral("ب"), QStringLiteral("ب "), QStringLiteral("ج")};
      const QString types[] = {QStringLiteral("buy_usd"), QStringLiteral("sell_usd"), QStringLiteral("other")};
      auto amount = [&random] {
        // A quotient such as 100 / 3 has no exact binary form, so a sum of these depends on the
        // order of addition, and an exact comparison notices a changed order. Values run from
        // 1/999 up to 999999999, and about one in ten is negated.
        const double v = double(random.bounded(1, 1000000000)) / double(random.bounded(1, 1000));
        return random.bounded(10) == 0 ? -v : v;
      };
      // Only four different moments exist, one day apart, so equal dates are frequent. The latest
      // is 1700000000 + 3 * 86400 = 1700259200.
      auto when = [&random] { return at(1700000000 + qint64(random.bounded(4)) * 86400); };
      auto deleted = [&random] { return random.bounded(8) == 0; };
      int n = 0;
      // One counter serves all prefixes: the first project's parties become w1, s2, w3, s4, w5,
      // s6. No id is repeated within one seeding, but the count starts again at the next.
      auto next = [&n](const char* prefix) { return QString::fromLatin1(prefix) + QString::number(++n); };
      // The project rows go in before any row that names them, including the one for the project
      // that stays empty.
      for (int p = 0; p < kProjects; ++p) tx.insert(projectInsert(projectOf(p)));
      for (int p = 0; p < kProjects - 1; ++p) {  // the last project has no rows at all
        const QString project = projectOf(p);
        // These lists keep the ids of this project's own parties, so a payment below refers to a
        // party of the same project. That party may itself be deleted while the payment is not.
        QStringList workshops, suppliers;
        for (int k = 0; k < 3; ++k) {
          const auto w = next("w"), s = next("s");
          workshops << w;
          suppliers << s;
          tx.insert(WorkshopsTableCompanion::insert({.id = w,
                                                     .projectId = project,
                                                     .name = names[random.bounded(4)],
                                                     .category = QStringLiteral("كهرباء"),
                                                     .createdAt = when(),
                                                     .updatedAt = when(),
                                                     .isDeleted = deleted()}));
          tx.insert(SuppliersTableCompanion::insert({.id = s,
                                                     .projectId = project,
                                                     .name = names[random.bounded(4)],
                                                     .material = QStringLiteral("حديد"),
                                                     .createdAt = when(),
                                                     .updatedAt = when(),
                                                     .isDeleted = deleted()}));
        }
        // The upper bound is exclusive, so a project gets 0 to 119 payments, and none at all is a
        // valid case.
        const int payments = int(random.bounded(0, 120));
        for (int i = 0; i < payments; ++i) {
          const auto t = when();
          // The draw is 0, 1 or 2, so each kind of payment takes about a third and default stands
          // for 2.
          switch (random.bounded(3)) {
            case 0:
              tx.insert(WorkshopPaymentsTableCompanion::insert({.id = next("wp"),
                                                                .workshopId = workshops[random.bounded(3)],
                                                                .projectId = project,
                                                                .amount = amount(),
                                                                .currency = labels[random.bounded(4)],
                                                                .date = t,
                                                                .createdAt = t,
                                                                .updatedAt = t,
                                                                .isDeleted = deleted()}));
              break;
            case 1:
              tx.insert(SupplierPaymentsTableCompanion::insert({.id = next("sp"),
                                                                .supplierId = suppliers[random.bounded(3)],
                                                                .projectId = project,
                                                                .amount = amount(),
                                                                .currency = labels[random.bounded(4)],
                                                                .date = t,
                                                                .createdAt = t,
                                                                .updatedAt = t,
                                                                .isDeleted = deleted()}));
              break;
            default:
              tx.insert(FunderPaymentsTableCompanion::insert({.id = next("f"),
                                                              .projectId = project,
                                                              .amount = amount(),
                                                              .currency = labels[random.bounded(4)],
                                                              .date = t,
                                                              .createdAt = t,
                                                              .updatedAt = t,
                                                              .isDeleted = deleted()}));
          }
        }
        const int statements = int(random.bounded(0, 4));
        for (int s = 0; s < statements; ++s) {
          const QString id = next("st");
          // The date uses this one draw while createdAt below draws again. Two statements can
          // therefore share a date and differ in creation, agree in both, or be created in the
          // opposite order to their dates.
          const auto t = when();
          // The fee is drawn in tenths: 0 to 249 divided by 10.0 gives 0.0 to 24.9 percent.
          tx.insert(StatementsTableCompanion::insert({.id = id,
                                                      .projectId = project,
                                                      .title = QStringLiteral("كشف"),
                                                      .date = t,
                                                      .periodFrom = t,
                                                      .periodTo = t,
                                                      .executionFeePercent = double(random.bounded(0, 250)) / 10.0,
                                                      .createdAt = when(),
                                                      .updatedAt = t,
                                                      .isDeleted = deleted()}));
          const int items = int(random.bounded(0, 12));
          for (int i = 0; i < items; ++i) {
            // About half of the descriptions come from the same four names as the parties. Such a
            // name need not belong to a party of this project, since each project draws only three
            // workshops and three suppliers from them. The two amounts are drawn separately, so
            // neither can be derived from the other.
            tx.insert(StatementItemsTableCompanion::insert(
                {.id = next("si"),
                 .statementId = id,
                 .description = random.bounded(2) ? names[random.bounded(4)] : next("بند "),
                 .entryType = random.bounded(2) ? QStringLiteral("income") : QStringLiteral("expense"),
                 .amountUsd = amount(),
                 .amountSyp = amount(),
                 .date = t,
                 .createdAt = t,
                 .updatedAt = t,
                 .isDeleted = deleted()}));
          }
        }
        const int conversions = int(random.bounded(0, 5));
        for (int c = 0; c < conversions; ++c) {
          const auto t = when();
          // The rate is fixed while both amounts are random, so amountSyp is not amountUsd times
          // the rate. A total that used the rate in place of the stored amount would come out
          // different.
          tx.insert(ConversionsTableCompanion::insert({.id = next("cv"),
                                                       .projectId = project,
                                                       .type = types[random.bounded(3)],
                                                       .amountUsd = amount(),
                                                       .amountSyp = amount(),
                                                       .rate = 15000.0,
                                                       .date = t,
                                                       .createdAt = t,
                                                       .updatedAt = t,
                                                       .isDeleted = deleted()}));
        }
      }
    }));
  }

  // Computes a single project's totals straight from the database and waits for them, so the
  // result includes every commit already awaited by the test.
  ProjectTotals one(const QString& id) {
    return await(db().run([id](Tx& tx) { return ComputeTotalsUsecase::compute(tx, id); }));
  }

  // A dollar funder payment of `amount` to the project, committed on its own.
  QFuture<void> pay(int p, double amount) {
    // The future is returned without waiting, which lets a test queue more work behind the
    // payment. The row id depends only on the project, so a second call for the same project would
    // repeat it.
    return db().transaction([p, amount](Tx& tx) {
      const auto t = at(1700000000);
      tx.insert(FunderPaymentsTableCompanion::insert({.id = QStringLiteral("pay-%1").arg(p),
                                                      .projectId = projectOf(p),
                                                      .amount = amount,
                                                      .currency = QStringLiteral("دولار"),
                                                      .date = t,
                                                      .createdAt = t,
                                                      .updatedAt = t}));
    });
  }
};

TEST_F(AllProjectTotalsTest, TheGroupedReadGivesEveryProjectTheFiguresOfItsOwnComputation) {
  for (const quint32 seed : {1u, 7u, 2024u}) {
    SCOPED_TRACE(seed);
    // Project ids and row ids are the same for every seed, so the rows of the previous round have
    // to go first.
    await(db().wipeAllData());
    seedRandom(seed);
    const auto all = await(ComputeTotalsUsecase(db()).callAll());
    // The project without rows has no entry in the grouped result. In the loop below, value() then
    // yields a default ProjectTotals for it, which must equal what the single computation returns.
    EXPECT_FALSE(all.contains(projectOf(kProjects - 1)));
    int nonZero = 0;
    for (int p = 0; p < kProjects; ++p) {
      const QString id = projectOf(p);
      const ProjectTotals alone = one(id);
      EXPECT_EQ(all.value(id), alone) << id.toStdString();
      if (!(alone == ProjectTotals{})) ++nonZero;
    }
    // Guards against an empty success: if both computations returned zeros everywhere, the
    // comparisons above would still pass. With 30 projects, at least 16 must have figures.
    EXPECT_GT(nonZero, kProjects / 2);
  }
}

TEST_F(AllProjectTotalsTest, TheDashboardFollowsACommitWithTheFiguresOfThatProject) {
  seedRandom(11);
  DashboardTotals dashboard(db());
  // The wait keeps the event loop running so that the first read can arrive. It is an assertion
  // because the lines below dereference the totals.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dashboard.state().hasValue(); }, 10000));
  // This includes the project without rows, for which the dashboard must show the same totals as
  // the single computation.
  for (int p = 0; p < kProjects; ++p) EXPECT_EQ(dashboard.totalsOf(projectOf(p)).value(), one(projectOf(p)));

  // One project's payment, another's statement item, a third's conversion
  // deleted: each project reads its new figures, the others keep theirs.
  const ProjectTotals untouched = *dashboard.totalsOf(projectOf(9)).value();
  await(db().transaction([](Tx& tx) {
    const auto t = at(1700000000);
    tx.insert(FunderPaymentsTableCompanion::insert({.id = QStringLiteral("new-f"),
                                                    .projectId = projectOf(3),
                                                    .amount = 0.1,
                                                    .currency = QStringLiteral("دولار"),
                                                    .date = t,
                                                    .createdAt = t,
                                                    .updatedAt = t}));
    // This change goes through raw SQL instead of a companion, and shares a commit with the
    // payment to another project, so one commit has to refresh both.
    tx.execute("UPDATE conversions SET is_deleted = 1 WHERE project_id = ?", projectOf(5));
  }));
  await(db().transaction([](Tx& tx) {
    // Later than any seeded date, which makes this the project's newest statement.
    const auto t = at(1800000000);
    tx.insert(StatementsTableCompanion::insert({.id = QStringLiteral("new-st"),
                                                .projectId = projectOf(4),
                                                .title = QStringLiteral("كشف"),
                                                .date = t,
                                                .periodFrom = t,
                                                .periodTo = t,
                                                .executionFeePercent = 10.0,
                                                .createdAt = t,
                                                .updatedAt = t}));
  }));
  // The item carries only its statement's id and no project id, so the affected project can be
  // found only through the statement, which an earlier transaction committed.
  await(db().transaction([](Tx& tx) {
    const auto t = at(1800000000);
    tx.insert(StatementItemsTableCompanion::insert({.id = QStringLiteral("new-si"),
                                                    .statementId = QStringLiteral("new-st"),
                                                    .description = QStringLiteral("بند جديد"),
                                                    .entryType = QStringLiteral("expense"),
                                                    .amountUsd = 50.0,
                                                    .amountSyp = 0.0,
                                                    .date = t,
                                                    .createdAt = t,
                                                    .updatedAt = t}));
  }));
  for (const int p : {3, 4, 5}) {
    const QString id = projectOf(p);
    // Computed once before the wait, since nothing is committed any more and the target cannot
    // move.
    const ProjectTotals expected = one(id);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dashboard.totalsOf(id).value() == expected; }, 10000)) << id.toStdString();
  }
  // Checked after the waits, when the dashboard has already taken in the changes to the other
  // projects.
  EXPECT_EQ(dashboard.totalsOf(projectOf(9)).value(), untouched);
  EXPECT_EQ(dashboard.totalsOf(projectOf(4)).value()->paid.usd, one(projectOf(4)).paid.usd);
}

TEST_F(AllProjectTotalsTest, AFailedReadReadsAgainTheNewsThatCameWhileItRan) {
  seedRandom(5);
  DashboardTotals dashboard(db());
  QTRY_VERIFY(dashboard.state().hasValue());
  const double received3 = dashboard.totalsOf(projectOf(3)).value()->received.usd;
  const double received4 = dashboard.totalsOf(projectOf(4)).value()->received.usd;
  bool sawError = false;
  // The error state is replaced once a later read succeeds, so polling could miss it. The flag is
  // set on the signal and stays set.
  QObject::connect(&dashboard, &NotifierBase::changed, [&] { sawError = sawError || dashboard.state().hasError(); });

  // Two commits, then the next statement on the worker set to fail. The read
  // of the first commit comes after all three and fails; the second commit's
  // news reaches the dashboard while that read runs.
  auto first = pay(3, 7.25);
  auto second = pay(4, 9.5);
  await(db().failStatementForTesting(1));
  await(first);
  await(second);

  // No further commit: the news of both is read again, and the cards show it.
  QTRY_VERIFY(!dashboard.state().hasError() && dashboard.totalsOf(projectOf(3)).value()->received.usd != received3 &&
              dashboard.totalsOf(projectOf(4)).value()->received.usd != received4);
  // Without this, the test could pass with no failed read to recover from.
  EXPECT_TRUE(sawError) << "the read never failed";
  EXPECT_EQ(dashboard.totalsOf(projectOf(3)).value(), one(projectOf(3)));
  EXPECT_EQ(dashboard.totalsOf(projectOf(4)).value(), one(projectOf(4)));
}

TEST_F(AllProjectTotalsTest, AnOpenedDashboardReadsOnceAndNotAgainWhileNothingIsCommitted) {
  seedRandom(3);
  // Opened again, as at a start: its connection has committed nothing yet.
  closeDb();
  // Taken before the dashboard exists, so that its first read is counted.
  const qint64 before = db().workerStatistics().jobs;
  DashboardTotals dashboard(db());
  QTRY_VERIFY(dashboard.state().hasValue());
  // Leaves time for a surplus read to show up in the count, as the wait above ends as soon as the
  // first one has arrived.
  QTest::qWait(400);
  EXPECT_EQ(db().workerStatistics().jobs - before, 1);

  // A commit (its own job) then makes one read more, and again no read after
  // it. Counted from before the commit: the read may run while it is awaited.
  const double received = dashboard.totalsOf(projectOf(2)).value()->received.usd;
  const qint64 beforeCommit = db().workerStatistics().jobs;
  await(pay(2, 1.5));
  QTRY_VERIFY(dashboard.totalsOf(projectOf(2)).value()->received.usd != received);
  QTest::qWait(400);
  EXPECT_EQ(db().workerStatistics().jobs - beforeCommit, 2);
  // one() goes to the database itself, so it has to stay after the job count is checked.
  EXPECT_EQ(dashboard.totalsOf(projectOf(2)).value(), one(projectOf(2)));
}

}  // namespace
}  // namespace korvane::test
