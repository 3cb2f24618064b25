/*
 * Keeps the changeable state of each control in a fixed layout and lets properties be written and
 * read by control name or index and by property number. Controls sit in layout order, and each one
 * points at its layout record, which supplies the geometry and visibility. Writes are sorted by
 * the control's class, and a write that is taken reaches the observer through Changed. Relayout
 * can swap in new records while keeping the state built up so far.
 */
#include "ui/control_model.h"

#include "platform/codepage.h"

namespace dw::ui {

// Each control keeps a pointer into `layout`, so the records must outlive the model or be replaced
// through Relayout. Caption and tip start from the record through Gbk, and the remaining fields
// start empty or zero.
ControlModel::ControlModel(std::span<const ControlRecord> layout) {
  controls_.reserve(layout.size());
  for (const ControlRecord& r : layout) {
    Control c{&r, Gbk(r.caption), Gbk(r.tip), r.textColour, r.background, {}, 0, 0, {}};
    controls_.push_back(std::move(c));
  }
}

// All or nothing: the count and each index's name and class must match before any pointer is
// swapped. Captions, pictures and periods then survive, while geometry comes from the new records.
// On a mismatch nothing changes.
bool ControlModel::Relayout(std::span<const ControlRecord> layout) {
  if (layout.size() != controls_.size()) return false;
  for (std::size_t i = 0; i < layout.size(); ++i)
    if (std::string_view(layout[i].name) != controls_[i].record->name ||
        layout[i].cls != controls_[i].record->cls)
      return false;
  for (std::size_t i = 0; i < layout.size(); ++i) controls_[i].record = &layout[i];
  return true;
}

// Linear scan: with duplicate names the first control wins; -1 when none matches.
int ControlModel::IndexOf(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (name == controls_[i].record->name) return i;
  return -1;
}

void ControlModel::Changed(int index, int number) {
  if (observer_) observer_->OnPropertyChanged(index, number);
}

namespace {
// Integers give the empty text rather than a decimal string.
Text AsText(const PropertyValue& v) {
  if (auto* t = std::get_if<Text>(&v)) return *t;
  if (auto* b = std::get_if<ByteSet>(&v)) return Text(b->begin(), b->end());
  return Text();
}
ByteSet AsBytes(const PropertyValue& v) {
  if (auto* b = std::get_if<ByteSet>(&v)) return *b;
  if (auto* t = std::get_if<Text>(&v)) return ByteSet(t->begin(), t->end());
  return ByteSet();
}
// Text is not parsed: any non-integer value gives 0.
std::int64_t AsInt(const PropertyValue& v) {
  if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
  return 0;
}
}  // namespace

void ControlModel::WriteProperty(std::string_view control, int number, PropertyValue value) {
  int index = IndexOf(control);
  if (index >= 0) WriteProperty(index, number, std::move(value));
}

// No index check. A static empty set keeps the returned reference valid when no picture was ever
// written.
const ByteSet& ControlModel::Picture(int index) const {
  static const ByteSet kNone;
  const auto& picture = controls_[index].picture;
  return picture ? *picture : kNone;
}

void ControlModel::WriteProperty(int index, int number, PropertyValue value) {
  if (index < 0 || index >= Count()) return;
  Control& c = controls_[index];
  // A number the class does not take returns without notifying. Label and button writes notify
  // even when the value is unchanged.
  switch (c.record->cls) {
    case ControlClass::Label:
      if (number == prop::kLabelCaption) {
        c.caption = AsText(value);
      } else if (number == prop::kLabelTextColour) {
        c.textColour = static_cast<Colour>(AsInt(value));
      } else if (number == prop::kLabelBackground) {
        c.background = static_cast<Colour>(AsInt(value));
      } else if (number == prop::kLabelTip) {
        c.tip = AsText(value);
      } else {
        return;
      }
      break;
    case ControlClass::PicBox:
      if (number == prop::kPicBackground) {
        c.background = static_cast<Colour>(AsInt(value));
      } else if (number == prop::kPicPicture) {
        auto* bytes = std::get_if<ByteSet>(&value);
        // The by-value argument's bytes are moved when it holds a ByteSet. Each write builds a new
        // shared object, so holders of the previous one keep it.
        c.picture = std::make_shared<const ByteSet>(bytes ? std::move(*bytes) : AsBytes(value));
        // Bumped on every picture write, even when the bytes are the same.
        ++c.pictureGeneration;
      } else if (number == prop::kPicTip) {
        c.tip = AsText(value);
      } else {
        return;
      }
      break;
    case ControlClass::Timer: {
      if (number != prop::kTimerPeriod) return;
      // Clamped to 0..INT32_MAX: -5 becomes 0 and 5000000000 becomes 2147483647.
      std::int64_t period = AsInt(value);
      if (period < 0) period = 0;
      if (period > INT32_MAX) period = INT32_MAX;
      if (period == c.periodMs) return;  // the same period changes nothing
      c.periodMs = static_cast<int>(period);
      break;
    }
    case ControlClass::SuperBtn:
      if (number == prop::kButtonCaption) {
        c.caption = AsText(value);
      } else if (number == prop::kButtonTip) {
        c.tip = AsText(value);
      } else {
        return;
      }
      break;
    // Calendar texts change only through SetCalendar.
    case ControlClass::CnMonthCalendar:
      return;  // its properties are read only
  }
  Changed(index, number);
}

PropertyValue ControlModel::ReadProperty(std::string_view control, int number) const {
  return ReadProperty(IndexOf(control), number);
}

PropertyValue ControlModel::ReadProperty(int index, int number) const {
  // An unknown name arrives here as index -1.
  if (index < 0 || index >= Count()) return std::int64_t{0};
  const Control& c = controls_[index];
  const ControlRecord& r = *c.record;
  // Geometry and visibility are answered from the record for every class before the class numbers
  // are looked at.
  switch (number) {
    case prop::kLeft:
      return std::int64_t{r.left};
    case prop::kTop:
      return std::int64_t{r.top};
    case prop::kWidth:
      return std::int64_t{r.width};
    case prop::kHeight:
      return std::int64_t{r.height};
    case prop::kVisible:
      return std::int64_t{r.visible ? 1 : 0};
    default:
      break;
  }
  switch (r.cls) {
    case ControlClass::Label:
      if (number == prop::kLabelCaption) return c.caption;
      if (number == prop::kLabelTextColour) return std::int64_t{c.textColour};
      if (number == prop::kLabelBackground) return std::int64_t{c.background};
      if (number == prop::kLabelTip) return c.tip;
      break;
    case ControlClass::PicBox:
      if (number == prop::kPicBackground) return std::int64_t{c.background};
      if (number == prop::kPicPicture) return Picture(index);
      if (number == prop::kPicTip) return c.tip;
      break;
    case ControlClass::Timer:
      if (number == prop::kTimerPeriod) return std::int64_t{c.periodMs};
      break;
    case ControlClass::SuperBtn:
      if (number == prop::kButtonCaption) return c.caption;
      if (number == prop::kButtonTip) return c.tip;
      break;
    case ControlClass::CnMonthCalendar:
      if (number == prop::kCalendarMonthName) return c.calendar.monthName;
      if (number == prop::kCalendarDayName) return c.calendar.dayName;
      if (number == prop::kCalendarWeekday) return std::int64_t{c.calendar.weekday};
      break;
  }
  return std::int64_t{0};
}

Text ControlModel::ReadText(std::string_view control, int number) const {
  return AsText(ReadProperty(control, number));
}

std::int64_t ControlModel::ReadInt(std::string_view control, int number) const {
  return AsInt(ReadProperty(control, number));
}

// Ignored for unknown names and other classes, and it does not notify the observer.
void ControlModel::SetCalendar(std::string_view control, const CalendarTexts& texts) {
  int index = IndexOf(control);
  if (index < 0 || controls_[index].record->cls != ControlClass::CnMonthCalendar) return;
  controls_[index].calendar = texts;
}

}  // namespace dw::ui
