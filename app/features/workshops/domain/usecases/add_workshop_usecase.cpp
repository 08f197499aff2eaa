/*
 * Adds a workshop in two stages: the text is checked at once, then the project's live workshops
 * are loaded and the uniqueness check and the write run in the continuation. Bad text therefore
 * fails before the repository is touched.
 */
#include "features/workshops/domain/usecases/add_workshop_usecase.h"

#include <QUuid>

#include "core/utils/future_chain.h"
#include "core/utils/futures.h"
#include "features/workshops/domain/workshop_rules.h"
#include "features/workshops/domain/workshop_validation_exception.h"

namespace korvane {

QFuture<void> AddWorkshopUsecase::call(const NewWorkshop& input) const {
  workshopRules::WorkshopText text;
  try {
    text = workshopRules::checkWorkshopText(input.name, input.category);
  } catch (const WorkshopValidationException& refused) {
    return failedFuture<void>(refused);
  }
  // The continuation captures these pointers and copies rather than this or input, so it needs
  // neither the use case nor the caller's argument to stay alive. The repository and clock must
  // still outlive the pending future.
  const WorkshopRepository* repository = &m_repository;
  const Clock* clock = &m_clock;
  const QString projectId = input.projectId;
  return thenOnUiThread(
      m_repository.getByProject(projectId), [repository, clock, projectId, text](const std::vector<Workshop>& live) {
        workshopRules::requireUniqueWorkshop(live, text);
        const QDateTime now = clock->now();
        return repository->addWorkshop(Workshop{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                .projectId = projectId,
                                                .name = text.name,
                                                .category = text.category,
                                                .createdAt = now,
                                                .updatedAt = now});
      });
}

}  // namespace korvane
