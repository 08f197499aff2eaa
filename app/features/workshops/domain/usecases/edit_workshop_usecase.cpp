/*
 * Checks the new text before any read, then reads the project's live workshops, tests the new name
 * and category against them and writes a changed copy of the stored workshop.
 */
#include "features/workshops/domain/usecases/edit_workshop_usecase.h"

#include "core/utils/future_chain.h"
#include "core/utils/futures.h"
#include "core/utils/timestamps.h"
#include "features/workshops/domain/workshop_rules.h"
#include "features/workshops/domain/workshop_validation_exception.h"

namespace korvane {

QFuture<void> EditWorkshopUsecase::call(const Workshop& stored, const WorkshopChanges& changes) const {
  workshopRules::WorkshopText text;
  try {
    text = workshopRules::checkWorkshopText(changes.name, changes.category);
  } catch (const WorkshopValidationException& refused) {
    return failedFuture<void>(refused);
  }
  // The continuation runs after call() has returned, so it copies the workshop and text and holds
  // pointers to the repository and clock, not to this use case; those two must outlive the read.
  const WorkshopRepository* repository = &m_repository;
  const Clock* clock = &m_clock;
  return thenOnUiThread(m_repository.getByProject(stored.projectId),
                        [repository, clock, stored, text](const std::vector<Workshop>& live) {
                          // Passing the workshop's own id lets an edit keep its name and category.
                          workshopRules::requireUniqueWorkshop(live, text, stored.id);
                          Workshop next = stored;
                          next.name = text.name;
                          next.category = text.category;
                          next.updatedAt = nextUpdatedAt(stored.updatedAt, *clock);
                          return repository->updateWorkshop(next);
                        });
}

}  // namespace korvane
