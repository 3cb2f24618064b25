/*
 * Builds the calendar control's texts for a solar date: the date itself and its weekday, plus GBK
 * lunar month and day names only when the lunar table covers the date.
 */
#include "clock_face/calendar_texts.h"

#include "lunar/lunar.h"
#include "platform/codepage.h"

namespace dw {

ui::CalendarTexts CalendarTextsFor(int year, int month, int day) {
  const lunar::CivilDate date{year, month, day};
  ui::CalendarTexts texts;
  texts.date = ui::CalendarDate{year, month, day};
  texts.weekday = lunar::WeekdayOf(date);
  if (auto lunar = lunar::SolarToLunar(date)) {
    texts.monthName = Gbk(lunar::LunarMonthName(*lunar));
    texts.dayName = Gbk(lunar::LunarDayName(lunar->day));
  }
  return texts;
}

}  // namespace dw
