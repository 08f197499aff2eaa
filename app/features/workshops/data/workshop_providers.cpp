/*
 * Wires the workshop feature together: repositories are made from the database and its DAOs, use
 * cases from a repository, and live values from the repositories' streams. A form notifier looks
 * its use case up in the scope at each submission, and the use case then writes through the
 * repository. Repositories and use cases hold references to what they were made from, so each
 * registers with rebuildWith to be invalidated along with it; a database change thus travels
 * through the repository to its use cases. A new provider that keeps such a reference needs the
 * same registration.
 */
#include "features/workshops/data/workshop_providers.h"

#include <QPointer>

#include <stdexcept>

#include "core/state/combine_latest.h"
#include "features/meta/data/meta_providers.h"
#include "features/workshops/data/workshop_card_figures.h"
#include "features/workshops/data/workshop_payment_repository_impl.h"
#include "features/workshops/data/workshop_repository_impl.h"
#include "shared_providers/database_providers.h"

namespace korvane {

namespace {

// Makes `self` follow `dependency`: invalidating the dependency invalidates
// self too, so that nothing keeps a reference into a disposed instance.
template <typename T, typename D>
void rebuildWith(ProviderRef& ref, const Provider<T>& self, const Provider<D>& dependency) {
  // Both providers are captured by reference and recognised by address, so they must be the
  // namespace-level objects themselves. A temporary or a copy would dangle or never match the
  // address the signal carries.
  ProviderScope& scope = ref.scope();
  // One signal reports every invalidation in the scope, so the slot has to filter for its own
  // dependency. Using the scope as context object also ends the connection when the scope is
  // destroyed.
  auto connection =
      QObject::connect(&scope, &ProviderScope::invalidated, &scope, [&scope, &self, &dependency](const void* which) {
        if (which == &dependency) scope.invalidate(self);
      });
  // Each build of self connects anew, so the old connection has to go when the instance is
  // disposed. Otherwise three rebuilds would leave four connections, and one invalidation of the
  // dependency would invalidate self four times.
  ref.onDispose([connection] { QObject::disconnect(connection); });
}

// A use case made from one repository provider and rebuilt with it.
template <typename U, typename R>
std::unique_ptr<U> overRepository(ProviderRef& ref, const Provider<U>& self, const Provider<R>& repository) {
  // Self is registered as a follower of the repository whose reference the use case receives on
  // the next line; the two calls must name the same provider.
  rebuildWith(ref, self, repository);
  return std::make_unique<U>(ref.scope().read(repository));
}

// A contract item use case: the repository and the contract units of the
// current option lists; rebuilt when either changes.
template <typename U>
std::unique_ptr<U> withContractUnits(ProviderRef& ref, const Provider<U>& self) {
  // Two kinds of change matter here. The rebuildWith calls cover a replaced repository or a
  // replaced enums instance, while the changed signal below covers new option lists inside the
  // same instance, which invalidates no provider by itself.
  ProviderScope& scope = ref.scope();
  rebuildWith(ref, self, workshopRepositoryProvider);
  rebuildWith(ref, self, metaEnumsProvider);
  MetaEnums& enums = scope.read(metaEnumsProvider);
  // The units are handed over once, at construction, so a use case made while the list had five
  // units would go on checking against those five after a sixth was added. Invalidating self makes
  // the next read build one from the current state.
  auto connection =
      QObject::connect(&enums, &NotifierBase::changed, &scope, [&scope, &self] { scope.invalidate(self); });
  // Disconnecting is harmless even when the enums object was destroyed first, since Qt has then
  // already dropped the connection and the call just returns false.
  ref.onDispose([connection] { QObject::disconnect(connection); });
  return std::make_unique<U>(scope.read(workshopRepositoryProvider), enums.state().contractUnits);
}

}  // namespace

// --- form notifiers ---------------------------------------------------------

QFuture<void> WorkshopFormNotifier::submitAdd(const NewWorkshop& input) {
  // The input is copied into the action, so the form may discard its own while the save is under
  // way. The use case is read inside the action and not kept as a member, so a submission after a
  // rebuild uses the new instance. The other submit methods follow the same pattern.
  return submit([this, input] { return m_scope.read(addWorkshopUsecaseProvider).call(input); });
}

QFuture<void> WorkshopFormNotifier::submitEdit(const Workshop& stored, const WorkshopChanges& changes) {
  // Both the stored workshop and the changes are copied, which keeps the pair consistent even if
  // the live record moves on after the call.
  return submit([this, stored, changes] { return m_scope.read(editWorkshopUsecaseProvider).call(stored, changes); });
}

QFuture<void> WorkshopFormNotifier::submitDelete(const QString& workshopId) {
  return submit([this, workshopId] { return m_scope.read(deleteWorkshopUsecaseProvider).call(workshopId); });
}

QFuture<void> ContractItemFormNotifier::submitAdd(const NewContractItem& input) {
  return submit([this, input] { return m_scope.read(addContractItemUsecaseProvider).call(input); });
}

QFuture<void> ContractItemFormNotifier::submitEdit(const ContractItem& stored, const ContractItemChanges& changes) {
  // This use case comes from withContractUnits, so reading it at submission also picks up the
  // latest list of units.
  return submit(
      [this, stored, changes] { return m_scope.read(editContractItemUsecaseProvider).call(stored, changes); });
}

QFuture<void> ContractItemFormNotifier::submitDelete(const QString& itemId) {
  return submit([this, itemId] { return m_scope.read(deleteContractItemUsecaseProvider).call(itemId); });
}

QFuture<void> ContractItemFormNotifier::submitSettledQuantity(const ContractItem& stored, double quantity) {
  // Goes through its own use case instead of the general edit, and so does not depend on the
  // contract units. It still runs through this notifier's submit, sharing its state with the other
  // item actions.
  return submit(
      [this, stored, quantity] { return m_scope.read(setSettledQuantityUsecaseProvider).call(stored, quantity); });
}

QFuture<void> ContractItemFormNotifier::submitSettledQuantityOf(const QString& itemId, double quantity) {
  return submit(
      [this, itemId, quantity] { return m_scope.read(setSettledQuantityUsecaseProvider).callById(itemId, quantity); });
}

QFuture<void> WorkshopPaymentFormNotifier::submitAdd(const NewWorkshopPayment& input) {
  return submit([this, input] { return m_scope.read(addWorkshopPaymentUsecaseProvider).call(input); });
}

QFuture<void> WorkshopPaymentFormNotifier::submitEdit(const WorkshopPayment& stored,
                                                      const WorkshopPaymentChanges& changes) {
  // The payment use cases rest on the payment repository, so this path never touches the workshop
  // repository.
  return submit(
      [this, stored, changes] { return m_scope.read(editWorkshopPaymentUsecaseProvider).call(stored, changes); });
}

QFuture<void> WorkshopPaymentFormNotifier::submitDelete(const QString& paymentId) {
  return submit([this, paymentId] { return m_scope.read(deleteWorkshopPaymentUsecaseProvider).call(paymentId); });
}

// --- services ---------------------------------------------------------------

const Provider<WorkshopRepository> workshopRepositoryProvider{
    "workshopRepositoryProvider", [](ProviderRef& ref) -> std::unique_ptr<WorkshopRepository> {
      // The repository keeps plain references to three objects, hence three registrations: losing
      // any one of them would leave it with a dangling reference. The list of rebuildWith calls
      // must match the list of reads below.
      ProviderScope& scope = ref.scope();
      rebuildWith(ref, workshopRepositoryProvider, databaseProvider);
      rebuildWith(ref, workshopRepositoryProvider, workshopsDaoProvider);
      rebuildWith(ref, workshopRepositoryProvider, syncDaoProvider);
      return std::make_unique<WorkshopRepositoryImpl>(
          scope.read(databaseProvider), scope.read(workshopsDaoProvider).get(), scope.read(syncDaoProvider).get());
    }};

// The lambda names the provider it initialises. That works because the header declares it extern
// and the name is only used when the lambda runs, not while the object is being set up.
const Provider<AddWorkshopUsecase> addWorkshopUsecaseProvider{
    "addWorkshopUsecaseProvider",
    [](ProviderRef& ref) { return overRepository(ref, addWorkshopUsecaseProvider, workshopRepositoryProvider); }};
const Provider<EditWorkshopUsecase> editWorkshopUsecaseProvider{
    "editWorkshopUsecaseProvider",
    [](ProviderRef& ref) { return overRepository(ref, editWorkshopUsecaseProvider, workshopRepositoryProvider); }};
const Provider<DeleteWorkshopUsecase> deleteWorkshopUsecaseProvider{
    "deleteWorkshopUsecaseProvider",
    [](ProviderRef& ref) { return overRepository(ref, deleteWorkshopUsecaseProvider, workshopRepositoryProvider); }};
// Adding and editing an item need the contract units, unlike deleting one or setting its settled
// quantity, which take the repository alone.
const Provider<AddContractItemUsecase> addContractItemUsecaseProvider{
    "addContractItemUsecaseProvider",
    [](ProviderRef& ref) { return withContractUnits(ref, addContractItemUsecaseProvider); }};
const Provider<EditContractItemUsecase> editContractItemUsecaseProvider{
    "editContractItemUsecaseProvider",
    [](ProviderRef& ref) { return withContractUnits(ref, editContractItemUsecaseProvider); }};
const Provider<DeleteContractItemUsecase> deleteContractItemUsecaseProvider{
    "deleteContractItemUsecaseProvider", [](ProviderRef& ref) {
      return overRepository(ref, deleteContractItemUsecaseProvider, workshopRepositoryProvider);
    }};
const Provider<SetSettledQuantityUsecase> setSettledQuantityUsecaseProvider{
    "setSettledQuantityUsecaseProvider", [](ProviderRef& ref) {
      return overRepository(ref, setSettledQuantityUsecaseProvider, workshopRepositoryProvider);
    }};
// Built from nothing, so there is no dependency to follow and no rebuildWith call.
const Provider<ComputeSettlementUsecase> computeSettlementUsecaseProvider{
    "computeSettlementUsecaseProvider", [](ProviderRef&) { return std::make_unique<ComputeSettlementUsecase>(); }};

const Provider<WorkshopPaymentRepository> workshopPaymentRepositoryProvider{
    "workshopPaymentRepositoryProvider", [](ProviderRef& ref) -> std::unique_ptr<WorkshopPaymentRepository> {
      // Same shape as the workshop repository, but over the payments DAO. It shares the database
      // and the sync DAO with it, so replacing either of those invalidates both repositories.
      ProviderScope& scope = ref.scope();
      rebuildWith(ref, workshopPaymentRepositoryProvider, databaseProvider);
      rebuildWith(ref, workshopPaymentRepositoryProvider, paymentsDaoProvider);
      rebuildWith(ref, workshopPaymentRepositoryProvider, syncDaoProvider);
      return std::make_unique<WorkshopPaymentRepositoryImpl>(
          scope.read(databaseProvider), scope.read(paymentsDaoProvider).get(), scope.read(syncDaoProvider).get());
    }};

const Provider<AddWorkshopPaymentUsecase> addWorkshopPaymentUsecaseProvider{
    "addWorkshopPaymentUsecaseProvider", [](ProviderRef& ref) {
      return overRepository(ref, addWorkshopPaymentUsecaseProvider, workshopPaymentRepositoryProvider);
    }};
const Provider<EditWorkshopPaymentUsecase> editWorkshopPaymentUsecaseProvider{
    "editWorkshopPaymentUsecaseProvider", [](ProviderRef& ref) {
      return overRepository(ref, editWorkshopPaymentUsecaseProvider, workshopPaymentRepositoryProvider);
    }};
const Provider<DeleteWorkshopPaymentUsecase> deleteWorkshopPaymentUsecaseProvider{
    "deleteWorkshopPaymentUsecaseProvider", [](ProviderRef& ref) {
      return overRepository(ref, deleteWorkshopPaymentUsecaseProvider, workshopPaymentRepositoryProvider);
    }};

// --- live data --------------------------------------------------------------

const ProviderFamily<ProjectWorkshops, QString> projectWorkshopsProvider{
    "projectWorkshopsProvider", [](ProviderRef& ref, const QString& projectId) {
      // The family key is the project id, so each project gets its own stream value. The three
      // families after this one follow the same form with a workshop id as key.
      return std::make_unique<ProjectWorkshops>(ref.scope().read(workshopRepositoryProvider).watchByProject(projectId));
    }};

const ProviderFamily<WorkshopById, QString> workshopByIdProvider{
    "workshopByIdProvider", [](ProviderRef& ref, const QString& id) {
      return std::make_unique<WorkshopById>(ref.scope().read(workshopRepositoryProvider).watchById(id));
    }};

const ProviderFamily<WorkshopContractItems, QString> workshopContractItemsProvider{
    "workshopContractItemsProvider", [](ProviderRef& ref, const QString& workshopId) {
      return std::make_unique<WorkshopContractItems>(
          ref.scope().read(workshopRepositoryProvider).watchContractItems(workshopId));
    }};

const ProviderFamily<WorkshopPayments, QString> workshopPaymentsProvider{
    "workshopPaymentsProvider", [](ProviderRef& ref, const QString& workshopId) {
      return std::make_unique<WorkshopPayments>(
          ref.scope().read(workshopPaymentRepositoryProvider).watchByWorkshop(workshopId));
    }};

const ProviderFamily<WorkshopSettlementValue, QString> workshopSettlementProvider{
    "workshopSettlementProvider", [](ProviderRef& ref, const QString& workshopId) {
      ProviderScope& scope = ref.scope();
      // A copy: the computation is pure and the provider may be rebuilt meanwhile.
      const ComputeSettlementUsecase compute = scope.read(computeSettlementUsecaseProvider);
      // The items come from one repository and the payments from the other, both for the same
      // workshop id. The combining function captures its own copy of the use case, so it holds no
      // reference into the scope.
      return std::make_unique<WorkshopSettlementValue>(combineLatestStreams(
          scope.read(workshopRepositoryProvider).watchContractItems(workshopId),
          scope.read(workshopPaymentRepositoryProvider).watchByWorkshop(workshopId),
          [compute](const std::vector<ContractItem>& items, const std::vector<WorkshopPayment>& payments) {
            return compute.call(items, payments);
          }));
    }};

const ProviderFamily<WorkshopCardsData, QString> workshopCardsDataProvider{
    "workshopCardsDataProvider", [](ProviderRef& ref, const QString& projectId) {
      AppDatabase& db = ref.scope().read(databaseProvider);
      // The loader below can be called long after this build, when the database object may already
      // be destroyed. QPointer turns null in that case, where a plain reference would dangle.
      QPointer<AppDatabase> guarded(&db);
      // The revision stream serves only as a signal that something changed: the loader takes no
      // revision number and reads the figures again for the whole project.
      return std::make_unique<WorkshopCardsData>(
          std::make_shared<WorkshopCardsRevision>(watchWorkshopCardRevision(db, projectId)),
          [guarded, projectId]() -> QFuture<WorkshopCardFigures> {
            // Stops the load before the null pointer would be dereferenced on the next line.
            if (!guarded) throw std::runtime_error("the database is closed");
            return loadWorkshopCardFigures(*guarded, projectId);
          });
    }};

// --- form notifiers ---------------------------------------------------------

const ProviderFamily<WorkshopFormNotifier, std::monostate> workshopFormProvider{
    "workshopFormProvider",
    [](ProviderRef& ref, const std::monostate&) { return std::make_unique<WorkshopFormNotifier>(ref.scope()); }};
const ProviderFamily<ContractItemFormNotifier, std::monostate> contractItemFormProvider{
    "contractItemFormProvider",
    [](ProviderRef& ref, const std::monostate&) { return std::make_unique<ContractItemFormNotifier>(ref.scope()); }};
const ProviderFamily<WorkshopPaymentFormNotifier, std::monostate> workshopPaymentFormProvider{
    "workshopPaymentFormProvider",
    [](ProviderRef& ref, const std::monostate&) { return std::make_unique<WorkshopPaymentFormNotifier>(ref.scope()); }};

}  // namespace korvane
