#pragma once

// How the screens reach funder payments: the repository and the use cases
// (kept alive), the live list and local total of a project, and the form
// notifier through which payments are added, edited and deleted. Auto-disposed
// single providers are families with no key:
//
//   auto payments = scope.get(funderPaymentsProvider, projectId);
//   auto total = scope.get(funderPaymentsTotalProvider, projectId);
//   auto form = scope.get(funderPaymentFormProvider, {});
//   form->submitDelete(paymentId);

#include <QFuture>
#include <QString>

#include <variant>
#include <vector>

#include "core/state/form_submit_notifier.h"
#include "core/state/provider_scope.h"
#include "features/payments/domain/funder_payment.h"
#include "features/payments/domain/payment_repository.h"
#include "features/payments/domain/usecases/add_funder_payment_usecase.h"
#include "features/payments/domain/usecases/delete_funder_payment_usecase.h"
#include "features/payments/domain/usecases/edit_funder_payment_usecase.h"
#include "features/projects/domain/dual_amount.h"
#include "shared_providers/stream_value.h"

namespace korvane {

class FunderPaymentFormNotifier : public FormSubmitNotifier {
 public:
  explicit FunderPaymentFormNotifier(ProviderScope& scope) : m_scope(scope) {}

  QFuture<void> submitAdd(const NewFunderPayment& input);
  QFuture<void> submitEdit(const FunderPayment& stored, const FunderPaymentChanges& changes);
  QFuture<void> submitDelete(const QString& paymentId);

 private:
  ProviderScope& m_scope;
};

using FunderPayments = StreamValue<std::vector<FunderPayment>>;
using FunderPaymentsTotal = StreamValue<DualAmount>;

extern const Provider<PaymentRepository> paymentRepositoryProvider;
extern const Provider<AddFunderPaymentUsecase> addFunderPaymentUsecaseProvider;
extern const Provider<EditFunderPaymentUsecase> editFunderPaymentUsecaseProvider;
extern const Provider<DeleteFunderPaymentUsecase> deleteFunderPaymentUsecaseProvider;

// Live payments of a project, newest date first.
extern const ProviderFamily<FunderPayments, QString> funderPaymentsProvider;
// The local total received per currency, new at every change of the list.
extern const ProviderFamily<FunderPaymentsTotal, QString> funderPaymentsTotalProvider;
extern const ProviderFamily<FunderPaymentFormNotifier, std::monostate> funderPaymentFormProvider;

}  // namespace korvane
