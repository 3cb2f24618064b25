/*
 * Turns one reading of the local time into the face's captions. FollowDate first moves the
 * calendar control onto the reading's date. The weekday and lunar names are then read back from
 * that control, while time, seconds and month-day come straight from the reading.
 */
#include "clock_face/clock_tick.h"

#include "clock_face/calendar_texts.h"
#include "platform/codepage.h"
#include "text/toolkit.h"
#include "ui/main_layout.h"

namespace dw {

namespace {

// Decimal text of a clock component, "0" in front when it is one character long.
Text TwoDigits(int value) {
  Text text = ToText(value);
  // Pads one-character values only: 7 becomes "07", while 12 stays "12".
  if (TextLength(text) == 1) return ConcatText({"0", text});
  return text;
}

// Midnight or a clock change: move the calendar control to the reading's date.
void FollowDate(ui::ControlModel& controls, const platform::LocalTime& now) {
  const int calendar = controls.IndexOf(ui::name::kCalendar);
  if (calendar < 0) return;
  // Converting only when the date differs keeps the lunar work off all but the first tick of each
  // day.
  if (controls.Calendar(calendar).date == ui::CalendarDate{now.year, now.month, now.day}) return;
  controls.SetCalendar(ui::name::kCalendar, CalendarTextsFor(now.year, now.month, now.day));
}

}  // namespace

void OnClockTick(Widget& widget) {
  ClockTick(widget, platform::ReadLocalTime());
}

void ClockTick(Widget& widget, const platform::LocalTime& now) {
  using namespace ui;
  static const Text kWeek = Gbk("周");
  ControlModel& controls = widget.controls;
  FollowDate(controls, now);

  const Text weekday =
      ToText(static_cast<int>(controls.ReadInt(name::kCalendar, prop::kCalendarWeekday)));
  const Text month = TwoDigits(now.month);
  const Text day = TwoDigits(now.day);
  const Text hour = TwoDigits(now.hour);
  const Text minute = TwoDigits(now.minute);
  const Text second = TwoDigits(now.second);

  controls.WriteProperty(name::kTime, prop::kLabelCaption, ConcatText({hour, ":", minute}));
  controls.WriteProperty(name::kSeconds, prop::kLabelCaption, second);
  controls.WriteProperty(
      name::kDate, prop::kLabelCaption,
      ConcatText({controls.ReadText(name::kCalendar, prop::kCalendarMonthName),
                  controls.ReadText(name::kCalendar, prop::kCalendarDayName), "\r\n\r\n"}));
  const Text weekdayName = WeekdayName(weekday);
  const Text caption = controls.ReadText(name::kDate, prop::kLabelCaption);
  // The date label is built in two writes: first the lunar names and two blank lines, then that
  // caption is read back and extended with the weekday and month-day line.
  controls.WriteProperty(name::kDate, prop::kLabelCaption,
                         ConcatText({caption, kWeek, weekdayName, " ", month, "-", day, "\r\n"}));
}

}  // namespace dw
