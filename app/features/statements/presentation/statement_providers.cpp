/*
 * Writes and reads take separate paths here. A form notifier wraps each write in submit and hands
 * it to a use case read from the scope, while reads come back as live streams or as values
 * recomputed when the project's revision moves. The server's summary of a statement is fetched
 * behind a check that the statement was pushed, and AdoptedStatementComputation joins it with the
 * local figures. The providers name each other only inside their factory lambdas, so one is looked
 * up when a scope builds a value and not while these constants are being initialised.
 */
#include "features/statements/presentation/statement_providers.h"

#include <qcoro/qcorofuture.h>

#include "core/network/network_providers.h"
#include "features/statements/data/statement_repository_impl.h"
#include "features/statements/data/statement_summary_adoption.h"
#include "features/statements/domain/usecases/compute_statement_usecase.h"
#include "features/sync/data/server_figures_refresh_provider.h"
#include "shared_providers/database_providers.h"

namespace korvane {

// The future that submit returns carries no value, so the new id leaves through a shared string:
// the inner continuation fills it and the outer one wraps it in an optional. A failed future
// becomes an empty optional, so callers test the result instead of catching an exception.
QFuture<std::optional<QString>> StatementFormNotifier::submitCreate(const QString& projectId,
                                                                    double executionFeePercent) {
  // Shared ownership, because both continuations can run after this function has returned and its
  // locals are gone.
  auto createdId = std::make_shared<QString>();
  return submit([this, projectId, executionFeePercent, createdId] {
           return m_scope.read(addStatementUsecaseProvider)
               .call(projectId, executionFeePercent)
               .then([createdId](const Statement& created) { *createdId = created.id; });
         })
      .then([createdId] { return std::optional<QString>(*createdId); })
      .onFailed([] { return std::optional<QString>(); });
}

QFuture<void> StatementFormNotifier::submitEdit(const Statement& stored, const std::optional<QDateTime>& newDate,
                                                const QString& note, double executionFeePercent) {
  // The closure holds copies of the statement, date and note, since the caller's objects may be
  // gone before the work is done. It also holds a plain this, so the caller must keep the notifier
  // alive until it has run.
  return submit([this, stored, newDate, note, executionFeePercent] {
    return m_scope.read(editStatementUsecaseProvider).call(stored, newDate, note, executionFeePercent);
  });
}

QFuture<void> StatementFormNotifier::submitDelete(const QString& statementId) {
  // The use case is looked up inside the closure, at the time of the submission; the notifier
  // itself stores none.
  return submit([this, statementId] { return m_scope.read(deleteStatementUsecaseProvider).call(statementId); });
}

QFuture<void> StatementItemFormNotifier::submitAdd(const NewStatementItem& input) {
  return submit([this, input] { return m_scope.read(addStatementItemUsecaseProvider).call(input); });
}

QFuture<void> StatementItemFormNotifier::submitEdit(const StatementItem& stored, const StatementItemChanges& changes) {
  // The stored item and the changes travel side by side, so the use case sees both what was there
  // and what was asked for.
  return submit(
      [this, stored, changes] { return m_scope.read(editStatementItemUsecaseProvider).call(stored, changes); });
}

QFuture<void> StatementItemFormNotifier::submitDelete(const QString& itemId) {
  return submit([this, itemId] { return m_scope.read(deleteStatementItemUsecaseProvider).call(itemId); });
}

// local must not be null, as it is dereferenced at once; server may be.
AdoptedStatementComputation::AdoptedStatementComputation(std::shared_ptr<StatementComputationValue> local,
                                                         std::shared_ptr<ServerSummary> server)
    : m_local(std::move(local)), m_server(std::move(server)) {
  // Passing this as the context ends the connection when this object is destroyed. That matters
  // because the sources are shared and may outlive it.
  QObject::connect(m_local.get(), &NotifierBase::changed, this, [this] { update(); });
  if (m_server) QObject::connect(m_server.get(), &NotifierBase::changed, this, [this] { update(); });
  // Takes in whatever the sources already held before the connections were made; otherwise that
  // would show only after their next change.
  update();
}

void AdoptedStatementComputation::update() {
  // Copied only when there is a value, so a loading or failed server state leaves the earlier
  // summary in place. If the server delivers A, then fails, and a local figure changes afterwards,
  // the new local figures are still combined with A.
  if (m_server && m_server->state().hasValue()) m_lastServer = *m_server->state().value();
  setState(adoptStatementComputation(m_local->state(), m_lastServer));
}

namespace {

// A value computed again on every revision of the project's movements.
template <typename T, typename F>
std::unique_ptr<RecomputedValue<T>> onProjectRevision(ProviderScope& scope, const QString& projectId, F compute) {
  // The closure below keeps this reference, so the database has to outlive the returned value.
  // compute is copied and may safely outlast the caller's lambda.
  AppDatabase& db = scope.read(databaseProvider);
  auto revision = std::make_shared<StreamValue<int>>(db.watchProjectTotalsRevision(projectId));
  // The revision number is not handed to compute: it serves only as the signal to run it again
  // from the database.
  return std::make_unique<RecomputedValue<T>>(std::move(revision), [&db, compute] { return compute(db); });
}

// The server has a statement's figures only once this device has seen the
// statement acknowledged (a server id).
QCoro::Task<void> requirePushedStatement(QFuture<bool> pushed) {
  // The future is a by-value parameter, so it lives in the coroutine frame across the suspension.
  const bool isPushed = co_await pushed;
  // Thrown inside a coroutine, this reaches whoever awaits the task instead of the code that
  // called the function. The actual reason travels inside as an exception_ptr.
  if (!isPushed) throw ServerFigureGateClosed{std::make_exception_ptr(StatementNotPushedYet())};
}

template <typename U>
Provider<U> usecaseProvider(const char* name) {
  // Works for a use case whose constructor needs nothing but the repository; one with more
  // dependencies needs a factory of its own.
  return {name, [](ProviderRef& ref) { return std::make_unique<U>(ref.scope().read(statementRepositoryProvider)); }};
}

}  // namespace

// The lambda spells out its return type because it builds the implementation while the provider
// deals in the interface. The extern declarations in the header give these constants external
// linkage, which a const at namespace scope would otherwise lack.
const Provider<StatementRepository> statementRepositoryProvider{
    "statementRepositoryProvider", [](ProviderRef& ref) -> std::unique_ptr<StatementRepository> {
      ProviderScope& scope = ref.scope();
      return std::make_unique<StatementRepositoryImpl>(
          scope.read(databaseProvider), scope.read(statementsDaoProvider).get(), scope.read(syncDaoProvider).get());
    }};

const Provider<AddStatementUsecase> addStatementUsecaseProvider =
    usecaseProvider<AddStatementUsecase>("addStatementUsecaseProvider");
const Provider<EditStatementUsecase> editStatementUsecaseProvider =
    usecaseProvider<EditStatementUsecase>("editStatementUsecaseProvider");
const Provider<DeleteStatementUsecase> deleteStatementUsecaseProvider =
    usecaseProvider<DeleteStatementUsecase>("deleteStatementUsecaseProvider");
const Provider<AddStatementItemUsecase> addStatementItemUsecaseProvider =
    usecaseProvider<AddStatementItemUsecase>("addStatementItemUsecaseProvider");
const Provider<EditStatementItemUsecase> editStatementItemUsecaseProvider =
    usecaseProvider<EditStatementItemUsecase>("editStatementItemUsecaseProvider");
const Provider<DeleteStatementItemUsecase> deleteStatementItemUsecaseProvider =
    usecaseProvider<DeleteStatementItemUsecase>("deleteStatementItemUsecaseProvider");

const ProviderFamily<Statements, QString> statementsProvider{
    "statementsProvider", [](ProviderRef& ref, const QString& projectId) {
      return std::make_unique<Statements>(ref.scope().read(statementRepositoryProvider).watchByProject(projectId));
    }};

const ProviderFamily<StatementValue, QString> statementProvider{
    "statementProvider", [](ProviderRef& ref, const QString& statementId) {
      return std::make_unique<StatementValue>(ref.scope().read(statementRepositoryProvider).watchById(statementId));
    }};

const ProviderFamily<StatementItems, QString> statementItemsProvider{
    "statementItemsProvider", [](ProviderRef& ref, const QString& statementId) {
      return std::make_unique<StatementItems>(ref.scope().read(statementRepositoryProvider).watchItems(statementId));
    }};

const ProviderFamily<StatementComputationValue, StatementKey> statementComputationProvider{
    "statementComputationProvider", [](ProviderRef& ref, const StatementKey& key) {
      // Copied out of the key, since the closure runs again long after this factory's reference
      // has ended.
      const QString statementId = key.second;
      // The project id picks the revision to follow and the statement id what to compute, so a
      // movement anywhere in the project recomputes this statement too.
      return onProjectRevision<StatementComputation>(ref.scope(), key.first, [statementId](AppDatabase& db) {
        return ComputeStatementUsecase(db).call(statementId);
      });
    }};

const ProviderFamily<StatementListRowsValue, QString> statementListRowsProvider{
    "statementListRowsProvider", [](ProviderRef& ref, const QString& projectId) {
      // One computation covers the whole project; the list then looks up each statement's figures
      // by id.
      return onProjectRevision<StatementListRows>(ref.scope(), projectId, [projectId](AppDatabase& db) {
        return ComputeStatementUsecase(db).listRows(projectId);
      });
    }};

const Provider<StatementsRemoteDataSource> statementsRemoteDataSourceProvider{
    "statementsRemoteDataSourceProvider",
    [](ProviderRef& ref) { return std::make_unique<StatementsRemoteDataSource>(ref.scope().read(apiClientProvider)); }};

const ProviderFamily<ServerStatementSummaryFigure, QString> serverStatementSummaryProvider{
    "serverStatementSummaryProvider", [](ProviderRef& ref, const QString& statementId) {
      ProviderScope& scope = ref.scope();
      StatementsRemoteDataSource& source = scope.read(statementsRemoteDataSourceProvider);
      StatementRepository& repository = scope.read(statementRepositoryProvider);
      // Both closures run later and hold references, so the data source and the repository must
      // stay alive. The pushed check is asked afresh each time its closure runs, which lets a
      // statement pushed in the meantime through.
      return std::make_unique<ServerStatementSummaryFigure>(
          &scope.read(serverFiguresRefreshProvider),
          [&source, statementId] { return source.fetchSummary(statementId); },
          [&repository, statementId] { return requirePushedStatement(repository.isPushed(statementId)); });
    }};

const ProviderFamily<AdoptedStatementComputation, StatementKey> adoptedStatementComputationProvider{
    "adoptedStatementComputationProvider", [](ProviderRef& ref, const StatementKey& key) {
      ProviderScope& scope = ref.scope();
      // get returns shared pointers, which the result stores, so both sources live at least as
      // long as it does. The server summary is keyed by the statement id alone, hence key.second.
      return std::make_unique<AdoptedStatementComputation>(scope.get(statementComputationProvider, key),
                                                           scope.get(serverStatementSummaryProvider, key.second));
    }};

const ProviderFamily<StatementFormNotifier, std::monostate> statementFormProvider{
    "statementFormProvider",
    [](ProviderRef& ref, const std::monostate&) { return std::make_unique<StatementFormNotifier>(ref.scope()); }};

const ProviderFamily<StatementItemFormNotifier, std::monostate> statementItemFormProvider{
    "statementItemFormProvider",
    [](ProviderRef& ref, const std::monostate&) { return std::make_unique<StatementItemFormNotifier>(ref.scope()); }};

}  // namespace korvane
