#pragma once

// The date picker of the date fields: a calendar layer inside the window
// (no separate window, no nested loop) offering the days between two dates.
// It closes with the picked QDate, or with no result when cancelled (a tap
// outside, Esc, "إلغاء").

#include <QDate>

#include "core/widgets/modal_layer.h"

class QCalendarWidget;
class QLabel;

namespace korvane {

class AppButton;

class DatePickerLayer : public ModalLayer {
  Q_OBJECT

 public:
  // `initial` is brought into [first, last] when it lies outside.
  DatePickerLayer(QWidget* context, QDate initial, QDate first, QDate last);

  QCalendarWidget* calendar() const { return m_calendar; }
  // Closes with the day now selected.
  void pickSelected();

 private:
  void refreshHeader();

  QCalendarWidget* m_calendar = nullptr;
  QLabel* m_header = nullptr;
  AppButton* m_previous = nullptr;
  AppButton* m_next = nullptr;
};

}  // namespace korvane
