#pragma once

// A small pill button of the row actions: "تعديل" and "حذف".

#include "core/widgets/table_button.h"

class QVariantAnimation;

namespace korvane {

class ActionChipButton : public TableButton {
  Q_OBJECT

 public:
  static constexpr int kHoverMs = 200;

  // `icon` is a glyph of the icon font, or empty for none.
  ActionChipButton(const QString& label, const QString& icon, bool danger, QWidget* parent = nullptr);

  bool isDanger() const { return m_danger; }
  bool isHovered() const { return m_hovered; }
  // Colours at the current point of the hover change.
  QColor foreground() const;
  QColor background() const;
  QColor border() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void setHovered(bool hovered);

  QString m_glyph;
  bool m_danger;
  bool m_hovered = false;
  QVariantAnimation* m_animation;
};

}  // namespace korvane
