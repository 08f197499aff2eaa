/*
 * Wires the supplier feature together: how repositories, use cases, live values and form notifiers
 * are built from a provider scope. A save or delete goes from a notifier through submit to a use
 * case read from the scope, and from there to the repository the use case was built on. Live data
 * flows the other way, from a repository or database stream into a value object keyed by an id.
 * The providers are constants whose factories refer to one another by address and read nothing
 * until a scope runs them, so the order of their definitions does not matter.
 */
#include "features/suppliers/data/supplier_providers.h"

#include <QPointer>

#include <memory>
#include <stdexcept>

#include "features/suppliers/data/supplier_figures_queries.h"
#include "features/suppliers/data/supplier_payment_repository_impl.h"
#include "features/suppliers/data/supplier_repository_impl.h"
#include "shared_providers/database_providers.h"

namespace korvane {

namespace {

// The factory of a use case whose only member is the repository of `repository`.
template <typename U, typename R>
auto overRepository(const Provider<R>& repository) {
  // The provider is captured by reference, so it must have static lifetime, as the namespace-level
  // constants below do; a local or temporary provider would dangle. The use case type is named by
  // the caller, while the repository type is deduced.
  return [&repository](ProviderRef& ref) { return std::make_unique<U>(ref.scope().read(repository)); };
}

// The factory of a family member that watches one stream of the repository.
template <typename V, typename R, typename S>
auto watching(const Provider<R>& repository, S (R::*watch)(const QString&) const) {
  // The method pointer is copied and the provider is held by reference. The parentheses around the
  // .* expression are required, since a call binds tighter than .*. For supplierPaymentsProvider
  // with the key "s1", this calls watchBySupplier("s1") on the payment repository and wraps the
  // resulting stream in a SupplierPayments.
  return [&repository, watch](ProviderRef& ref, const QString& id) {
    return std::make_unique<V>((ref.scope().read(repository).*watch)(id));
  };
}

template <typename N>
std::unique_ptr<N> formNotifier(ProviderRef& ref, const std::monostate&) {
  // The key is ignored: all std::monostate values compare equal, so such a family has just one
  // possible key. The notifier keeps a reference to the scope, which therefore has to outlive it.
  return std::make_unique<N>(ref.scope());
}

}  // namespace

// --- form notifiers ---------------------------------------------------------

QFuture<void> SupplierFormNotifier::submitAdd(const NewSupplier& input) {
  // The input is copied into the closure, so the caller's object may go away once this returns.
  // Capturing this means the notifier must still exist when submit runs the closure. The use case
  // is looked up at that moment, not when the method is entered. The other submit methods follow
  // the same pattern.
  return submit([this, input] { return m_scope.read(addSupplierUsecaseProvider).call(input); });
}

QFuture<void> SupplierFormNotifier::submitEdit(const Supplier& stored, const SupplierChanges& changes) {
  // Both the stored supplier and the changes are copied and passed on separately; merging them is
  // left to the use case.
  return submit([this, stored, changes] { return m_scope.read(editSupplierUsecaseProvider).call(stored, changes); });
}

QFuture<void> SupplierFormNotifier::submitDelete(const QString& supplierId) {
  return submit([this, supplierId] { return m_scope.read(deleteSupplierUsecaseProvider).call(supplierId); });
}

QFuture<std::optional<QString>> InvoiceFormNotifier::submitAddAndReturnId(const NewInvoice& input) {
  // Filled on the worker when the add has committed, read after the
  // submission has finished.
  auto newId = std::make_shared<std::optional<QString>>();
  // The future from submit carries no value, so the id has to travel beside it. The shared pointer
  // keeps the slot alive for both continuations after this function has returned.
  QFuture<void> outcome = submit([this, input, newId] {
    // This continuation turns the future of an id into the future of nothing that submit expects.
    // If the add fails, Qt skips it and passes the exception on, so the slot stays empty.
    return m_scope.read(addInvoiceUsecaseProvider).call(input).then([newId](const QString& id) { *newId = id; });
  });
  // A failure gives none whichever way it arrives: if outcome carries the exception, then is
  // skipped and onFailed supplies the empty optional; if outcome finishes normally despite the
  // failed add, the slot is still empty. Callers therefore see a missing id and not an exception.
  return outcome.then([newId] { return *newId; }).onFailed([] { return std::optional<QString>(); });
}

QFuture<void> InvoiceFormNotifier::submitEdit(const Invoice& stored, const InvoiceChanges& changes) {
  return submit([this, stored, changes] { return m_scope.read(editInvoiceUsecaseProvider).call(stored, changes); });
}

QFuture<void> InvoiceFormNotifier::submitDelete(const QString& invoiceId) {
  return submit([this, invoiceId] { return m_scope.read(deleteInvoiceUsecaseProvider).call(invoiceId); });
}

QFuture<void> InvoiceItemFormNotifier::submitAdd(const NewInvoiceItem& input) {
  return submit([this, input] { return m_scope.read(addInvoiceItemUsecaseProvider).call(input); });
}

QFuture<void> InvoiceItemFormNotifier::submitEdit(const InvoiceItem& stored, const InvoiceItemChanges& changes) {
  return submit([this, stored, changes] { return m_scope.read(editInvoiceItemUsecaseProvider).call(stored, changes); });
}

QFuture<void> InvoiceItemFormNotifier::submitDelete(const QString& itemId) {
  // Only the item's id is passed, so the invoice it belongs to has to be found further down, from
  // the stored row.
  return submit([this, itemId] { return m_scope.read(deleteInvoiceItemUsecaseProvider).call(itemId); });
}

QFuture<void> SupplierPaymentFormNotifier::submitAdd(const NewSupplierPayment& input) {
  return submit([this, input] { return m_scope.read(addSupplierPaymentUsecaseProvider).call(input); });
}

QFuture<void> SupplierPaymentFormNotifier::submitEdit(const SupplierPayment& stored,
                                                      const SupplierPaymentChanges& changes) {
  return submit(
      [this, stored, changes] { return m_scope.read(editSupplierPaymentUsecaseProvider).call(stored, changes); });
}

QFuture<void> SupplierPaymentFormNotifier::submitDelete(const QString& paymentId) {
  return submit([this, paymentId] { return m_scope.read(deleteSupplierPaymentUsecaseProvider).call(paymentId); });
}

// --- services ---------------------------------------------------------------

const Provider<SupplierRepository> supplierRepositoryProvider{
    "supplierRepositoryProvider", [](ProviderRef& ref) -> std::unique_ptr<SupplierRepository> {
      // The lambda spells out its return type so that it yields a pointer to the interface; users
      // of this provider never depend on the implementation class. The DAOs are unwrapped with
      // get(), while the database is passed as read.
      ProviderScope& scope = ref.scope();
      return std::make_unique<SupplierRepositoryImpl>(
          scope.read(databaseProvider), scope.read(suppliersDaoProvider).get(), scope.read(syncDaoProvider).get());
    }};

// Suppliers, invoices and invoice items share one repository, so the nine use cases from here on
// name the same provider. Payments have their own repository further down.
const Provider<AddSupplierUsecase> addSupplierUsecaseProvider{
    "addSupplierUsecaseProvider", overRepository<AddSupplierUsecase>(supplierRepositoryProvider)};
const Provider<EditSupplierUsecase> editSupplierUsecaseProvider{
    "editSupplierUsecaseProvider", overRepository<EditSupplierUsecase>(supplierRepositoryProvider)};
const Provider<DeleteSupplierUsecase> deleteSupplierUsecaseProvider{
    "deleteSupplierUsecaseProvider", overRepository<DeleteSupplierUsecase>(supplierRepositoryProvider)};
const Provider<AddInvoiceUsecase> addInvoiceUsecaseProvider{
    "addInvoiceUsecaseProvider", overRepository<AddInvoiceUsecase>(supplierRepositoryProvider)};
const Provider<EditInvoiceUsecase> editInvoiceUsecaseProvider{
    "editInvoiceUsecaseProvider", overRepository<EditInvoiceUsecase>(supplierRepositoryProvider)};
const Provider<DeleteInvoiceUsecase> deleteInvoiceUsecaseProvider{
    "deleteInvoiceUsecaseProvider", overRepository<DeleteInvoiceUsecase>(supplierRepositoryProvider)};
const Provider<AddInvoiceItemUsecase> addInvoiceItemUsecaseProvider{
    "addInvoiceItemUsecaseProvider", overRepository<AddInvoiceItemUsecase>(supplierRepositoryProvider)};
const Provider<EditInvoiceItemUsecase> editInvoiceItemUsecaseProvider{
    "editInvoiceItemUsecaseProvider", overRepository<EditInvoiceItemUsecase>(supplierRepositoryProvider)};
const Provider<DeleteInvoiceItemUsecase> deleteInvoiceItemUsecaseProvider{
    "deleteInvoiceItemUsecaseProvider", overRepository<DeleteInvoiceItemUsecase>(supplierRepositoryProvider)};

const Provider<SupplierPaymentRepository> supplierPaymentRepositoryProvider{
    "supplierPaymentRepositoryProvider", [](ProviderRef& ref) -> std::unique_ptr<SupplierPaymentRepository> {
      // Built like the supplier repository, but over the payments DAO. The sync DAO comes from the
      // same provider, so both repositories queue their operations through it.
      ProviderScope& scope = ref.scope();
      return std::make_unique<SupplierPaymentRepositoryImpl>(
          scope.read(databaseProvider), scope.read(paymentsDaoProvider).get(), scope.read(syncDaoProvider).get());
    }};

// These three must name the payment repository: overRepository deduces its type from the argument,
// and the use case's constructor has to accept it.
const Provider<AddSupplierPaymentUsecase> addSupplierPaymentUsecaseProvider{
    "addSupplierPaymentUsecaseProvider", overRepository<AddSupplierPaymentUsecase>(supplierPaymentRepositoryProvider)};
const Provider<EditSupplierPaymentUsecase> editSupplierPaymentUsecaseProvider{
    "editSupplierPaymentUsecaseProvider",
    overRepository<EditSupplierPaymentUsecase>(supplierPaymentRepositoryProvider)};
const Provider<DeleteSupplierPaymentUsecase> deleteSupplierPaymentUsecaseProvider{
    "deleteSupplierPaymentUsecaseProvider",
    overRepository<DeleteSupplierPaymentUsecase>(supplierPaymentRepositoryProvider)};

// --- live data --------------------------------------------------------------

const ProviderFamily<ProjectSuppliers, QString> projectSuppliersProvider{
    "projectSuppliersProvider",
    watching<ProjectSuppliers>(supplierRepositoryProvider, &SupplierRepository::watchByProject)};
const ProviderFamily<SupplierById, QString> supplierByIdProvider{
    "supplierByIdProvider", watching<SupplierById>(supplierRepositoryProvider, &SupplierRepository::watchById)};
// The stream's element type must match the value type: SupplierInvoices holds a vector of Invoice,
// so watchInvoices has to stream exactly that. The by-id families hold an optional instead, which
// lets a missing record be a normal value.
const ProviderFamily<SupplierInvoices, QString> supplierInvoicesProvider{
    "supplierInvoicesProvider",
    watching<SupplierInvoices>(supplierRepositoryProvider, &SupplierRepository::watchInvoices)};
const ProviderFamily<InvoiceById, QString> invoiceByIdProvider{
    "invoiceByIdProvider", watching<InvoiceById>(supplierRepositoryProvider, &SupplierRepository::watchInvoiceById)};
const ProviderFamily<InvoiceItems, QString> invoiceItemsProvider{
    "invoiceItemsProvider", watching<InvoiceItems>(supplierRepositoryProvider, &SupplierRepository::watchInvoiceItems)};
const ProviderFamily<SupplierPayments, QString> supplierPaymentsProvider{
    "supplierPaymentsProvider",
    watching<SupplierPayments>(supplierPaymentRepositoryProvider, &SupplierPaymentRepository::watchBySupplier)};

// Due and paid bypass the repositories: their streams come from free query functions that take the
// database, so the watching helper, which needs a repository method, does not fit. They are two
// separate streams, and a screen showing both receives their updates separately.
const ProviderFamily<SupplierAmount, QString> supplierDueProvider{
    "supplierDueProvider", [](ProviderRef& ref, const QString& supplierId) {
      return std::make_unique<SupplierAmount>(watchSupplierDue(ref.scope().read(databaseProvider), supplierId));
    }};
const ProviderFamily<SupplierAmount, QString> supplierPaidSoFarProvider{
    "supplierPaidSoFarProvider", [](ProviderRef& ref, const QString& supplierId) {
      return std::make_unique<SupplierAmount>(watchSupplierPaid(ref.scope().read(databaseProvider), supplierId));
    }};

const ProviderFamily<SupplierCardsData, QString> supplierCardsDataProvider{
    "supplierCardsDataProvider", [](ProviderRef& ref, const QString& projectId) {
      AppDatabase& db = ref.scope().read(databaseProvider);
      // The loader below is kept and can be called long after this factory has returned. A
      // QPointer becomes null when its QObject is destroyed, whereas a captured reference would
      // dangle.
      QPointer<AppDatabase> guarded(&db);
      // The figures are built from two parts: a revision stream that signals a change in the
      // project, and a loader that computes the figures. The loader takes no argument, so the
      // revision number itself never enters the calculation.
      return std::make_unique<SupplierCardsData>(
          std::make_shared<SupplierCardsRevision>(watchSupplierCardRevision(db, projectId)),
          [guarded, projectId]() -> QFuture<SupplierCardFigures> {
            // Throwing here ends the reload with an error instead of dereferencing a null pointer
            // on the next line.
            if (!guarded) throw std::runtime_error("the database is closed");
            return loadSupplierCardFigures(*guarded, projectId);
          });
    }};

// --- form notifiers ---------------------------------------------------------

const ProviderFamily<SupplierFormNotifier, std::monostate> supplierFormProvider{"supplierFormProvider",
                                                                                formNotifier<SupplierFormNotifier>};
// Each kind of form has its own notifier type and its own family, so the state of an invoice
// submission is kept apart from that of a supplier, item or payment form.
const ProviderFamily<InvoiceFormNotifier, std::monostate> invoiceFormProvider{"invoiceFormProvider",
                                                                              formNotifier<InvoiceFormNotifier>};
const ProviderFamily<InvoiceItemFormNotifier, std::monostate> invoiceItemFormProvider{
    "invoiceItemFormProvider", formNotifier<InvoiceItemFormNotifier>};
const ProviderFamily<SupplierPaymentFormNotifier, std::monostate> supplierPaymentFormProvider{
    "supplierPaymentFormProvider", formNotifier<SupplierPaymentFormNotifier>};

}  // namespace korvane
