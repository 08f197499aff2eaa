// The statement providers over a database file: the form notifiers' states,
// the figures that follow every committed change of the project, and the
// adopted figures.

#include <gtest/gtest.h>

#include <QTest>

#include "core/database/missing_record_exception.h"
#include "database/database_test_util.h"
#include "features/statements/domain/statement_validation_exception.h"
#include "features/statements/presentation/statement_providers.h"
#include "shared_providers/database_providers.h"
#include "support/qtry.h"

namespace korvane::test {
namespace {

// Runs the statement notifiers against a SQLite file in the test's temporary directory, with
// project p1 seeded before each test. Writes go in through the form notifiers or as plain
// transactions, and the tests then wait on the event loop until the notifiers watching the data
// have caught up. The first two tests cover the forms' results, kept errors and lifetime, and the
// third follows the computed figures. The last one assembles the adopted computation by hand from
// the real local figures and a settable server source.
class StatementProvidersTest : public TempDirTest {
 protected:
  void SetUp() override {
    scope = std::make_unique<ProviderScope>();
    // The path has to be overridden before the first db() call, which reads the database provider
    // from this scope.
    scope->overrideWithValue(databaseFilePathProvider, path("korvane.sqlite"));
    await(db().transaction([](Tx& tx) { tx.insert(projectInsert(QStringLiteral("p1"))); }));
  }
  void TearDown() override { scope.reset(); }
  AppDatabase& db() { return scope->read(databaseProvider); }
  int outboxCount() {
    return int(await(db().run([](Tx& tx) {
                 return tx.scalar<qint64>("SELECT COUNT(*) FROM pending_operations");
               })).value_or(0));
  }
  // Writes the row in a plain transaction, with no form or use case involved, so a notifier can
  // learn of the payment only from the commit. The random id lets a test call this more than once.
  void funderPayment(double amount) {
    await(db().transaction([amount](Tx& tx) {
      const QDateTime t = at(1704067200);
      tx.insert(FunderPaymentsTableCompanion::insert({.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                      .projectId = QStringLiteral("p1"),
                                                      .amount = amount,
                                                      .date = t,
                                                      .createdAt = t,
                                                      .updatedAt = t}));
    }));
  }
  // Both conditions are needed because a state can still hold its earlier value while it loads
  // again. Gives false when the wait times out.
  template <typename N>
  static bool settledWithValue(const N& notifier) {
    return QTest::qWaitFor([&] { return notifier.state().hasValue() && !notifier.state().isLoading(); });
  }

