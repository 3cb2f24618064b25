// The widget at home on the desktop: the place and settings remembered between runs, where
// the window starts, where it goes after a move or a change of monitors, and when the state
// file is written (whenever what it should say changes, never on a timer).
#pragma once

#include <string>
#include <vector>

#include "app/state_file.h"
#include "ui/placement.h"
#include "weather/widget.h"

namespace dw {

class Home {
 public:
  // The state kept in the file at `path` (empty: nothing is read or written). A missing or
  // unreadable file gives the start without one.
  explicit Home(std::string path);

  const SavedState& Saved() const { return saved_; }

  // The settings read from the file, written into the widget after its created handler.
  void RestoreSettings(Widget& widget) const;

  // Where a window of that size starts: the remembered place when at least half of the disc
  // is then on a monitor, else centred on the primary monitor.
  ui::ScreenRect StartRect(int width, int height, const std::vector<ui::Monitor>& monitors);

  // The user moved the window to `window`: where it stays (pulled back onto its monitor when
  // less than a quarter of the disc shows); that place is kept.
  ui::ScreenRect AfterMove(const ui::ScreenRect& window, const std::vector<ui::Monitor>& monitors);

  // The monitors changed: where the window goes to keep its corner, on the primary monitor
  // when its own is gone. The kept place stays, so the widget returns with its monitor.
  ui::ScreenRect AfterMonitorsChanged(const ui::ScreenRect& window,
                                      const std::vector<ui::Monitor>& monitors) const;

  // Back to the described start: no place kept (the widget is centred), neither above nor
  // below.
  void ForgetPlace() { place_.reset(); }

  // What the user chose of the looks; light unless chosen.
  ui::LookChoice Look() const { return look_; }
  void SetLook(ui::LookChoice look) { look_ = look; }

  ui::Stacking Stacking() const { return stacking_; }
  void SetStacking(ui::Stacking stacking) { stacking_ = stacking; }

  // Writes the file when what it should say changed; the first call only notes the start's
  // state, so a run that changes nothing writes nothing.
  void Keep(const Settings& settings);

 private:
  std::string Text(const Settings& settings) const;

  std::string path_;
  SavedState saved_;
  std::optional<ui::Place> place_;
  ui::Stacking stacking_ = ui::Stacking::Normal;
  ui::LookChoice look_ = ui::LookChoice::Light;
  std::string written_;  // what the file says, as far as this run knows
  bool started_ = false;
};

}  // namespace dw
