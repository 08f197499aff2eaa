#pragma once

// The modal form that adds a hand-entered line to a statement or edits one.

#include <QWidget>

#include <memory>
#include <optional>

#include "core/widgets/form_errors.h"
#include "features/statements/domain/statement.h"

namespace korvane {

class AppNumberField;
class AppTextField;
template <typename T>
class AppSelectField;
class ModalActions;
class ProviderScope;
class StatementItemFormNotifier;

class StatementItemModalForm : public QWidget, public FormErrors {
  Q_OBJECT

 public:
  // item: the one being edited; none to add one.
  StatementItemModalForm(ProviderScope& scope, QString statementId, std::optional<StatementItem> item,
                         QWidget* parent = nullptr);
  ~StatementItemModalForm() override;

  // Opens the form in a modal ("إضافة بند مصاريف" or "تعديل البند").
  static void open(QWidget* context, ProviderScope& scope, const QString& statementId,
                   const std::optional<StatementItem>& item);

  AppTextField* descriptionField() const { return m_description; }
  AppSelectField<StatementEntryType>* entryTypeField() const { return m_entryType; }
  AppNumberField* usdField() const { return m_usd; }
  AppNumberField* sypField() const { return m_syp; }
  ModalActions* actions() const { return m_actions; }

  void submit();

 protected:
  void errorsChanged() override;

 private:
  void followNotifier();

  QString m_statementId;
  std::optional<StatementItem> m_item;
  std::shared_ptr<StatementItemFormNotifier> m_notifier;
  AppTextField* m_description = nullptr;
  AppSelectField<StatementEntryType>* m_entryType = nullptr;
  AppNumberField* m_usd = nullptr;
  AppNumberField* m_syp = nullptr;
  ModalActions* m_actions = nullptr;
};

}  // namespace korvane