  std::unique_ptr<ProviderScope> scope;
};

TEST_F(StatementProvidersTest, CreateGivesTheNewIdOrNoneWithTheErrorKept) {
  auto form = scope->get(statementFormProvider, {});
  const std::optional<QString> id = await(form->submitCreate("p1", 7.5));
  ASSERT_TRUE(id.has_value());
  EXPECT_FALSE(form->state().hasError());
  auto statement = scope->get(statementProvider, *id);
  ASSERT_TRUE(settledWithValue(*statement));
  // There are two layers here: the state has a value, and that value is an optional which is empty
  // when the statement is gone.
  ASSERT_TRUE(statement->state().value()->has_value());
  EXPECT_EQ((*statement->state().value())->executionFeePercent, 7.5);

  // A refused create does not throw: the future gives no id and the reason stays in the form's
  // state. 101 is just above the upper limit of 100.
  EXPECT_EQ(await(form->submitCreate("p1", 101)), std::nullopt);
  EXPECT_TRUE(form->state().hasError());
  EXPECT_EQ(QString::fromStdString(form->state().errorText()), StatementValidationException::feeOutOfRange());
  // The one queued operation is the first create; the refused one left nothing behind.
  EXPECT_EQ(outboxCount(), 1);

  // A deleted statement is none, not an error.
  await(form->submitDelete(*id));
  // The successful delete also clears the error kept from the refused create.
  EXPECT_FALSE(form->state().hasError());
  QTRY_VERIFY(statement->state().hasValue() && !statement->state().value()->has_value());
  EXPECT_FALSE(statement->state().hasError());
  EXPECT_EQ(QString::fromStdString(failureOf(form->submitDelete(*id))), MissingRecordException::text());
}

TEST_F(StatementProvidersTest, ASubmissionOutlivesItsNotifier) {
  auto form = scope->get(statementFormProvider, {});
  // Not awaited yet, so the notifier is released while the submission is still open.
  const auto running = form->submitCreate("p1", 5);
  form.reset();
  EXPECT_FALSE(scope->familyMemberExists(statementFormProvider, std::monostate{}));
  EXPECT_TRUE(await(running).has_value());
  EXPECT_EQ(outboxCount(), 1);

  auto items = scope->get(statementItemFormProvider, {});
  const auto item = items->submitAdd({.statementId = *await(running), .description = "نقل", .amountUsd = 5});
  items.reset();
  EXPECT_EQ(failureOf(item), "");
  EXPECT_EQ(outboxCount(), 2);
}

TEST_F(StatementProvidersTest, FiguresOfThePageAndTheListFollowTheProjectsMovements) {
  const QString id = *await(scope->get(statementFormProvider, {})->submitCreate("p1", 10));
  // Both notifiers are held for the whole test, so the same objects must pick up each later
  // commit.
  auto figures = scope->get(adoptedStatementComputationProvider, StatementKey{"p1", id});
  auto list = scope->get(statementListRowsProvider, QStringLiteral("p1"));
  ASSERT_TRUE(settledWithValue(*figures));
  ASSERT_TRUE(settledWithValue(*list));
  EXPECT_EQ(figures->state().value()->received, DualAmount{});

  funderPayment(500);
  QTRY_COMPARE(figures->state().value()->received, (DualAmount{500, 0}));
  QTRY_COMPARE(list->state().value()->of(id).balance, (DualAmount{500, 0}));

  auto items = scope->get(statementItemFormProvider, {});
  await(items->submitAdd({.statementId = id, .description = "نقل", .amountUsd = 100}));
  // An item of 100 at 10 percent gives a fee of 10 and 110 due, which leaves 500 - 110 = 390 of
  // the payment as balance.
  QTRY_COMPARE(figures->state().value()->fee, (DualAmount{10, 0}));
  QTRY_COMPARE(list->state().value()->of(id).due, (DualAmount{110, 0}));
  EXPECT_EQ(figures->state().value()->balance, (DualAmount{390, 0}));

  // A statement deleted while its page is open: the figures fail.
  await(scope->get(statementFormProvider, {})->submitDelete(id));
  QTRY_VERIFY(figures->state().hasError());
  EXPECT_EQ(figures->state().errorText(), (QStringLiteral("كشف الحساب غير موجود: ") + id).toStdString());
  QTRY_VERIFY(list->state().value()->isEmpty());
}

// A server summary source that the test sets.
class FakeServerSummary : public AdoptedStatementComputation::ServerSummary {
 public:
  void set(AsyncValue<ServerStatementSummary> next) { setState(std::move(next)); }
};

TEST_F(StatementProvidersTest, TheLastServerAnswerStaysOverTheLocalFiguresThroughLaterFailures) {
  const QString id = *await(scope->get(statementFormProvider, {})->submitCreate("p1", 10));
  auto local = scope->get(statementComputationProvider, StatementKey{"p1", id});
  auto server = std::make_shared<FakeServerSummary>();
  AdoptedStatementComputation shown(local, server);
  ASSERT_TRUE(settledWithValue(shown));
  EXPECT_EQ(shown.state().value()->balance, DualAmount{});  // local, no answer yet

  const ServerStatementSummary answer{.remaining = {42, 7}, .executionFeePercent = 12.5};
  server->set(AsyncValue<ServerStatementSummary>::data(answer));
  // Read without waiting: a server answer is laid over the local figures as soon as it is set, its
  // remaining amount becoming the balance.
  EXPECT_EQ(shown.state().value()->balance, (DualAmount{42, 7}));
  EXPECT_EQ(shown.state().value()->feePercent, 12.5);

  // Fetching again, then failing: the last answer stays laid over every local recomputation.
  server->set(AsyncValue<ServerStatementSummary>::loading());
  server->set(AsyncValue<ServerStatementSummary>::error(std::make_exception_ptr(std::runtime_error("offline"))));
  funderPayment(500);
  // Waiting for the local figures first matters: before they recompute, the checks below would
  // pass without proving that the server's answer survives.
  QTRY_COMPARE(local->state().value()->received, (DualAmount{500, 0}));
  ASSERT_TRUE(settledWithValue(shown));
  EXPECT_EQ(shown.state().value()->balance, (DualAmount{42, 7}));
  EXPECT_EQ(shown.state().value()->received, DualAmount{});  // the server's received
}

}  // namespace
}  // namespace korvane::test
