#pragma once

// The modal form that adds a rate to a workshop's contract or edits one:
// description, unit of measure (the server's list), currency and unit price.

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/constants/app_currency.h"
#include "core/widgets/form_errors.h"
#include "features/workshops/domain/contract_item.h"

namespace korvane {

class AppNumberField;
class AppTextField;
template <typename T>
class AppSelectField;
class ContractItemFormNotifier;
class ModalActions;
class ProviderScope;

class ContractItemModalForm : public QWidget, public FormErrors {
  Q_OBJECT

 public:
  // item: the one being edited; none to add one to the workshop.
  ContractItemModalForm(ProviderScope& scope, const QString& workshopId, std::optional<ContractItem> item,
                        QWidget* parent = nullptr);
  ~ContractItemModalForm() override;

  // Opens the form in a modal ("إضافة بند جديد للعقد" or "تعديل بند العقد").
  static void open(QWidget* context, ProviderScope& scope, const QString& workshopId, std::optional<ContractItem> item);

  AppTextField* descriptionField() const { return m_description; }
  AppSelectField<QString>* unitField() const { return m_unit; }
  AppSelectField<std::optional<AppCurrency>>* currencyField() const { return m_currency; }
  AppNumberField* priceField() const { return m_price; }
  ModalActions* actions() const { return m_actions; }

  void submit();

 protected:
  void errorsChanged() override;

 private:
  void followNotifier();

  QString m_workshopId;
  std::optional<ContractItem> m_item;
  std::shared_ptr<ContractItemFormNotifier> m_notifier;
  AppTextField* m_description = nullptr;
  AppSelectField<QString>* m_unit = nullptr;
  AppSelectField<std::optional<AppCurrency>>* m_currency = nullptr;
  AppNumberField* m_price = nullptr;
  ModalActions* m_actions = nullptr;
};

}  // namespace korvane
