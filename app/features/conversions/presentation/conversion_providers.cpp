/*
 * Connects the screens to the conversion use cases and the repository. The notifier's three
 * methods wrap a use case call in submit(), looking the use case up in the scope when the call
 * runs. The use case providers all read the same repository provider, which is assembled from the
 * database and two DAOs. Lists take a separate path: conversionsProvider wraps the repository's
 * stream for one project.
 */
#include "features/conversions/presentation/conversion_providers.h"

#include "features/conversions/data/conversion_repository_impl.h"
#include "shared_providers/database_providers.h"

namespace korvane {

// The input is captured by value, so the wrapped call does not depend on the caller's object
// staying alive.
QFuture<void> ConversionFormNotifier::submitAdd(const NewConversion& input) {
  return submit([this, input] { return m_scope.read(addConversionUsecaseProvider).call(input); });
}

QFuture<void> ConversionFormNotifier::submitEdit(const Conversion& stored, const ConversionChanges& changes) {
  return submit([this, stored, changes] { return m_scope.read(editConversionUsecaseProvider).call(stored, changes); });
}

QFuture<void> ConversionFormNotifier::submitDelete(const QString& conversionId) {
  return submit([this, conversionId] { return m_scope.read(deleteConversionUsecaseProvider).call(conversionId); });
}

// The explicit return type converts the implementation's pointer to the interface, which is the
// type the provider is declared with.
const Provider<ConversionRepository> conversionRepositoryProvider{
    "conversionRepositoryProvider", [](ProviderRef& ref) -> std::unique_ptr<ConversionRepository> {
      ProviderScope& scope = ref.scope();
      return std::make_unique<ConversionRepositoryImpl>(
          scope.read(databaseProvider), scope.read(conversionsDaoProvider).get(), scope.read(syncDaoProvider).get());
    }};

// The use case stores a reference to the repository, so the repository must outlive it; the same
// holds for the edit and delete use cases.
const Provider<AddConversionUsecase> addConversionUsecaseProvider{
    "addConversionUsecaseProvider", [](ProviderRef& ref) {
      return std::make_unique<AddConversionUsecase>(ref.scope().read(conversionRepositoryProvider));
    }};
const Provider<EditConversionUsecase> editConversionUsecaseProvider{
    "editConversionUsecaseProvider", [](ProviderRef& ref) {
      return std::make_unique<EditConversionUsecase>(ref.scope().read(conversionRepositoryProvider));
    }};
const Provider<DeleteConversionUsecase> deleteConversionUsecaseProvider{
    "deleteConversionUsecaseProvider", [](ProviderRef& ref) {
      return std::make_unique<DeleteConversionUsecase>(ref.scope().read(conversionRepositoryProvider));
    }};

// The project id is the family's key and selects the stream that the list follows.
const ProviderFamily<Conversions, QString> conversionsProvider{
    "conversionsProvider", [](ProviderRef& ref, const QString& projectId) {
      return std::make_unique<Conversions>(ref.scope().read(conversionRepositoryProvider).watchByProject(projectId));
    }};

const ProviderFamily<ConversionFormNotifier, std::monostate> conversionFormProvider{
    "conversionFormProvider",
    [](ProviderRef& ref, const std::monostate&) { return std::make_unique<ConversionFormNotifier>(ref.scope()); }};

}  // namespace korvane
