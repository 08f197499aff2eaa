#pragma once

// The modal form that enters the measured quantity of one contract item.
// The save reads the live local item by its id and changes only its
// quantity, so a line shown from another copy of the item never writes
// that copy's description, unit, price or currency into the local row.

#include <QString>
#include <QWidget>

#include <memory>

#include "core/widgets/form_errors.h"
#include "features/workshops/domain/contract_item.h"

namespace korvane {

class AppNumberField;
class ContractItemFormNotifier;
class ModalActions;
class ProviderScope;

class SettleQuantityModalForm : public QWidget, public FormErrors {
  Q_OBJECT

 public:
  // item: the item of the shown line (its label and current quantity).
  SettleQuantityModalForm(ProviderScope& scope, const ContractItem& item, QWidget* parent = nullptr);
  ~SettleQuantityModalForm() override;

  // Opens the form in a modal titled "تعديل الكمية المقاسة".
  static void open(QWidget* context, ProviderScope& scope, const ContractItem& item);

  AppNumberField* quantityField() const { return m_quantity; }
  ModalActions* actions() const { return m_actions; }
  QString fieldLabel() const { return m_label; }

  void submit();

 protected:
  void errorsChanged() override;

 private:
  void followNotifier();

  ContractItem m_item;
  QString m_label;
  std::shared_ptr<ContractItemFormNotifier> m_notifier;
  AppNumberField* m_quantity = nullptr;
  ModalActions* m_actions = nullptr;
};

}  // namespace korvane
