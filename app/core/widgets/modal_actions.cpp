/*
 * Builds the save and cancel buttons of a modal form and ties the save to the shortcut registry.
 * The button and the shortcut both go through invokeSave(), so the busy check covers either way
 * in.
 */
#include "core/widgets/modal_actions.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/widgets/app_button.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/app_shortcut_registry.h"

namespace korvane {

ModalActions::ModalActions(std::function<void()> onSave, QWidget* parent)
    : QWidget(parent), m_onSave(std::move(onSave)) {
  setObjectName(QStringLiteral("modalActions"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 24, 0, 0);
  outer->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  outer->addLayout(row);

  m_save = new AppButton(
      QStringLiteral("حفظ"), [this] { invokeSave(); }, AppButtonVariant::primary, AppButtonSize::normal, this);
  m_save->setObjectName(QStringLiteral("saveButton"));
  m_save->setFullWidth(true);
  m_cancel = new AppButton(
      QStringLiteral("إلغاء"), [this] { AppModal::close(this, false); }, AppButtonVariant::secondary,
      AppButtonSize::normal, this);
  m_cancel->setObjectName(QStringLiteral("cancelButton"));
  m_cancel->setFullWidth(true);
  // First in the row: the right-hand half in the right-to-left layout.
  row->addWidget(m_save, 1);
  row->addWidget(m_cancel, 1);

  // The registered callback captures this; the destructor must unregister it, or the registry
  // would keep a call into a deleted row.
  AppShortcutRegistry::registerModalSave(this, [this] { invokeSave(); });
}

ModalActions::~ModalActions() { AppShortcutRegistry::unregisterModalSave(this); }

void ModalActions::setSaving(bool saving) {
  m_saving = saving;
  m_save->setLoading(saving);
}

void ModalActions::invokeSave() {
  if (m_saving || !m_onSave) return;
  // Calling through a copy keeps the callable alive while it runs, even if the save destroys this
  // row or replaces m_onSave.
  const auto save = m_onSave;  // the save may close the modal
  save();
}

}  // namespace korvane
