#pragma once

// The one form through which workshop payments are added and edited: from a
// workshop's payments and settlement tabs and from the project's
// all-payments page. It lists the project's live workshops; a project
// without any shows only a hint, so no payment can be added.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/constants/app_currency.h"
#include "core/widgets/form_errors.h"
#include "features/workshops/data/workshop_providers.h"

class QLabel;
class QVBoxLayout;

namespace korvane {

class AppDateField;
class AppNumberField;
class AppTextField;
template <typename T>
class AppSelectField;
class ModalActions;
class ProviderScope;

class WorkshopPaymentModalForm : public QWidget, public FormErrors {
  Q_OBJECT

 public:
  // workshopId: the workshop to preselect (none: the newest one); payment:
  // the one being edited (none to add one).
  WorkshopPaymentModalForm(ProviderScope& scope, const QString& projectId, std::optional<QString> workshopId,
                           std::optional<WorkshopPayment> payment, QWidget* parent = nullptr);
  ~WorkshopPaymentModalForm() override;

  // Opens the form in a modal ("تسجيل دفعة لورشة" or "تعديل دفعة الورشة").
  static void open(QWidget* context, ProviderScope& scope, const QString& projectId, std::optional<QString> workshopId,
                   std::optional<WorkshopPayment> payment);

  bool isEditMode() const { return m_payment.has_value(); }
  // Null until the project's workshops are read, and while it has none.
  AppSelectField<QString>* workshopField() const { return m_workshop; }
  AppDateField* dateField() const { return m_date; }
  AppSelectField<std::optional<AppCurrency>>* currencyField() const { return m_currency; }
  AppNumberField* amountField() const { return m_amount; }
  AppTextField* noteField() const { return m_note; }
  ModalActions* actions() const { return m_actions; }
  // The hint shown for a project without workshops, else null.
  QLabel* noWorkshopsHint() const { return m_hint; }
  std::optional<QString> chosenWorkshopId() const { return m_chosenWorkshop; }

  void submit();

 protected:
  void errorsChanged() override;

 private:
  void followWorkshops();
  void buildFields(const std::vector<Workshop>& workshops);
  void followNotifier();

  QString m_projectId;
  std::optional<WorkshopPayment> m_payment;
  std::optional<QString> m_chosenWorkshop;
  std::shared_ptr<ProjectWorkshops> m_workshops;
  std::shared_ptr<WorkshopPaymentFormNotifier> m_notifier;
  QVBoxLayout* m_column = nullptr;
  QPointer<QWidget> m_placeholder;
  QLabel* m_hint = nullptr;
  AppSelectField<QString>* m_workshop = nullptr;
  AppDateField* m_date = nullptr;
  AppSelectField<std::optional<AppCurrency>>* m_currency = nullptr;
  AppNumberField* m_amount = nullptr;
  AppTextField* m_note = nullptr;
  ModalActions* m_actions = nullptr;
  std::vector<Workshop> m_workshopList;
};

}  // namespace korvane
