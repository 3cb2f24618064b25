// The right-click menu on X11: an override-redirect popup in the face's colours (the look's) with a
// child window per item (named and captioned on the automation surface like the controls), which
// holds the pointer and keyboard while open so arrows, Enter and Esc reach it.
#pragma once

#include "shell/x11/xlib.h"

#include <memory>
#include <optional>
#include <vector>

#include "shell/front/look_table.h"
#include "shell/x11/atoms.h"
#include "shell/x11/canvas.h"
#include "shell/x11/text_drawing.h"
#include "ui/menu.h"
#include "ui/placement.h"

namespace dw::x11 {

class PopupMenu {
 public:
  // Drawn at the widget's scale: its size, items, font and check column.
  PopupMenu(Display* display, const Atoms& atoms, TextDrawer& text, double scale);
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  // Opens with its top-left at the pointer (kept on the pointer's monitor), showing the
  // checks. Opened
  // by a right-button press, the release of that press chooses nothing, even when the menu,
  // pushed back from a screen edge, lies under the pointer.
  void Open(int rootX, int rootY, const std::vector<ui::Monitor>& monitors,
            const ui::MenuChecks& checks, const shell::front::LookColours& colours, Time time,
            bool byPress);
  void Close();
  bool IsOpen() const { return open_; }

  // Input while open. Each gives the chosen command once one is chosen (the menu is then
  // closed); a press outside the menu or Esc closes it with none.
  std::optional<ui::MenuCommand> Handle(const XEvent& e);

 private:
  void Paint();
  void Highlight(int index);
  int ItemOf(Window w) const;
  std::optional<ui::MenuCommand> Choose(int index);

  Display* display_;
  const Atoms& atoms_;
  TextDrawer& text_;
  const double scale_;
  const ui::FontSpec font_;
  Window window_ = 0;
  std::vector<Window> items_;
  std::vector<std::unique_ptr<Canvas>> canvases_;
  ui::MenuChecks checks_;
  shell::front::LookColours colours_{};
  int highlighted_ = -1;
  bool open_ = false;
  bool pressHeld_ = false;  // the right button that opened the menu is still down
};

}  // namespace dw::x11
