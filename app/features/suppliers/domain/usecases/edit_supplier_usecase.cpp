/*
 * Validates the new text at once, then compares it with the project's live suppliers before it
 * writes the changed row. The project comes from the stored supplier, so an edit cannot move it to
 * another one.
 */
#include "features/suppliers/domain/usecases/edit_supplier_usecase.h"

#include "core/utils/future_chain.h"
#include "core/utils/futures.h"
#include "core/utils/timestamps.h"
#include "features/suppliers/domain/supplier_rules.h"
#include "features/suppliers/domain/supplier_validation_exception.h"

namespace korvane {

QFuture<void> EditSupplierUsecase::call(const Supplier& stored, const SupplierChanges& changes) const {
  supplierRules::SupplierText text;
  try {
    text = supplierRules::checkSupplierText(changes.name, changes.material);
  } catch (const SupplierValidationException& refused) {
    return failedFuture<void>(refused);
  }
  // The lambda may outlive this call and this object, so it holds the stored row and text by
  // value. The repository and clock are only pointed at and must live on.
  const SupplierRepository* repository = &m_repository;
  const Clock* clock = &m_clock;
  return thenOnUiThread(m_repository.getByProject(stored.projectId),
                        [repository, clock, stored, text](const std::vector<Supplier>& live) {
                          // Passing the own id lets a supplier keep its name while only its
                          // material changes.
                          supplierRules::requireUniqueSupplier(live, text, stored.id);
                          Supplier next = stored;
                          next.name = text.name;
                          next.material = text.material;
                          next.updatedAt = nextUpdatedAt(stored.updatedAt, *clock);
                          return repository->updateSupplier(next);
                        });
}

}  // namespace korvane
