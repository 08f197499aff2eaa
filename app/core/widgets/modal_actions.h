#pragma once

// The last row of every modal form: "حفظ" (busy while saving) and "إلغاء"
// (closes the form's modal with false; stays active while saving). The save
// is registered with the shortcut registry so that Enter in a field of the
// modal presses it; while saving neither Enter nor a press starts another.

#include <QWidget>

#include <functional>

namespace korvane {

class AppButton;

class ModalActions : public QWidget {
  Q_OBJECT

 public:
  explicit ModalActions(std::function<void()> onSave, QWidget* parent = nullptr);
  ~ModalActions() override;

  void setSaving(bool saving);
  bool isSaving() const { return m_saving; }
  void setOnSave(std::function<void()> onSave) { m_onSave = std::move(onSave); }

  AppButton* saveButton() const { return m_save; }
  AppButton* cancelButton() const { return m_cancel; }

 private:
  void invokeSave();

  std::function<void()> m_onSave;
  bool m_saving = false;
  AppButton* m_save = nullptr;
  AppButton* m_cancel = nullptr;
};

}  // namespace korvane
