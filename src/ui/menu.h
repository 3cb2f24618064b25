// The right-click menu as data: its items in order with their names and captions, which of
// them show a check, what choosing one does to the stacking, and how the keys move through it.
// A shell draws it and feeds it input; the choices are the program's.
#pragma once

#include <optional>
#include <span>

#include "ui/look.h"
#include "ui/placement.h"

namespace dw::ui {

enum class MenuCommand {
  KeepAbove,
  KeepBelow,
  StartAtLogin,
  Looks,  // the heading of the looks: chooses nothing
  LookLight,
  LookDark,
  LookSystem,
  Defaults,
  About,
  Quit
};

struct MenuItem {
  MenuCommand command;
  const char* name;     // the item window's name on the automation surface
  const char* caption;  // UTF-8
  bool checkable;
  // A heading: the radio items below it (up to the next item that is not one) are its group,
  // a submenu where the system's menus have them, indented under it where the menu is ours.
  // It is never highlighted and choosing it does nothing.
  bool heading = false;
  bool radio = false;
};

// The items, top to bottom.
std::span<const MenuItem> MenuItems();

// What the checkable items show.
struct MenuChecks {
  Stacking stacking = Stacking::Normal;
  bool startAtLogin = false;
  LookChoice look = LookChoice::Light;
  bool operator==(const MenuChecks&) const = default;
};

// The look a look item chooses; none for any other item.
std::optional<LookChoice> LookChosen(MenuCommand command);
bool IsChecked(const MenuItem& item, const MenuChecks& checks);

// Keep above and keep below exclude each other: choosing a checked one unchecks it (neither),
// choosing the other one moves the check.
Stacking StackingAfter(Stacking current, MenuCommand chosen);

// The highlighted item after an arrow key: down (+1) or up (-1), round the ends, over the
// headings; from none (-1), down gives the first item and up the last.
int NextItem(int highlighted, int step);

// The menu's size and an item's box in pixels, inside the menu's border; the lengths are
// these at scale 1. At another scale the border, the width and the item height are scaled
// each once, so every item has the same height and the border the same width all round.
inline constexpr int kMenuWidth = 132;
inline constexpr int kMenuItemHeight = 24;
inline constexpr int kMenuBorder = 2;
ScreenRect MenuItemRect(int index, double scale = 1.0);
ScreenRect MenuSize(double scale = 1.0);
// The item under a point of the menu (its own coordinates); -1 for none.
int MenuItemAt(int x, int y, double scale = 1.0);

}  // namespace dw::ui
