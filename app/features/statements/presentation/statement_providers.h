#pragma once

// How the statement screens reach statements, items and figures: the
// repository and its use cases (kept alive), the live list, record and
// items, the local figures that follow the project's revision counter, the
// figures to show, and the two form notifiers through which the screens
// write. Auto-disposed single providers are families with no key:
//
//   auto statements = scope.get(statementsProvider, projectId);
//   auto figures = scope.get(adoptedStatementComputationProvider, {projectId, statementId});
//   auto form = scope.get(statementFormProvider, {});
//   form->submitDelete(statementId);

#include <QFuture>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "core/state/form_submit_notifier.h"
#include "core/state/provider_scope.h"
#include "core/state/recomputed_value.h"
#include "core/state/server_figure.h"
#include "features/statements/data/server_statement_summary.h"
#include "features/statements/data/statements_remote_data_source.h"
#include "features/statements/domain/statement.h"
#include "features/statements/domain/statement_computation.h"
#include "features/statements/domain/statement_repository.h"
#include "features/statements/domain/usecases/add_statement_item_usecase.h"
#include "features/statements/domain/usecases/add_statement_usecase.h"
#include "features/statements/domain/usecases/delete_statement_item_usecase.h"
#include "features/statements/domain/usecases/delete_statement_usecase.h"
#include "features/statements/domain/usecases/edit_statement_item_usecase.h"
#include "features/statements/domain/usecases/edit_statement_usecase.h"
#include "shared_providers/stream_value.h"

namespace korvane {

class StatementFormNotifier : public FormSubmitNotifier {
 public:
  explicit StatementFormNotifier(ProviderScope& scope) : m_scope(scope) {}

  // The new statement's id; none when it failed (the failure is the state's error).
  QFuture<std::optional<QString>> submitCreate(const QString& projectId, double executionFeePercent);
  // newDate: none keeps the stored date; the note is trimmed by the use case.
  QFuture<void> submitEdit(const Statement& stored, const std::optional<QDateTime>& newDate, const QString& note,
                           double executionFeePercent);
  QFuture<void> submitDelete(const QString& statementId);

 private:
  ProviderScope& m_scope;
};

class StatementItemFormNotifier : public FormSubmitNotifier {
 public:
  explicit StatementItemFormNotifier(ProviderScope& scope) : m_scope(scope) {}

  QFuture<void> submitAdd(const NewStatementItem& input);
  QFuture<void> submitEdit(const StatementItem& stored, const StatementItemChanges& changes);
  QFuture<void> submitDelete(const QString& itemId);

 private:
  ProviderScope& m_scope;
};

// (project id, statement id)
using StatementKey = std::pair<QString, QString>;

using Statements = StreamValue<std::vector<Statement>>;
using StatementValue = StreamValue<std::optional<Statement>>;
using StatementItems = StreamValue<std::vector<StatementItem>>;
using StatementComputationValue = RecomputedValue<StatementComputation>;
using StatementListRowsValue = RecomputedValue<StatementListRows>;

// The server's summary of one statement. It keeps its last answer while it
// fetches again and after a later fetch fails; a statement without a server
// id fails with StatementNotPushedYet and sends nothing.
class ServerStatementSummaryFigure : public ServerFigure<ServerStatementSummary> {
 public:
  using ServerFigure::ServerFigure;
};

// The figures a statement page shows: the local ones, with the server's
// last answer laid over them once there is one.
class AdoptedStatementComputation : public Notifier<AsyncValue<StatementComputation>> {
 public:
  using ServerSummary = Notifier<AsyncValue<ServerStatementSummary>>;

  // server: none while no server summary is fetched; the local figures show.
  AdoptedStatementComputation(std::shared_ptr<StatementComputationValue> local,
                              std::shared_ptr<ServerSummary> server = nullptr);

 private:
  void update();

  std::shared_ptr<StatementComputationValue> m_local;
  std::shared_ptr<ServerSummary> m_server;
  // The last summary the server delivered: kept while it fetches again and
  // after a later fetch fails.
  std::optional<ServerStatementSummary> m_lastServer;
};

extern const Provider<StatementRepository> statementRepositoryProvider;
extern const Provider<AddStatementUsecase> addStatementUsecaseProvider;
extern const Provider<EditStatementUsecase> editStatementUsecaseProvider;
extern const Provider<DeleteStatementUsecase> deleteStatementUsecaseProvider;
extern const Provider<AddStatementItemUsecase> addStatementItemUsecaseProvider;
extern const Provider<EditStatementItemUsecase> editStatementItemUsecaseProvider;
extern const Provider<DeleteStatementItemUsecase> deleteStatementItemUsecaseProvider;

// Live statements of a project, latest first.
extern const ProviderFamily<Statements, QString> statementsProvider;
// The live statement, or none.
extern const ProviderFamily<StatementValue, QString> statementProvider;
// Live items of a statement, oldest first.
extern const ProviderFamily<StatementItems, QString> statementItemsProvider;
// The local figures, computed again on every revision of the project's movements.
extern const ProviderFamily<StatementComputationValue, StatementKey> statementComputationProvider;
extern const ProviderFamily<StatementListRowsValue, QString> statementListRowsProvider;
extern const Provider<StatementsRemoteDataSource> statementsRemoteDataSourceProvider;
// By statement id.
extern const ProviderFamily<ServerStatementSummaryFigure, QString> serverStatementSummaryProvider;
extern const ProviderFamily<AdoptedStatementComputation, StatementKey> adoptedStatementComputationProvider;

extern const ProviderFamily<StatementFormNotifier, std::monostate> statementFormProvider;
extern const ProviderFamily<StatementItemFormNotifier, std::monostate> statementItemFormProvider;

}  // namespace korvane
