/*
 * Shows a month calendar in a modal layer and closes with the chosen date, or without one on
 * cancel. The constructor builds a month row, the calendar and two buttons; the calendar holds the
 * selection and the shown page, and no second copy of them is kept. The arrow buttons turn the
 * page, whose change signal refreshes the month title. The confirm button, a double click and
 * Enter all go through pickSelected.
 */
#include "core/widgets/app_date_picker.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"
#include "core/widgets/app_button.h"

namespace korvane {

namespace {

// The toolkit's calendar with the day numbers in Western digits, as every
// number of the application is written.
class DayCalendar : public QCalendarWidget {
 public:
  using QCalendarWidget::QCalendarWidget;

 protected:
  // Replaces the toolkit's cell drawing completely, so the disc, the font and the fading of a day
  // are decided here.
  void paintCell(QPainter* painter, const QRect& rect, QDate date) const override {
    using namespace AppColors;
    // The painter is used for other cells too; save and restore keep one day's pen, brush and font
    // from reaching the next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool inRange = date >= minimumDate() && date <= maximumDate();
    const bool inMonth = date.month() == monthShown() && date.year() == yearShown();
    const bool selected = date == selectedDate();
    if (selected) {
      // The disc takes the shorter side less 6 px: a cell of 46 by 37 gets a diameter of 31.
      const qreal d = qMin(rect.width(), rect.height()) - 6;
      painter->setPen(Qt::NoPen);
      painter->setBrush(color(olive));
      painter->drawEllipse(QRectF(rect.center().x() - d / 2 + 0.5, rect.center().y() - d / 2 + 0.5, d, d));
    }
    painter->setFont(appFont(14, selected ? AppFontWeight::semibold : AppFontWeight::regular));
    // Selection comes first, so a selected day is white on its disc even on a neighbouring month's
    // page. Days outside the range or the shown month are faded.
    QColor text = selected ? color(white) : (inRange && inMonth) ? color(ink) : withOpacity(muted, 0.6);
    painter->setPen(text);
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
  }
};

}  // namespace

DatePickerLayer::DatePickerLayer(QWidget* context, QDate initial, QDate first, QDate last) : ModalLayer(context) {
  setObjectName(QStringLiteral("datePicker"));
  auto* panel = new DialogPanel(this);
  panel->setObjectName(QStringLiteral("datePickerPanel"));
  panel->setCornerRadius(12);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(18, 16, 18, 14);
  column->setSpacing(10);

  auto* headerRow = new QHBoxLayout;
  // The calendar doesn't exist yet at this point. The lambda captures this and reads m_calendar
  // when pressed, by which time the constructor has set it.
  m_previous = new AppButton(
      QStringLiteral("›"), [this] { m_calendar->showPreviousMonth(); }, AppButtonVariant::secondary,
      AppButtonSize::small, panel);
  m_next = new AppButton(
      QStringLiteral("‹"), [this] { m_calendar->showNextMonth(); }, AppButtonVariant::secondary, AppButtonSize::small,
      panel);
  m_previous->setObjectName(QStringLiteral("previousMonth"));
  m_next->setObjectName(QStringLiteral("nextMonth"));
  m_header = new QLabel(panel);
  m_header->setObjectName(QStringLiteral("monthHeader"));
  m_header->setAlignment(Qt::AlignCenter);
  m_header->setFont(appFont(16, AppFontWeight::bold));
  QPalette pal = m_header->palette();
  pal.setColor(QPalette::WindowText, AppColors::color(AppColors::ink));
  m_header->setPalette(pal);
  // Right to left: the earlier month is at the right.
  headerRow->addWidget(m_previous);
  headerRow->addWidget(m_header, 1);
  headerRow->addWidget(m_next);
  column->addLayout(headerRow);

  m_calendar = new DayCalendar(panel);
  m_calendar->setObjectName(QStringLiteral("calendar"));
  m_calendar->setLocale(QLocale(QLocale::Arabic, QLocale::Syria));
  // The row above takes over the month navigation, so the built-in bar would show it twice.
  m_calendar->setNavigationBarVisible(false);
  m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  m_calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
  m_calendar->setGridVisible(false);
  // The calendar itself refuses days outside the range, so pickSelected needs no check of its own
  // for that.
  m_calendar->setDateRange(first, last);
  QTextCharFormat headerFormat;
  headerFormat.setFont(appFont(12, AppFontWeight::semibold));
  headerFormat.setForeground(AppColors::color(AppColors::muted));
  headerFormat.setBackground(Qt::white);
  m_calendar->setHeaderTextFormat(headerFormat);
  // No weekend colouring; the selected day is drawn as an olive disc only.
  QTextCharFormat plainDays;
  plainDays.setForeground(AppColors::color(AppColors::muted));
  plainDays.setFont(appFont(12, AppFontWeight::semibold));
  for (Qt::DayOfWeek day : {Qt::Friday, Qt::Saturday, Qt::Sunday}) m_calendar->setWeekdayTextFormat(day, plainDays);
  QPalette calendarPalette = m_calendar->palette();
  calendarPalette.setColor(QPalette::Highlight, Qt::white);
  calendarPalette.setColor(QPalette::HighlightedText, AppColors::color(AppColors::ink));
  calendarPalette.setColor(QPalette::Base, Qt::white);
  calendarPalette.setColor(QPalette::AlternateBase, Qt::white);
  m_calendar->setPalette(calendarPalette);
  // The days are shown by an inner table view, which is given the white selection colours directly
  // so that no highlight square appears behind the disc.
  if (auto* view = m_calendar->findChild<QAbstractItemView*>()) {
    view->setPalette(calendarPalette);
    view->setStyleSheet(QStringLiteral("QTableView { selection-background-color: white; background: white; }"));
  }
  // Brings the opening date into the range: with 10 to 20 March allowed, 5 March opens on the 10th
  // and 25 March on the 20th.
  const QDate start = initial < first ? first : initial > last ? last : initial;
  m_calendar->setSelectedDate(start);
  m_calendar->setCurrentPage(start.year(), start.month());
  m_calendar->setMinimumSize(320, 260);
  column->addWidget(m_calendar);
  // Connected after the first page is set, so the opening month reaches the title only through the
  // refreshHeader call at the end of the constructor.
  connect(m_calendar, &QCalendarWidget::currentPageChanged, this, [this] { refreshHeader(); });
  // A double click or Enter on a day picks it at once.
  connect(m_calendar, &QCalendarWidget::activated, this, [this] { pickSelected(); });

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  auto* ok = new AppButton(
      QStringLiteral("موافق"), [this] { pickSelected(); }, AppButtonVariant::primary, AppButtonSize::normal, panel);
  ok->setObjectName(QStringLiteral("pickButton"));
  auto* cancel = new AppButton(
      QStringLiteral("إلغاء"), [this] { closeWith(); }, AppButtonVariant::secondary, AppButtonSize::normal, panel);
  cancel->setObjectName(QStringLiteral("cancelPickButton"));
  // Expanding buttons with equal stretch share the row evenly, whatever the length of their
  // labels.
  ok->setFullWidth(true);
  cancel->setFullWidth(true);
  buttons->addWidget(ok, 1);
  buttons->addWidget(cancel, 1);
  column->addLayout(buttons);

  setPanelShadow({QColor::fromRgba(0x33000000), QPointF(0, 10), 30}, 12);
  setPanel(panel);
  refreshHeader();
}

// An invalid selection leaves the layer open, so closing with a date means a real day was chosen.
void DatePickerLayer::pickSelected() {
  const QDate picked = m_calendar->selectedDate();
  if (picked.isValid()) closeWith(picked);
}

void DatePickerLayer::refreshHeader() {
  const QLocale locale = m_calendar->locale();
  // The month name comes from the calendar's Arabic locale, in the form for a month standing
  // without a day. The year goes through QString::number, which ignores the locale and so keeps
  // Western digits like the cells.
  m_header->setText(locale.standaloneMonthName(m_calendar->monthShown()) + QLatin1Char(' ') +
                    QString::number(m_calendar->yearShown()));
}

}  // namespace korvane
