#pragma once

// The one way the application asks the user to confirm an action: a small
// dialog inside the window with a title, the question and the buttons
// "نعم، متأكد" and "إلغاء". It completes with true only when the user
// confirmed; "إلغاء", a tap outside and Esc give false. It opens with the
// focus, and its mark, on "إلغاء": the questions delete or sign out, and
// Enter (which presses the focused button) alone must never do that.
//
//   whenFinished(this, ConfirmDialogService::confirm(this, "حذف هذه الدفعة؟"),
//                [this](QFuture<bool> answer) { if (answer.result()) remove(); });
//
// (whenFinished, core/widgets/when_finished.h, drops the answer when the
// page has gone; QFuture::then(this, ...) would assert then.)

#include <QFuture>
#include <QString>

#include "core/widgets/modal_layer.h"

class QLabel;

namespace korvane {

class AppButton;

class ConfirmDialog : public ModalLayer {
  Q_OBJECT

 public:
  static constexpr QRgb kBarrier = 0x802C3E2D;  // ink at 50 %
  static constexpr int kMaxWidth = 360;

  ConfirmDialog(QWidget* context, const QString& message, const QString& title);

  bool isNarrow() const;
  QLabel* titleLabel() const { return m_title; }
  QLabel* messageLabel() const { return m_message; }
  AppButton* confirmButton() const { return m_yes; }
  AppButton* cancelButton() const { return m_no; }

 protected:
  void placePanel() override;
  void focusFirst() override;

 private:
  QLabel* m_title = nullptr;
  QLabel* m_message = nullptr;
  AppButton* m_yes = nullptr;
  AppButton* m_no = nullptr;
};

class ConfirmDialogService {
 public:
  ConfirmDialogService() = delete;

  static QString defaultTitle() { return QStringLiteral("تأكيد الإجراء"); }

  // Opens the dialog; the answer arrives through the future (never fails).
  static QFuture<bool> confirm(QWidget* context, const QString& message, const QString& title = defaultTitle());
  // Opens the dialog and returns it; closed(true) is a confirmation.
  static ConfirmDialog* open(QWidget* context, const QString& message, const QString& title = defaultTitle());
};

}  // namespace korvane
