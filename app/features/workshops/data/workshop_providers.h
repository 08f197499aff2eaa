#pragma once

// How the screens reach workshops, contract items and workshop payments: the
// repositories and use cases (kept alive, each rebuilt with what it was made
// from), the live lists and records by project or workshop id, the local
// settlement and card figures, and the form notifiers through which every
// save and delete runs. Auto-disposed single providers are families with no
// key:
//
//   auto items = scope.get(workshopContractItemsProvider, workshopId);
//   auto settlement = scope.get(workshopSettlementProvider, workshopId);
//   auto form = scope.get(contractItemFormProvider, {});
//   form->submitSettledQuantity(item, 12.5);

#include <QFuture>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

#include "core/state/form_submit_notifier.h"
#include "core/state/provider_scope.h"
#include "core/state/recomputed_value.h"
#include "features/workshops/domain/contract_item.h"
#include "features/workshops/domain/usecases/add_contract_item_usecase.h"
#include "features/workshops/domain/usecases/add_workshop_payment_usecase.h"
#include "features/workshops/domain/usecases/add_workshop_usecase.h"
#include "features/workshops/domain/usecases/compute_settlement_usecase.h"
#include "features/workshops/domain/usecases/delete_contract_item_usecase.h"
#include "features/workshops/domain/usecases/delete_workshop_payment_usecase.h"
#include "features/workshops/domain/usecases/delete_workshop_usecase.h"
#include "features/workshops/domain/usecases/edit_contract_item_usecase.h"
#include "features/workshops/domain/usecases/edit_workshop_payment_usecase.h"
#include "features/workshops/domain/usecases/edit_workshop_usecase.h"
#include "features/workshops/domain/usecases/set_settled_quantity_usecase.h"
#include "features/workshops/domain/workshop.h"
#include "features/workshops/domain/workshop_payment.h"
#include "features/workshops/domain/workshop_payment_repository.h"
#include "features/workshops/domain/workshop_repository.h"
#include "features/workshops/domain/workshop_settlement.h"
#include "shared_providers/stream_value.h"

namespace korvane {

class WorkshopFormNotifier : public FormSubmitNotifier {
 public:
  explicit WorkshopFormNotifier(ProviderScope& scope) : m_scope(scope) {}

  QFuture<void> submitAdd(const NewWorkshop& input);
  QFuture<void> submitEdit(const Workshop& stored, const WorkshopChanges& changes);
  QFuture<void> submitDelete(const QString& workshopId);

 private:
  ProviderScope& m_scope;
};

// Shared by the contract item form, the settle-quantity form and the item
// deletes: while one saves, every form watching it shows the saving state.
class ContractItemFormNotifier : public FormSubmitNotifier {
 public:
  explicit ContractItemFormNotifier(ProviderScope& scope) : m_scope(scope) {}

  QFuture<void> submitAdd(const NewContractItem& input);
  QFuture<void> submitEdit(const ContractItem& stored, const ContractItemChanges& changes);
  QFuture<void> submitDelete(const QString& itemId);
  QFuture<void> submitSettledQuantity(const ContractItem& stored, double quantity);

 private:
  ProviderScope& m_scope;
};

class WorkshopPaymentFormNotifier : public FormSubmitNotifier {
 public:
  explicit WorkshopPaymentFormNotifier(ProviderScope& scope) : m_scope(scope) {}

  QFuture<void> submitAdd(const NewWorkshopPayment& input);
  QFuture<void> submitEdit(const WorkshopPayment& stored, const WorkshopPaymentChanges& changes);
  QFuture<void> submitDelete(const QString& paymentId);

 private:
  ProviderScope& m_scope;
};

using ProjectWorkshops = StreamValue<std::vector<Workshop>>;
using WorkshopById = StreamValue<std::optional<Workshop>>;
using WorkshopContractItems = StreamValue<std::vector<ContractItem>>;
using WorkshopPayments = StreamValue<std::vector<WorkshopPayment>>;
using WorkshopSettlementValue = StreamValue<WorkshopSettlement>;
using WorkshopCardsRevision = StreamValue<int>;
using WorkshopCardsData = RecomputedValue<WorkshopCardFigures>;

extern const Provider<WorkshopRepository> workshopRepositoryProvider;
extern const Provider<AddWorkshopUsecase> addWorkshopUsecaseProvider;
extern const Provider<EditWorkshopUsecase> editWorkshopUsecaseProvider;
extern const Provider<DeleteWorkshopUsecase> deleteWorkshopUsecaseProvider;
// Hold the contract units of metaEnumsProvider; rebuilt when the lists change.
extern const Provider<AddContractItemUsecase> addContractItemUsecaseProvider;
extern const Provider<EditContractItemUsecase> editContractItemUsecaseProvider;
extern const Provider<DeleteContractItemUsecase> deleteContractItemUsecaseProvider;
extern const Provider<SetSettledQuantityUsecase> setSettledQuantityUsecaseProvider;
extern const Provider<ComputeSettlementUsecase> computeSettlementUsecaseProvider;

extern const Provider<WorkshopPaymentRepository> workshopPaymentRepositoryProvider;
extern const Provider<AddWorkshopPaymentUsecase> addWorkshopPaymentUsecaseProvider;
extern const Provider<EditWorkshopPaymentUsecase> editWorkshopPaymentUsecaseProvider;
extern const Provider<DeleteWorkshopPaymentUsecase> deleteWorkshopPaymentUsecaseProvider;

// The project's live workshops, newest first.
extern const ProviderFamily<ProjectWorkshops, QString> projectWorkshopsProvider;
// The live workshop, or none when missing or deleted; the workshop frame is built from it.
extern const ProviderFamily<WorkshopById, QString> workshopByIdProvider;
// The workshop's live contract items, oldest first.
extern const ProviderFamily<WorkshopContractItems, QString> workshopContractItemsProvider;
// The workshop's live payments, newest date first.
extern const ProviderFamily<WorkshopPayments, QString> workshopPaymentsProvider;
// The local settlement: nothing until both the items and the payments have
// been read, then a new settlement on every change of either.
extern const ProviderFamily<WorkshopSettlementValue, QString> workshopSettlementProvider;
// The local card figures of every workshop of the project.
extern const ProviderFamily<WorkshopCardsData, QString> workshopCardsDataProvider;

extern const ProviderFamily<WorkshopFormNotifier, std::monostate> workshopFormProvider;
extern const ProviderFamily<ContractItemFormNotifier, std::monostate> contractItemFormProvider;
extern const ProviderFamily<WorkshopPaymentFormNotifier, std::monostate> workshopPaymentFormProvider;

}  // namespace korvane
