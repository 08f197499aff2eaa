/*
 * Connects the screens to stored funder payments through providers. On the read side, a project's
 * watchByProject stream feeds the live list and, through a mapping step, the total per currency.
 * On the write side, the form notifier wraps each add, edit or delete in a submit job that calls
 * its use case. The use cases and the streams all reach storage through paymentRepositoryProvider,
 * so replacing that one provider redirects both sides.
 */
#include "features/payments/presentation/funder_payment_providers.h"

#include "core/state/stream_map.h"
#include "features/payments/data/payment_repository_impl.h"
#include "shared_providers/database_providers.h"

namespace korvane {

QFuture<void> FunderPaymentFormNotifier::submitAdd(const NewFunderPayment& input) {
  // The input is captured by value, so the job does not depend on the caller's object staying
  // alive. The use case is looked up when the job runs, not before.
  return submit([this, input] { return m_scope.read(addFunderPaymentUsecaseProvider).call(input); });
}

QFuture<void> FunderPaymentFormNotifier::submitEdit(const FunderPayment& stored, const FunderPaymentChanges& changes) {
  return submit(
      [this, stored, changes] { return m_scope.read(editFunderPaymentUsecaseProvider).call(stored, changes); });
}

QFuture<void> FunderPaymentFormNotifier::submitDelete(const QString& paymentId) {
  return submit([this, paymentId] { return m_scope.read(deleteFunderPaymentUsecaseProvider).call(paymentId); });
}

const Provider<PaymentRepository> paymentRepositoryProvider{
    "paymentRepositoryProvider", [](ProviderRef& ref) -> std::unique_ptr<PaymentRepository> {
      ProviderScope& scope = ref.scope();
      // The DAOs are passed as raw pointers taken from their providers, so they have to live as
      // long as the repository.
      return std::make_unique<PaymentRepositoryImpl>(
          scope.read(databaseProvider), scope.read(paymentsDaoProvider).get(), scope.read(syncDaoProvider).get());
    }};

const Provider<AddFunderPaymentUsecase> addFunderPaymentUsecaseProvider{
    "addFunderPaymentUsecaseProvider", [](ProviderRef& ref) {
      return std::make_unique<AddFunderPaymentUsecase>(ref.scope().read(paymentRepositoryProvider));
    }};
const Provider<EditFunderPaymentUsecase> editFunderPaymentUsecaseProvider{
    "editFunderPaymentUsecaseProvider", [](ProviderRef& ref) {
      return std::make_unique<EditFunderPaymentUsecase>(ref.scope().read(paymentRepositoryProvider));
    }};
const Provider<DeleteFunderPaymentUsecase> deleteFunderPaymentUsecaseProvider{
    "deleteFunderPaymentUsecaseProvider", [](ProviderRef& ref) {
      return std::make_unique<DeleteFunderPaymentUsecase>(ref.scope().read(paymentRepositoryProvider));
    }};

const ProviderFamily<FunderPayments, QString> funderPaymentsProvider{
    "funderPaymentsProvider", [](ProviderRef& ref, const QString& projectId) {
      return std::make_unique<FunderPayments>(ref.scope().read(paymentRepositoryProvider).watchByProject(projectId));
    }};

const ProviderFamily<FunderPaymentsTotal, QString> funderPaymentsTotalProvider{
    "funderPaymentsTotalProvider", [](ProviderRef& ref, const QString& projectId) {
      // Opens a watch of its own instead of listening to funderPaymentsProvider, so the list and
      // the total are separate streams and a listener has to handle a change of either.
      return std::make_unique<FunderPaymentsTotal>(
          mapStream(ref.scope().read(paymentRepositoryProvider).watchByProject(projectId),
                    [](const std::vector<FunderPayment>& payments) {
                      std::vector<CurrencyAmount> amounts;
                      amounts.reserve(payments.size());
                      // The label decides which currency an amount joins: 100 and 50 in dollars
                      // and 2000 in pounds give 150 dollars and 2000 pounds.
                      for (const auto& p : payments) amounts.push_back({p.amount, p.currency.label()});
                      return DualAmount::sumByCurrency(amounts);
                    }));
    }};

const ProviderFamily<FunderPaymentFormNotifier, std::monostate> funderPaymentFormProvider{
    "funderPaymentFormProvider",
    [](ProviderRef& ref, const std::monostate&) { return std::make_unique<FunderPaymentFormNotifier>(ref.scope()); }};

}  // namespace korvane
