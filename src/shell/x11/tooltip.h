// The buttons' tip: a small popup of our own (override-redirect, so no window manager
// places or decorates it) in the look's tip colours (the light look's are the system's), its text
// wrapped at 400 pixels; its font, wrap width, padding, border and distance from the pointer follow
// the widget's scale. It stays whole on the monitor the pointer is on.
#pragma once

#include "shell/x11/xlib.h"

#include <memory>
#include <string>
#include <vector>

#include "shell/front/look_table.h"
#include "shell/x11/canvas.h"
#include "shell/x11/text_drawing.h"
#include "ui/placement.h"

namespace dw::x11 {

class Tooltip {
 public:
  Tooltip(Display* display, TextDrawer& text, double scale);
  ~Tooltip();
  Tooltip(const Tooltip&) = delete;
  Tooltip& operator=(const Tooltip&) = delete;

  // Shows the text for a pointer at (rootX, rootY) among the monitors; an empty text shows
  // nothing.
  void Show(const std::string& utf8, int rootX, int rootY, const std::vector<ui::Monitor>& monitors,
            const shell::front::LookColours& colours);
  void Hide();
  bool Shown() const { return shown_; }

 private:
  Display* display_;
  TextDrawer& text_;
  const double scale_;
  const ui::FontSpec font_;
  Window window_ = 0;
  std::unique_ptr<Canvas> canvas_;
  bool shown_ = false;
};

}  // namespace dw::x11
