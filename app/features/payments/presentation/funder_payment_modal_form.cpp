/*
 * Shows one form for both recording and correcting a funder payment; whether a stored payment was
 * given decides the starting values and which notifier call is made. Submitting validates the
 * fields, reads their values and hands the resulting future to runModalSave. The notifier's
 * loading state drives the form: while it is loading, the fields are disabled, the actions show
 * saving and a further submit is ignored. Currency changes go through chooseCurrency, which keeps
 * the amount's suffix in step.
 */
#include "features/payments/presentation/funder_payment_modal_form.h"

#include <QVBoxLayout>

#include "core/network/api_error_handler.h"
#include "core/services/modal_form_save.h"
#include "core/utils/date_format.h"
#include "core/utils/validators.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/modal_actions.h"
#include "features/payments/presentation/funder_payment_providers.h"

namespace korvane {

namespace {
// These keys tie an error to its field, so validate, errorOf and clearError must use the same one.
// The note has no key because it is optional and not validated.
const QString kDate = QStringLiteral("date");
const QString kCurrency = QStringLiteral("currency");
const QString kAmount = QStringLiteral("amount");

QString currencyOption(const std::optional<AppCurrency>& currency) {
  // The empty option is the placeholder shown until a currency is picked.
  if (!currency) return QStringLiteral("— اختر عملة —");
  return currency->symbol() + u' ' + currency->label();
}
}  // namespace

FunderPaymentModalForm::FunderPaymentModalForm(ProviderScope& scope, const QString& projectId,
                                               std::optional<FunderPayment> payment, QWidget* parent)
    : QWidget(parent),
      m_projectId(projectId),
      m_payment(std::move(payment)),
      m_notifier(scope.get(funderPaymentFormProvider, {})) {
  setObjectName(QStringLiteral("FunderPaymentModalForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_date = new AppDateField;
  m_date->setObjectName(QStringLiteral("dateField"));
  m_date->setText(m_payment ? formatDate(m_payment->date) : today());
  m_date->setOnChanged(onFieldChanged(kDate));

  // A new payment starts without a currency, which makes the user choose one instead of accepting
  // a default unnoticed.
  const std::optional<AppCurrency> currency =
      m_payment ? std::optional<AppCurrency>(m_payment->currency) : std::nullopt;
  m_currency = new AppSelectField<std::optional<AppCurrency>>(
      currency, {std::nullopt, AppCurrency::usd, AppCurrency::syp}, currencyOption);
  m_currency->setObjectName(QStringLiteral("currencyField"));
  m_currency->setOnChanged([this](const std::optional<AppCurrency>& chosen) { chooseCurrency(chosen); });

  m_amount = new AppNumberField;
  m_amount->setObjectName(QStringLiteral("amountField"));
  if (m_payment) m_amount->setInitialValue(m_payment->amount);
  m_amount->setOnChanged(onFieldChanged(kAmount));

  m_note = new AppTextField;
  m_note->setObjectName(QStringLiteral("noteField"));
  m_note->setText(m_payment ? m_payment->note.value_or(QString()) : QString());

  column->addWidget(new AppField(QStringLiteral("التاريخ"), m_date));
  column->addWidget(new AppField(QStringLiteral("العملة"), m_currency));
  column->addWidget(new AppField(QStringLiteral("المبلغ"), m_amount));
  column->addWidget(new AppField(QStringLiteral("ملاحظة (اختياري)"), m_note));
  m_actions = new ModalActions([this] { submit(); });
  column->addWidget(m_actions);

  // Sets the suffix for the starting currency. It has to come after the amount field is created,
  // because chooseCurrency writes to it.
  chooseCurrency(currency);
  connect(m_notifier.get(), &NotifierBase::changed, this, [this] { followNotifier(); });
  // The signal reports later changes only, so the state at opening is applied by hand.
  followNotifier();
}

FunderPaymentModalForm::~FunderPaymentModalForm() = default;

void FunderPaymentModalForm::open(QWidget* context, ProviderScope& scope, const QString& projectId,
                                  std::optional<FunderPayment> payment) {
  const QString title = payment ? QStringLiteral("تعديل الدفعة") : QStringLiteral("تسجيل دفعة ممول");
  // The project id and payment are copied into the builder, but the scope is held by reference and
  // must still exist when the form is built.
  AppModal::open(context, title, [&scope, projectId, payment](QWidget* parent) {
    return new FunderPaymentModalForm(scope, projectId, payment, parent);
  });
}

void FunderPaymentModalForm::chooseCurrency(const std::optional<AppCurrency>& currency) {
  // submit() reads the currency back from this field, so the choice has to be stored here and not
  // only shown in the suffix. With no currency the suffix is emptied.
  m_currency->setValue(currency);
  m_amount->setSuffixText(currency ? currency->symbol() : QString());
  clearError(kCurrency);
}

void FunderPaymentModalForm::followNotifier() {
  const bool busy = m_notifier->state().isLoading();
  for (QWidget* field : std::initializer_list<QWidget*>{m_date, m_currency, m_amount, m_note}) {
    field->setEnabled(!busy);
  }
  m_actions->setSaving(busy);
}

void FunderPaymentModalForm::errorsChanged() {
  m_date->setErrorText(errorOf(kDate));
  m_currency->setErrorText(errorOf(kCurrency));
  m_amount->setErrorText(errorOf(kAmount));
}

void FunderPaymentModalForm::submit() {
  // Keeps a second submit during a running save from recording the payment twice.
  if (m_notifier->state().isLoading()) return;
  const std::optional<AppCurrency> currency = m_currency->value();
  const bool valid = validate({
      {kDate, requiredField(m_date->text())},
      {kCurrency, currency ? std::nullopt : std::optional<QString>(QStringLiteral("اختر العملة"))},
      {kAmount, positiveNumber(m_amount->text())},
  });
  // Past this point a currency is known to be chosen, which is what permits the plain *currency
  // below.
  if (!valid) return;

  // The fallback of 0 is an amount that requirePositiveAmount refuses, so an unreadable number
  // cannot pass as a real payment.
  const double amount = m_amount->value().value_or(0);
  const QDateTime date = parseDate(m_date->text()).value_or(QDateTime::currentDateTime());
  const QString note = m_note->text().trimmed();
  QFuture<void> work;
  if (m_payment) {
    // The payment the form was opened with goes along whole, since the edit takes its id, project
    // and previous update time from it.
    work = m_notifier->submitEdit(*m_payment, {.amount = amount, .currency = *currency, .date = date, .note = note});
  } else {
    work = m_notifier->submitAdd(
        {.amount = amount, .currency = *currency, .date = date, .note = note, .projectId = m_projectId});
  }
  runModalSave(this, m_actions, work, [](std::exception_ptr error) { return ApiErrorHandler::formatError(error); });
}

}  // namespace korvane
