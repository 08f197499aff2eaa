/*
 * Wires the project screens to the use cases, the repository and the database. Form actions go
 * through the notifier's inherited submit(), which is given a function that looks up the use case
 * and calls it. The local totals and the breakdown are each built from a revision stream and a
 * function that computes the figures from the database.
 */
#include "features/projects/presentation/project_providers.h"

#include "features/projects/domain/usecases/compute_expense_breakdown_usecase.h"
#include "features/projects/domain/usecases/compute_totals_usecase.h"
#include "shared_providers/database_providers.h"

namespace korvane {

QFuture<void> ProjectFormNotifier::submitAdd(const NewProject& input) {
  // The input is captured by copy, so the action does not depend on the caller's object. The use
  // case is looked up when the action runs, not when the notifier is built.
  return submit([this, input] { return m_scope.read(addProjectUsecaseProvider).call(input); });
}

QFuture<void> ProjectFormNotifier::submitEdit(const Project& stored, const ProjectChanges& changes) {
  // Both the stored project and the changes are passed on, so the use case can judge the edit
  // against the project's stored state.
  return submit([this, stored, changes] { return m_scope.read(editProjectUsecaseProvider).call(stored, changes); });
}

QFuture<void> ProjectFormNotifier::submitDelete(const QString& projectId) {
  return submit([this, projectId] { return m_scope.read(deleteProjectUsecaseProvider).call(projectId); });
}

const Provider<AddProjectUsecase> addProjectUsecaseProvider{
    "addProjectUsecaseProvider",
    [](ProviderRef& ref) { return std::make_unique<AddProjectUsecase>(ref.scope().read(projectRepositoryProvider)); }};
const Provider<EditProjectUsecase> editProjectUsecaseProvider{
    "editProjectUsecaseProvider",
    [](ProviderRef& ref) { return std::make_unique<EditProjectUsecase>(ref.scope().read(projectRepositoryProvider)); }};
const Provider<DeleteProjectUsecase> deleteProjectUsecaseProvider{
    "deleteProjectUsecaseProvider", [](ProviderRef& ref) {
      return std::make_unique<DeleteProjectUsecase>(ref.scope().read(projectRepositoryProvider));
    }};

const ProviderFamily<AllProjects, NoKey> allProjectsProvider{
    "allProjectsProvider", [](ProviderRef& ref, const NoKey&) {
      return std::make_unique<AllProjects>(ref.scope().read(projectRepositoryProvider).watchAll());
    }};

const ProviderFamily<ProjectFormNotifier, NoKey> projectFormProvider{
    "projectFormProvider",
    [](ProviderRef& ref, const NoKey&) { return std::make_unique<ProjectFormNotifier>(ref.scope()); }};

const ProviderFamily<ProjectTotalsRevision, QString> projectTotalsRevisionProvider{
    "projectTotalsRevisionProvider", [](ProviderRef& ref, const QString& projectId) {
      // The key is the project's id, so each project has a revision stream of its own.
      return std::make_unique<ProjectTotalsRevision>(
          ref.scope().read(databaseProvider).watchProjectTotalsRevision(projectId));
    }};

const ProviderFamily<ProjectTotalsValue, QString> projectTotalsProvider{
    "projectTotalsProvider", [](ProviderRef& ref, const QString& projectId) {
      ProviderScope& scope = ref.scope();
      AppDatabase& db = scope.read(databaseProvider);
      return std::make_unique<ProjectTotalsValue>(
          scope.get(projectTotalsRevisionProvider, projectId),
          [&db, projectId] { return ComputeTotalsUsecase(db).call(projectId); });
    }};

const ProviderFamily<ProjectExpenseBreakdownValue, QString> projectExpenseBreakdownProvider{
    "projectExpenseBreakdownProvider", [](ProviderRef& ref, const QString& projectId) {
      ProviderScope& scope = ref.scope();
      AppDatabase& db = scope.read(databaseProvider);
      return std::make_unique<ProjectExpenseBreakdownValue>(
          scope.get(projectTotalsRevisionProvider, projectId),
          [&db, projectId] { return ComputeExpenseBreakdownUsecase(db).call(projectId); });
    }};

}  // namespace korvane
