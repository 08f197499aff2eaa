#pragma once

// How the screens reach suppliers, invoices, invoice items and supplier
// payments: the repositories and use cases (kept alive), the live lists and
// records by project, supplier or invoice id, the local due and paid figures,
// and the form notifiers through which every save and delete runs.
// Auto-disposed single providers are families with no key:
//
//   auto invoices = scope.get(supplierInvoicesProvider, supplierId);
//   auto due = scope.get(supplierDueProvider, supplierId);
//   auto form = scope.get(invoiceFormProvider, {});
//   QFuture<std::optional<QString>> id = form->submitAddAndReturnId(input);

#include <QFuture>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

#include "core/state/form_submit_notifier.h"
#include "core/state/provider_scope.h"
#include "core/state/recomputed_value.h"
#include "features/projects/domain/dual_amount.h"
#include "features/suppliers/domain/invoice.h"
#include "features/suppliers/domain/invoice_item.h"
#include "features/suppliers/domain/supplier.h"
#include "features/suppliers/domain/supplier_figures.h"
#include "features/suppliers/domain/supplier_payment.h"
#include "features/suppliers/domain/supplier_payment_repository.h"
#include "features/suppliers/domain/supplier_repository.h"
#include "features/suppliers/domain/usecases/add_invoice_item_usecase.h"
#include "features/suppliers/domain/usecases/add_invoice_usecase.h"
#include "features/suppliers/domain/usecases/add_supplier_payment_usecase.h"
#include "features/suppliers/domain/usecases/add_supplier_usecase.h"
#include "features/suppliers/domain/usecases/delete_invoice_item_usecase.h"
#include "features/suppliers/domain/usecases/delete_invoice_usecase.h"
#include "features/suppliers/domain/usecases/delete_supplier_payment_usecase.h"
#include "features/suppliers/domain/usecases/delete_supplier_usecase.h"
#include "features/suppliers/domain/usecases/edit_invoice_item_usecase.h"
#include "features/suppliers/domain/usecases/edit_invoice_usecase.h"
#include "features/suppliers/domain/usecases/edit_supplier_payment_usecase.h"
#include "features/suppliers/domain/usecases/edit_supplier_usecase.h"
#include "shared_providers/stream_value.h"

namespace korvane {

class SupplierFormNotifier : public FormSubmitNotifier {
 public:
  explicit SupplierFormNotifier(ProviderScope& scope) : m_scope(scope) {}

  QFuture<void> submitAdd(const NewSupplier& input);
  QFuture<void> submitEdit(const Supplier& stored, const SupplierChanges& changes);
  QFuture<void> submitDelete(const QString& supplierId);

 private:
  ProviderScope& m_scope;
};

class InvoiceFormNotifier : public FormSubmitNotifier {
 public:
  explicit InvoiceFormNotifier(ProviderScope& scope) : m_scope(scope) {}

  // The new invoice's id once it is stored; none after a failure, whose
  // error the state holds.
  QFuture<std::optional<QString>> submitAddAndReturnId(const NewInvoice& input);
  QFuture<void> submitEdit(const Invoice& stored, const InvoiceChanges& changes);
  QFuture<void> submitDelete(const QString& invoiceId);

 private:
  ProviderScope& m_scope;
};

class InvoiceItemFormNotifier : public FormSubmitNotifier {
 public:
  explicit InvoiceItemFormNotifier(ProviderScope& scope) : m_scope(scope) {}

  QFuture<void> submitAdd(const NewInvoiceItem& input);
  QFuture<void> submitEdit(const InvoiceItem& stored, const InvoiceItemChanges& changes);
  // The invoice whose total follows is the one the item's row belongs to.
  QFuture<void> submitDelete(const QString& itemId);

 private:
  ProviderScope& m_scope;
};

class SupplierPaymentFormNotifier : public FormSubmitNotifier {
 public:
  explicit SupplierPaymentFormNotifier(ProviderScope& scope) : m_scope(scope) {}

