/*
 * Checks a set of changes against the stored project, merges them and hands the result to the
 * repository. The checks throw inside call(), and the catch turns a refusal into a failed future,
 * so the caller gets it through the future and not as an exception from the call.
 */
#include "features/projects/domain/usecases/edit_project_usecase.h"

#include "core/utils/futures.h"
#include "core/utils/timestamps.h"
#include "features/projects/domain/project_rules.h"
#include "features/projects/domain/project_validation_exception.h"

namespace korvane {

QFuture<void> EditProjectUsecase::call(const Project& stored, const ProjectChanges& changes) const {
  Project next;
  try {
    if (!stored.isEditable() && (changes.name || changes.clientName || changes.type)) {
      throw ProjectValidationException(ProjectValidationException::readOnly());
    }
    if (changes.name) projectRules::requireNameLength(changes.name->trimmed());
    if (changes.clientName) projectRules::requireNameLength(changes.clientName->trimmed());

    ProjectChanges applied = changes;
    if (applied.name) applied.name = applied.name->trimmed();
    next = stored.copyWith(applied, nextUpdatedAt(stored.updatedAt, m_clock));
    // Tested on the merged name, so it covers both a new name of spaces and a stored one that is
    // blank.
    if (next.name.trimmed().isEmpty()) throw ProjectValidationException(ProjectValidationException::nameRequired());
  } catch (const ProjectValidationException& refused) {
    return failedFuture<void>(refused);
  }
  return m_repository.updateProject(next);
}

}  // namespace korvane
