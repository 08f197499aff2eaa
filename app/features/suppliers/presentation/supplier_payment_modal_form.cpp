/*
 * Shows a form for one payment and sends it to the payment notifier as an add or an edit. Until
 * the fields exist, the supplier list decides what is on screen: rebuild() shows nothing on an
 * error, an empty block while loading, a hint for an empty list, and otherwise calls
 * buildFields(), after which the fields stay for the life of the form. The notifier's loading
 * state locks the fields through followNotifier(). submit() validates first, then hands the
 * running save to runModalSave().
 */
#include "features/suppliers/presentation/supplier_payment_modal_form.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/network/api_error_handler.h"
#include "core/services/modal_form_save.h"
#include "core/utils/date_format.h"
#include "core/utils/validators.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/discard_widget.h"
#include "core/widgets/modal_actions.h"
#include "features/suppliers/presentation/supplier_page_parts.h"

namespace korvane {

namespace {
// Keys that tie a field to its error: validate() is given errors under them, and clearError() and
// errorOf() use the same text to find them.
const QString kDate = QStringLiteral("date");
const QString kCurrency = QStringLiteral("currency");
const QString kAmount = QStringLiteral("amount");

QString paymentCurrencyLabel(const std::optional<AppCurrency>& c) {
  if (!c) return QStringLiteral("— اختر عملة —");
  return c->symbol() + QLatin1Char(' ') + c->label();
}
}  // namespace

SupplierPaymentModalForm::SupplierPaymentModalForm(ProviderScope& scope, const QString& projectId,
                                                   std::optional<QString> supplierId,
                                                   std::optional<SupplierPayment> payment, QWidget* parent)
    : QWidget(parent),
      m_projectId(projectId),
      m_payment(std::move(payment)),
      m_notifier(scope.get(supplierPaymentFormProvider, {})),
      m_suppliers(scope.get(projectSuppliersProvider, projectId)) {
  setObjectName(QStringLiteral("SupplierPaymentModalForm"));
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(0);
  // Reads m_payment because the payment parameter was moved from in the initializer list. The
  // payment's own supplier wins over supplierId: editing a payment of supplier B with A passed in
  // still chooses B.
  m_chosenSupplier = m_payment ? std::optional<QString>(m_payment->supplierId) : supplierId;
  m_dateText = m_payment ? formatDate(m_payment->date) : today();
  m_noteText = m_payment ? m_payment->note.value_or(QString()) : QString();
  if (m_payment) m_currencyValue = m_payment->currency;

  connect(m_suppliers.get(), &NotifierBase::changed, this, [this] { rebuild(); });
  connect(m_notifier.get(), &NotifierBase::changed, this, [this] { followNotifier(); });
  rebuild();
}

SupplierPaymentModalForm::~SupplierPaymentModalForm() = default;

void SupplierPaymentModalForm::open(QWidget* context, ProviderScope& scope, const QString& projectId,
                                    std::optional<QString> supplierId, std::optional<SupplierPayment> payment) {
  const QString title = payment ? QStringLiteral("تعديل دفعة المورد") : QStringLiteral("تسجيل دفعة لمورد");
  // The scope is captured by reference and the rest by value, so the scope must still exist when
  // AppModal runs this builder.
  AppModal::open(context, title, [&scope, projectId, supplierId, payment](QWidget* parent) {
    return new SupplierPaymentModalForm(scope, projectId, supplierId, payment, parent);
  });
}

void SupplierPaymentModalForm::clearContent() {
  // m_hint, when set, is the same widget as m_content, so one discard covers both. Clearing the
  // pointers keeps noSupplierHint() from returning a discarded label.
  if (m_content) discardWidget(m_content);
  m_content = nullptr;
  m_hint = nullptr;
}

void SupplierPaymentModalForm::rebuild() {
  const AsyncValue<std::vector<Supplier>>& state = m_suppliers->state();
  // Fields that exist are not built again, which would lose typed text. A reload only swaps the
  // choices: if supplier B leaves a list of A and B, the items become A alone and m_chosenSupplier
  // stays as it was.
  if (m_fieldsBuilt) {
    if (state.hasValue()) {
      std::vector<QString> ids;
      for (const Supplier& s : *state.value()) ids.push_back(s.id);
      m_supplierField->setItems(ids);
    }
    return;
  }
  clearContent();
  if (state.hasError()) return;
  if (!state.hasValue()) {
    m_content = new QWidget;
    m_content->setFixedHeight(120);
    m_column->addWidget(m_content);
    return;
  }
  if (state.value()->empty()) {
    m_hint = mutedLine(QStringLiteral("أضف مورد أولاً من صفحة \"التوريدات\""), 14);
    m_hint->setObjectName(QStringLiteral("noSupplierHint"));
    m_content = m_hint;
    m_column->addWidget(m_content);
    return;
  }
  buildFields(*state.value());
}

void SupplierPaymentModalForm::buildFields(const std::vector<Supplier>& suppliers) {
  m_fieldsBuilt = true;
  m_content = new QWidget;
  auto* column = new QVBoxLayout(m_content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The caller has ruled out an empty list, which front() needs. With no preselected supplier the
  // first one is chosen, so an add has a supplier even if the user never touches this field.
  if (!m_chosenSupplier) m_chosenSupplier = suppliers.front().id;
  std::vector<QString> ids;
  for (const Supplier& s : suppliers) ids.push_back(s.id);
  // The label function shares ownership of the list and searches it at each call, so it gives the
  // names as they are then, not as they were when the form was built.
  auto names = m_suppliers;
  m_supplierField = new AppSelectField<QString>(*m_chosenSupplier, ids, [names](const QString& id) {
    if (const auto& list = names->state().value()) {
      for (const Supplier& s : *list) {
        if (s.id == id) return s.name;
      }
    }
    // No longer among the project's live suppliers.
    return QStringLiteral("—");
  });
  m_supplierField->setObjectName(QStringLiteral("paymentSupplierField"));
  m_supplierField->setOnChanged([this](const QString& id) {
    m_chosenSupplier = id;
    m_supplierField->setValue(id);
  });

  m_date = new AppDateField;
  m_date->setObjectName(QStringLiteral("paymentDateField"));
  // Filled before its handler is attached, so the prefill cannot count as an edit by the user.
  m_date->setText(m_dateText);
  m_date->setOnChanged(onFieldChanged(kDate));

  m_currency = new AppSelectField<std::optional<AppCurrency>>(
      m_currencyValue, {std::nullopt, AppCurrency::usd, AppCurrency::syp}, &paymentCurrencyLabel);
  m_currency->setObjectName(QStringLiteral("paymentCurrencyField"));
  m_currency->setOnChanged([this](const std::optional<AppCurrency>& c) {
    // Picking the empty entry again changes nothing.
    if (!c) return;
    clearError(kCurrency);
    m_currencyValue = c;
    m_currency->setValue(c);
    // m_amount is created further down; that works because the lambda reads the member when a
    // currency is picked.
    m_amount->setSuffixText(c->symbol());
  });

  m_amount = new AppNumberField;
  m_amount->setObjectName(QStringLiteral("paymentAmountField"));
  // An edit shows the stored amount rounded for reading; left untouched, it
  // saves as stored.
  if (m_payment) m_amount->setInitialValue(m_payment->amount);
  if (m_currencyValue) m_amount->setSuffixText(m_currencyValue->symbol());
  m_amount->setOnChanged(onFieldChanged(kAmount));

  m_note = new AppTextField;
  m_note->setObjectName(QStringLiteral("paymentNoteField"));
  m_note->setText(m_noteText);

  column->addWidget(new AppField(QStringLiteral("المورد"), m_supplierField));
  column->addWidget(new AppField(QStringLiteral("التاريخ"), m_date));
  column->addWidget(new AppField(QStringLiteral("العملة"), m_currency));
  column->addWidget(new AppField(QStringLiteral("المبلغ"), m_amount));
  column->addWidget(new AppField(QStringLiteral("ملاحظة (اختياري)"), m_note));
  m_actions = new ModalActions([this] { submit(); });
  column->addWidget(m_actions);
  m_column->addWidget(m_content);
  // followNotifier() ignores changes until the fields exist, so a save already under way is
  // applied to them here.
  followNotifier();
}

void SupplierPaymentModalForm::followNotifier() {
  if (!m_fieldsBuilt) return;
  const bool busy = m_notifier->state().isLoading();
  m_supplierField->setEnabled(!busy && !m_payment);
  m_date->setEnabled(!busy);
  m_currency->setEnabled(!busy);
  m_amount->setEnabled(!busy);
  m_note->setEnabled(!busy);
  m_actions->setSaving(busy);
}

void SupplierPaymentModalForm::errorsChanged() {
  if (!m_fieldsBuilt) return;
  m_date->setErrorText(errorOf(kDate));
  m_currency->setErrorText(errorOf(kCurrency));
  m_amount->setErrorText(errorOf(kAmount));
}

void SupplierPaymentModalForm::submit() {
  if (!m_fieldsBuilt || m_notifier->state().isLoading()) return;
  // validate() must pass before the code below: it is what guarantees that m_currencyValue holds a
  // currency when it is dereferenced.
  if (!validate({{kDate, requiredField(m_date->text())},
                 {kCurrency, m_currencyValue ? std::nullopt : std::optional<QString>(QStringLiteral("اختر العملة"))},
                 {kAmount, positiveNumber(m_amount->text())}}))
    return;
  const double amount = m_amount->value().value_or(0);
  const QDateTime date = parseDate(m_date->text()).value_or(QDateTime::currentDateTime());
  // A note of spaces only is sent as no note; " cash " becomes "cash".
  const QString noteText = m_note->text().trimmed();
  const std::optional<QString> note = noteText.isEmpty() ? std::nullopt : std::optional<QString>(noteText);
  QFuture<void> work;
  // An edit passes the original payment with four new values; only an add sends the project and
  // supplier ids.
  if (m_payment) {
    work = m_notifier->submitEdit(*m_payment,
                                  {.amount = amount, .currency = *m_currencyValue, .date = date, .note = note});
  } else {
    work = m_notifier->submitAdd({.amount = amount,
                                  .currency = *m_currencyValue,
                                  .date = date,
                                  .note = note,
                                  .projectId = m_projectId,
                                  .supplierId = m_chosenSupplier.value_or(QString())});
  }
  runModalSave(this, m_actions, work, [](std::exception_ptr error) { return ApiErrorHandler::formatError(error); });
}

}  // namespace korvane