  QFuture<void> submitAdd(const NewSupplierPayment& input);
  QFuture<void> submitEdit(const SupplierPayment& stored, const SupplierPaymentChanges& changes);
  QFuture<void> submitDelete(const QString& paymentId);

 private:
  ProviderScope& m_scope;
};

using ProjectSuppliers = StreamValue<std::vector<Supplier>>;
using SupplierById = StreamValue<std::optional<Supplier>>;
using SupplierInvoices = StreamValue<std::vector<Invoice>>;
using InvoiceById = StreamValue<std::optional<Invoice>>;
using InvoiceItems = StreamValue<std::vector<InvoiceItem>>;
using SupplierPayments = StreamValue<std::vector<SupplierPayment>>;
using SupplierAmount = StreamValue<DualAmount>;
using SupplierCardsRevision = StreamValue<int>;
using SupplierCardsData = RecomputedValue<SupplierCardFigures>;

extern const Provider<SupplierRepository> supplierRepositoryProvider;
extern const Provider<AddSupplierUsecase> addSupplierUsecaseProvider;
extern const Provider<EditSupplierUsecase> editSupplierUsecaseProvider;
extern const Provider<DeleteSupplierUsecase> deleteSupplierUsecaseProvider;
extern const Provider<AddInvoiceUsecase> addInvoiceUsecaseProvider;
extern const Provider<EditInvoiceUsecase> editInvoiceUsecaseProvider;
extern const Provider<DeleteInvoiceUsecase> deleteInvoiceUsecaseProvider;
extern const Provider<AddInvoiceItemUsecase> addInvoiceItemUsecaseProvider;
extern const Provider<EditInvoiceItemUsecase> editInvoiceItemUsecaseProvider;
extern const Provider<DeleteInvoiceItemUsecase> deleteInvoiceItemUsecaseProvider;

extern const Provider<SupplierPaymentRepository> supplierPaymentRepositoryProvider;
extern const Provider<AddSupplierPaymentUsecase> addSupplierPaymentUsecaseProvider;
extern const Provider<EditSupplierPaymentUsecase> editSupplierPaymentUsecaseProvider;
extern const Provider<DeleteSupplierPaymentUsecase> deleteSupplierPaymentUsecaseProvider;

// The project's live suppliers, newest first.
extern const ProviderFamily<ProjectSuppliers, QString> projectSuppliersProvider;
// The live supplier, or none when missing or deleted; the supplier frame is built from it.
extern const ProviderFamily<SupplierById, QString> supplierByIdProvider;
// The supplier's live invoices, latest date first.
extern const ProviderFamily<SupplierInvoices, QString> supplierInvoicesProvider;
// The invoice, also once deleted; none while no row has the id.
extern const ProviderFamily<InvoiceById, QString> invoiceByIdProvider;
// The invoice's live items, oldest first.
extern const ProviderFamily<InvoiceItems, QString> invoiceItemsProvider;
// The supplier's live payments, newest date first.
extern const ProviderFamily<SupplierPayments, QString> supplierPaymentsProvider;

// The supplier's local due (its invoice totals) and paid amount, per currency.
extern const ProviderFamily<SupplierAmount, QString> supplierDueProvider;
extern const ProviderFamily<SupplierAmount, QString> supplierPaidSoFarProvider;
// The local card figures of every supplier of the project.
extern const ProviderFamily<SupplierCardsData, QString> supplierCardsDataProvider;

extern const ProviderFamily<SupplierFormNotifier, std::monostate> supplierFormProvider;
extern const ProviderFamily<InvoiceFormNotifier, std::monostate> invoiceFormProvider;
extern const ProviderFamily<InvoiceItemFormNotifier, std::monostate> invoiceItemFormProvider;
extern const ProviderFamily<SupplierPaymentFormNotifier, std::monostate> supplierPaymentFormProvider;

}  // namespace korvane
