#pragma once

// The modal form of one invoice item: what was delivered, how much, and the
// price of one unit in the invoice's currency.

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/widgets/form_errors.h"
#include "features/suppliers/domain/invoice_item.h"

namespace korvane {

class AppNumberField;
class AppTextField;
class InvoiceItemFormNotifier;
class ModalActions;
class ProviderScope;

class InvoiceItemModalForm : public QWidget, public FormErrors {
  Q_OBJECT

 public:
  // item: the one being edited; none to add one.
  InvoiceItemModalForm(ProviderScope& scope, const QString& invoiceId, std::optional<InvoiceItem> item,
                       QWidget* parent = nullptr);
  ~InvoiceItemModalForm() override;

  // Opens the form in a modal ("إضافة بند للفاتورة" or "تعديل البند").
  static void open(QWidget* context, ProviderScope& scope, const QString& invoiceId, std::optional<InvoiceItem> item);

  AppTextField* descriptionField() const { return m_description; }
  AppNumberField* quantityField() const { return m_quantity; }
  AppNumberField* priceField() const { return m_price; }
  ModalActions* actions() const { return m_actions; }

  void submit();

 protected:
  void errorsChanged() override;

 private:
  void followNotifier();

  QString m_invoiceId;
  std::optional<InvoiceItem> m_item;
  std::shared_ptr<InvoiceItemFormNotifier> m_notifier;
  AppTextField* m_description = nullptr;
  AppNumberField* m_quantity = nullptr;
  AppNumberField* m_price = nullptr;
  ModalActions* m_actions = nullptr;
};

}  // namespace korvane
