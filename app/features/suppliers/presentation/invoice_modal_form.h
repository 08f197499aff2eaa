#pragma once

// The modal form that adds an invoice to a supplier or edits its date,
// description and currency. Its items are added on the invoice's own page,
// where an add leads (through `onAdded`).

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "core/constants/app_currency.h"
#include "core/widgets/form_errors.h"
#include "features/suppliers/domain/invoice.h"

namespace korvane {

class AppDateField;
class AppTextField;
template <typename T>
class AppSelectField;
class InvoiceFormNotifier;
class ModalActions;
class ProviderScope;

using CurrencyChoice = std::optional<AppCurrency>;

class InvoiceModalForm : public QWidget, public FormErrors {
  Q_OBJECT

 public:
  using Added = std::function<void(const QString& invoiceId)>;

  InvoiceModalForm(ProviderScope& scope, const QString& supplierId, const QString& projectId,
                   std::optional<Invoice> invoice, Added onAdded = {}, QWidget* parent = nullptr);
  ~InvoiceModalForm() override;

  // Opens the form in a modal ("إضافة فاتورة جديدة" or "تعديل معلومات الفاتورة").
  static void open(QWidget* context, ProviderScope& scope, const QString& supplierId, const QString& projectId,
                   std::optional<Invoice> invoice, Added onAdded = {});

  AppDateField* dateField() const { return m_date; }
  AppTextField* descriptionField() const { return m_description; }
  AppSelectField<CurrencyChoice>* currencyField() const { return m_currency; }
  ModalActions* actions() const { return m_actions; }

  void submit();

 protected:
  void errorsChanged() override;

 private:
  void followNotifier();

  QString m_supplierId;
  QString m_projectId;
  std::optional<Invoice> m_invoice;
  Added m_onAdded;
  std::shared_ptr<InvoiceFormNotifier> m_notifier;
  AppDateField* m_date = nullptr;
  AppTextField* m_description = nullptr;
  AppSelectField<CurrencyChoice>* m_currency = nullptr;
  ModalActions* m_actions = nullptr;
};

}  // namespace korvane
