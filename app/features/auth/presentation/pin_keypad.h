#pragma once

// The PIN keypad of the lock and set-up pages, and the row of six dots that
// shows how many digits are typed. The keypad reports taps and the
// computer's keys (digits, Arabic-Indic digits of an Arabic layout,
// Backspace) by signals; the page decides what they do.

#include <QAbstractButton>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <optional>

namespace korvane {

// One round key, 72 px across: a digit, or an icon of the Material font.
class PinKey : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kDiameter = 72;

  PinKey(const QString& text, bool isIcon, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {kDiameter, kDiameter}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  bool m_isIcon;
  bool m_hovered = false;
};

class PinKeypad : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kGap = 18;

  // Without the biometric key its place stays empty.
  explicit PinKeypad(bool showBiometric = false, QWidget* parent = nullptr);

  // The digit 0..9 that a typed text stands for (Western, Arabic-Indic or
  // Extended Arabic-Indic), or none.
  static std::optional<QString> digitOf(const QString& text);

 signals:
  void digitPressed(const QString& digit);
  void backspacePressed();
  void biometricPressed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
};

// Six dots in a row: the first `filled` are filled in the given colour.
class PinDots : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCount = 6;
  static constexpr int kDiameter = 16;
  static constexpr int kGap = 16;

  explicit PinDots(QWidget* parent = nullptr);
  void setFilled(int filled);
  int filled() const { return m_filled; }
  void setColour(QRgb colour);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_filled = 0;
  QRgb m_colour;
};

}  // namespace korvane
