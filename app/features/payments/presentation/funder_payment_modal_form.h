#pragma once

// The form of the modal with which the funder payments page records or edits
// a payment: date, currency, amount and an optional note. All fields are
// disabled while a save runs.

#include <QWidget>

#include <memory>
#include <optional>

#include "core/constants/app_currency.h"
#include "core/widgets/form_errors.h"
#include "features/payments/domain/funder_payment.h"

namespace korvane {

class AppDateField;
class AppField;
class AppNumberField;
template <typename T>
class AppSelectField;
class AppTextField;
class FunderPaymentFormNotifier;
class ModalActions;
class ProviderScope;

class FunderPaymentModalForm : public QWidget, public FormErrors {
  Q_OBJECT

 public:
  // payment: the one being edited; none to record a new one.
  FunderPaymentModalForm(ProviderScope& scope, const QString& projectId, std::optional<FunderPayment> payment,
                         QWidget* parent = nullptr);
  ~FunderPaymentModalForm() override;

  // Opens the form in a modal ("تسجيل دفعة ممول" or "تعديل الدفعة").
  static void open(QWidget* context, ProviderScope& scope, const QString& projectId,
                   std::optional<FunderPayment> payment);

  AppDateField* dateField() const { return m_date; }
  AppSelectField<std::optional<AppCurrency>>* currencyField() const { return m_currency; }
  AppNumberField* amountField() const { return m_amount; }
  AppTextField* noteField() const { return m_note; }
  ModalActions* actions() const { return m_actions; }

  void submit();

 protected:
  void errorsChanged() override;

 private:
  void followNotifier();
  void chooseCurrency(const std::optional<AppCurrency>& currency);

  QString m_projectId;
  std::optional<FunderPayment> m_payment;
  std::shared_ptr<FunderPaymentFormNotifier> m_notifier;
  AppDateField* m_date = nullptr;
  AppSelectField<std::optional<AppCurrency>>* m_currency = nullptr;
  AppNumberField* m_amount = nullptr;
  AppTextField* m_note = nullptr;
  ModalActions* m_actions = nullptr;
};

}  // namespace korvane
