/*
 * Validates the input for a new project, completes it with an id and timestamps, and hands it to
 * the repository. Refused input never reaches the repository and comes back as a failed future.
 */
#include "features/projects/domain/usecases/add_project_usecase.h"

#include <QUuid>

#include "core/utils/futures.h"
#include "features/projects/domain/project_rules.h"
#include "features/projects/domain/project_validation_exception.h"

namespace korvane {

QFuture<void> AddProjectUsecase::call(const NewProject& input) const {
  Project project;
  try {
    const QString name = input.name.trimmed();
    // Tested after trimming, so a name of spaces alone is refused.
    if (name.isEmpty()) throw ProjectValidationException(ProjectValidationException::nameRequired());
    projectRules::requireNameLength(name);
    std::optional<QString> clientName;
    if (input.clientName) {
      const QString trimmed = input.clientName->trimmed();
      // A blank client name is stored as none, not as empty text.
      if (!trimmed.isEmpty()) clientName = trimmed;
    }
    if (clientName) projectRules::requireNameLength(*clientName);

    // One clock reading serves both timestamps, so a new project has equal creation and update
    // times.
    const QDateTime now = m_clock.now();
    project = Project{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                      .name = name,
                      .clientName = clientName,
                      .type = input.type,
                      .status = input.status,
                      .createdAt = now,
                      .updatedAt = now};
  } catch (const ProjectValidationException& refused) {
    return failedFuture<void>(refused);
  }
  return m_repository.addProject(project);
}

}  // namespace korvane
