/*
 * Checks the text on its own first, then loads the project's live suppliers, and writes only after
 * the new name and material are compared with them. Bad text therefore fails without a database
 * read.
 */
#include "features/suppliers/domain/usecases/add_supplier_usecase.h"

#include <QUuid>

#include "core/utils/future_chain.h"
#include "core/utils/futures.h"
#include "features/suppliers/domain/supplier_rules.h"
#include "features/suppliers/domain/supplier_validation_exception.h"

namespace korvane {

QFuture<void> AddSupplierUsecase::call(const NewSupplier& input) const {
  supplierRules::SupplierText text;
  try {
    text = supplierRules::checkSupplierText(input.name, input.material);
  } catch (const SupplierValidationException& refused) {
    return failedFuture<void>(refused);
  }
  // The continuation can run after call() has returned, so it captures copies and plain pointers
  // instead of this or input. The use case object may be gone by then, but the repository and the
  // clock must still exist.
  const SupplierRepository* repository = &m_repository;
  const Clock* clock = &m_clock;
  const QString projectId = input.projectId;
  return thenOnUiThread(
      m_repository.getByProject(projectId), [repository, clock, projectId, text](const std::vector<Supplier>& live) {
        // A clash throws here, so addSupplier is not reached.
        supplierRules::requireUniqueSupplier(live, text);
        const QDateTime now = clock->now();
        return repository->addSupplier(Supplier{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                .projectId = projectId,
                                                .name = text.name,
                                                .material = text.material,
                                                .createdAt = now,
                                                .updatedAt = now});
      });
}

}  // namespace korvane
