#pragma once

// How the screens reach projects: the use cases over projectRepositoryProvider
// (kept alive), the live list, the local totals and breakdown of a project,
// and the form notifier through which projects are added, edited and deleted.
// projectByIdProvider, which the shell reads too, and the repository provider
// are in features/projects/data/project_data_providers.h. Auto-disposed single providers are families with no key:
//
//   auto projects = scope.get(allProjectsProvider, {});
//   auto totals = scope.get(projectTotalsProvider, projectId);
//   auto form = scope.get(projectFormProvider, {});
//   form->submitDelete(id);

#include <QFuture>
#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "core/state/form_submit_notifier.h"
#include "core/state/provider_scope.h"
#include "core/state/recomputed_value.h"
#include "features/projects/data/project_data_providers.h"
#include "features/projects/domain/project.h"
#include "features/projects/domain/project_repository.h"
#include "features/projects/domain/project_totals.h"
#include "features/projects/domain/usecases/add_project_usecase.h"
#include "features/projects/domain/usecases/delete_project_usecase.h"
#include "features/projects/domain/usecases/edit_project_usecase.h"
#include "shared_providers/stream_value.h"

namespace korvane {

using NoKey = std::monostate;

class ProjectFormNotifier : public FormSubmitNotifier {
 public:
  explicit ProjectFormNotifier(ProviderScope& scope) : m_scope(scope) {}

  QFuture<void> submitAdd(const NewProject& input);
  // changes: each none when unchanged.
  QFuture<void> submitEdit(const Project& stored, const ProjectChanges& changes);
  QFuture<void> submitDelete(const QString& projectId);

 private:
  ProviderScope& m_scope;
};

using AllProjects = StreamValue<std::vector<Project>>;
using ProjectTotalsRevision = StreamValue<int>;
using ProjectTotalsValue = RecomputedValue<ProjectTotals>;
using ProjectExpenseBreakdownValue = RecomputedValue<ExpenseBreakdown>;

extern const Provider<AddProjectUsecase> addProjectUsecaseProvider;
extern const Provider<EditProjectUsecase> editProjectUsecaseProvider;
extern const Provider<DeleteProjectUsecase> deleteProjectUsecaseProvider;

// Live projects, newest first.
extern const ProviderFamily<AllProjects, NoKey> allProjectsProvider;
extern const ProviderFamily<ProjectFormNotifier, NoKey> projectFormProvider;

// Ticks on every committed change of what feeds the project's totals.
extern const ProviderFamily<ProjectTotalsRevision, QString> projectTotalsRevisionProvider;
extern const ProviderFamily<ProjectTotalsValue, QString> projectTotalsProvider;
extern const ProviderFamily<ProjectExpenseBreakdownValue, QString> projectExpenseBreakdownProvider;

}  // namespace korvane
