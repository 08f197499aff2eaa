#pragma once

// The modal form that edits a statement's date, note and fee percentage;
// the statements list and the statement page both open it.

#include <QWidget>

#include <memory>

#include "core/widgets/form_errors.h"
#include "features/statements/domain/statement.h"

namespace korvane {

class AppDateField;
class AppNumberField;
class AppTextField;
class ModalActions;
class ProviderScope;
class StatementFormNotifier;

class StatementMetaModalForm : public QWidget, public FormErrors {
  Q_OBJECT

 public:
  StatementMetaModalForm(ProviderScope& scope, Statement statement, QWidget* parent = nullptr);
  ~StatementMetaModalForm() override;

  // Opens the form in a modal titled "تعديل تفاصيل الكشف".
  static void open(QWidget* context, ProviderScope& scope, const Statement& statement);

  AppDateField* dateField() const { return m_date; }
  AppTextField* noteField() const { return m_note; }
  AppNumberField* percentField() const { return m_percent; }
  ModalActions* actions() const { return m_actions; }

  void submit();

 protected:
  void errorsChanged() override;

 private:
  void followNotifier();

  Statement m_statement;
  std::shared_ptr<StatementFormNotifier> m_notifier;
  AppDateField* m_date = nullptr;
  AppTextField* m_note = nullptr;
  AppNumberField* m_percent = nullptr;
  ModalActions* m_actions = nullptr;
};

}  // namespace korvane
