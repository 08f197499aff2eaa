// The project providers over a database file: the form notifier's states and
// the recomputation of the local figures on every committed change.

#include <gtest/gtest.h>

#include <QTest>

#include "core/database/missing_record_exception.h"
#include "database/database_test_util.h"
#include "features/projects/presentation/project_providers.h"
#include "shared_providers/database_providers.h"

namespace korvane::test {
namespace {

// Runs the real providers in a scope of its own, with only the database path replaced. Results are
// read through handles from the scope, and a provider lives as long as one of its handles is held.
class ProjectProvidersTest : public TempDirTest {
 protected:
  void SetUp() override {
    scope = std::make_unique<ProviderScope>();
    // Set before anything reads the database provider, since the file is opened from this path.
    scope->overrideWithValue(databaseFilePathProvider, path("korvane.sqlite"));
  }
  void TearDown() override { scope.reset(); }
  AppDatabase& db() { return scope->read(databaseProvider); }
  std::vector<Project> projects() {
    // The handle is kept through the wait, or the provider could be disposed before it answers.
    // Having a value is not enough: while reloading, a state may still carry the previous list.
    auto all = scope->get(allProjectsProvider, {});
    EXPECT_TRUE(QTest::qWaitFor([&] { return all->state().hasValue() && !all->state().isLoading(); }));
    return all->state().value().value_or(std::vector<Project>{});
  }
  int outboxCount() {
    return int(await(db().run([](Tx& tx) {
                 return tx.scalar<qint64>("SELECT COUNT(*) FROM pending_operations");
               })).value_or(0));
  }

  std::unique_ptr<ProviderScope> scope;
};

TEST_F(ProjectProvidersTest, FormNotifierGoesThroughLoadingToDataOrError) {
  auto form = scope->get(projectFormProvider, {});
  EXPECT_FALSE(form->state().isLoading());
  EXPECT_FALSE(form->state().hasError());

  std::vector<SubmitState::Kind> kinds;
  // Records each state the notifier announces, so a skipped or repeated step shows in the list.
  QObject::connect(form.get(), &NotifierBase::changed, [&] { kinds.push_back(form->state().kind()); });

  auto added = form->submitAdd({.clientName = QStringLiteral("أبو سمير"), .name = QStringLiteral("مشروع أبو سمير")});
  // Loading is set before submitAdd returns, so a form can block a second press at once.
  EXPECT_TRUE(form->state().isLoading());
  EXPECT_EQ(failureOf(added), "");
  EXPECT_EQ(kinds, (std::vector{SubmitState::Kind::loading, SubmitState::Kind::data}));
  ASSERT_EQ(projects().size(), 1u);

  // A failing delete leaves the error and fails the returned future.
  auto failed = form->submitDelete(QStringLiteral("nobody"));
  // The same error reaches both the caller, through the future, and the form, through the state.
  EXPECT_EQ(QString::fromStdString(failureOf(failed)), MissingRecordException::text());
  EXPECT_TRUE(form->state().hasError());
  EXPECT_EQ(QString::fromStdString(form->state().errorText()), MissingRecordException::text());

  // The next submission starts again from loading.
  kinds.clear();
  // Starts from the error left above. The recorded list must begin with loading, with no step back
  // to data in between.
  auto deleted = form->submitDelete(projects()[0].id);
  EXPECT_TRUE(form->state().isLoading());
  EXPECT_EQ(failureOf(deleted), "");
  EXPECT_EQ(kinds, (std::vector{SubmitState::Kind::loading, SubmitState::Kind::data}));
  EXPECT_TRUE(projects().empty());
}

TEST_F(ProjectProvidersTest, ASubmissionOutlivesItsNotifier) {
  auto form = scope->get(projectFormProvider, {});
  auto running = form->submitAdd({.name = QStringLiteral("مشروع")});
  form.reset();  // no form holds the notifier any more: it is disposed
  // Checks first that the notifier is really gone. The submission must then still finish, store
  // the project and queue its operation.
  EXPECT_FALSE(scope->familyMemberExists(projectFormProvider, NoKey{}));
  EXPECT_EQ(failureOf(running), "");
  EXPECT_EQ(projects().size(), 1u);
  EXPECT_EQ(outboxCount(), 1);
  // A new notifier starts from data.
  EXPECT_FALSE(scope->get(projectFormProvider, {})->state().isLoading());
}

TEST_F(ProjectProvidersTest, EditOfAReadOnlyProjectIsAnErrorState) {
  auto form = scope->get(projectFormProvider, {});
  // A project may be added as paused, but from then on it is read-only.
  await(form->submitAdd({.name = QStringLiteral("مشروع"), .status = ProjectStatus::paused}));
  const Project stored = projects().at(0);
  auto refused = form->submitEdit(stored, {.type = ProjectType::finishing});
  EXPECT_NE(failureOf(refused), "");
  EXPECT_TRUE(form->state().hasError());
  // The one queued operation is the add; the refused edit left nothing to send.
  EXPECT_EQ(outboxCount(), 1);
}

TEST_F(ProjectProvidersTest, ProjectByIdFollowsTheRowAndKeepsItAfterItsDelete) {
  auto missing = scope->get(projectByIdProvider, QStringLiteral("nobody"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return missing->state().hasValue(); }));
  EXPECT_FALSE(missing->state().hasError());
  // Two layers of optional: the outer one says that the lookup has answered, the inner one whether
  // there is a project. An unknown id is an answer without a project, not an error.
  EXPECT_EQ(*missing->state().value(), std::nullopt);

