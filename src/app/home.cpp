// The remembered place and settings: read once at start, written when they change.
#include "app/home.h"

#include "platform/files.h"
#include "settings/settings_buttons.h"

namespace dw {

Home::Home(std::string path) : path_(std::move(path)) {
  if (path_.empty()) return;
  if (auto text = platform::ReadSmallFile(path_, kMaxStateBytes)) {
    saved_ = ParseState(*text);
    written_ = *text;
  }
  place_ = saved_.place;
  stacking_ = saved_.stacking.value_or(ui::Stacking::Normal);
  look_ = saved_.look.value_or(ui::LookChoice::Light);
}

void Home::RestoreSettings(Widget& widget) const {
  if (saved_.refreshMinutes) RestoreRefreshMinutes(widget, *saved_.refreshMinutes);
  if (saved_.transparencyLevel) RestoreTransparency(widget, *saved_.transparencyLevel);
}

ui::ScreenRect Home::StartRect(int width, int height, const std::vector<ui::Monitor>& monitors) {
  if (place_) {
    const ui::ScreenRect remembered = ui::WindowAt(*place_, width, height, monitors);
    if (ui::ShownShare(remembered, monitors) >= ui::kShownAtStart) return remembered;
  }
  // A place no monitor shows well is forgotten: the widget starts as described.
  place_.reset();
  return ui::Centred(width, height, monitors);
}

ui::ScreenRect Home::AfterMove(const ui::ScreenRect& window,
                               const std::vector<ui::Monitor>& monitors) {
  ui::ScreenRect at = window;
  if (ui::ShownShare(window, monitors) < ui::kShownAfterDrag) at = ui::PulledOnto(window, monitors);
  place_ = ui::PlaceOf(at, monitors);
  return at;
}

ui::ScreenRect Home::AfterMonitorsChanged(const ui::ScreenRect& window,
                                          const std::vector<ui::Monitor>& monitors) const {
  const ui::Place place = place_ ? *place_ : ui::PlaceOf(window, monitors);
  const ui::ScreenRect at = ui::WindowAt(place, window.width, window.height, monitors);
  if (ui::ShownShare(at, monitors) < ui::kShownAtStart) return ui::PulledOnto(at, monitors);
  return at;
}

std::string Home::Text(const Settings& settings) const {
  SavedState s;
  s.refreshMinutes = settings.RefreshMinutes;
  s.transparencyLevel = settings.TransparencyLevel;
  s.place = place_;
  s.stacking = stacking_;
  // The light look is the start without a file: a file says only a look that was chosen.
  if (look_ != ui::LookChoice::Light) s.look = look_;
  return SerialiseState(s);
}

void Home::Keep(const Settings& settings) {
  const std::string text = Text(settings);
  if (!started_) {
    // The first call sees the start, restored or described: nothing has changed yet.
    started_ = true;
    written_ = text;
    return;
  }
  if (text == written_ || path_.empty()) return;
  if (platform::ReplaceFile(path_, text)) written_ = text;
}

}  // namespace dw