  auto form = scope->get(projectFormProvider, {});
  await(form->submitAdd({.clientName = QStringLiteral("النخيل"), .name = QStringLiteral("مشروع النخيل")}));
  const QString id = projects().at(0).id;
  auto byId = scope->get(projectByIdProvider, id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return byId->state().value() && byId->state().value()->has_value(); }));
  EXPECT_EQ((*byId->state().value())->name, "مشروع النخيل");

  await(form->submitDelete(id));
  EXPECT_TRUE(projects().empty());
  // Lets the news of the delete reach the watcher first. Otherwise the next check could pass
  // simply because nothing had arrived yet.
  pumpEvents();
  ASSERT_TRUE(byId->state().value()->has_value());  // a page open on it keeps showing it
  EXPECT_EQ((*byId->state().value())->id, id);
}

TEST_F(ProjectProvidersTest, TotalsAndBreakdownRecomputeOnEveryCommittedChange) {
  auto form = scope->get(projectFormProvider, {});
  await(form->submitAdd({.name = QStringLiteral("مشروع")}));
  const QString id = projects().at(0).id;

  // Both handles are held through the change, so the same computations must notice the commit by
  // themselves.
  auto totals = scope->get(projectTotalsProvider, id);
  auto breakdown = scope->get(projectExpenseBreakdownProvider, id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return totals->state().hasValue() && breakdown->state().hasValue(); }));
  EXPECT_EQ(totals->state().value(), ProjectTotals{});
  // Both share one revision counter.
  EXPECT_TRUE(scope->familyMemberExists(projectTotalsRevisionProvider, id));

  const auto t = at(1700000000);
  await(db().transaction([&](Tx& tx) {
    tx.insert(WorkshopsTableCompanion::insert(
        {.id = "w1", .projectId = id, .name = "ورشة", .category = "كهرباء", .createdAt = t, .updatedAt = t}));
    // No currency is given here or in the workshop payment, and both count as dollars: 1000 - 250
    // = 750.
    tx.insert(FunderPaymentsTableCompanion::insert(
        {.id = "f1", .projectId = id, .amount = 1000.0, .date = t, .createdAt = t, .updatedAt = t}));
    tx.insert(WorkshopPaymentsTableCompanion::insert({.id = "wp1",
                                                      .workshopId = "w1",
                                                      .projectId = id,
                                                      .amount = 250.0,
                                                      .date = t,
                                                      .createdAt = t,
                                                      .updatedAt = t}));
  }));
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return !totals->state().isLoading() && totals->state().value() &&
           totals->state().value()->balance == DualAmount{750, 0};
  }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return breakdown->state().value() && !breakdown->state().value()->usd.empty(); }));
  // The slice label is a fixed prefix followed by the workshop's name, which here happens to be
  // the same word. The category does not appear.
  EXPECT_EQ(breakdown->state().value()->usd, (std::vector<ExpenseSlice>{{QStringLiteral("ورشة: ورشة"), 250}}));

  // Unwatched, the family members go; a new watch starts a new computation.
  totals.reset();
  breakdown.reset();
  // The shared counter goes once neither the totals nor the breakdown watch it.
  EXPECT_FALSE(scope->familyMemberExists(projectTotalsRevisionProvider, id));
}

}  // namespace
}  // namespace korvane::test
