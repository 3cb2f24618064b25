// The menu's items and rules.
#include "ui/menu.h"

#include <iterator>

#include "ui/scale.h"

namespace dw::ui {

namespace {
// Fields are command, name, caption, checkable, heading, radio, in that order. Only Looks is a
// heading, and the three look items after it are its radio group. This order is the menu's
// top-to-bottom order, and kCount from it sizes the menu and bounds NextItem and MenuItemAt.
constexpr MenuItem kItems[] = {
    {MenuCommand::KeepAbove, "菜单_总在最前", "总在最前", true},
    {MenuCommand::KeepBelow, "菜单_总在最后", "总在最后", true},
    {MenuCommand::StartAtLogin, "菜单_开机时启动", "开机时启动", true},
    {MenuCommand::Looks, "菜单_外观", "外观", false, true},
    {MenuCommand::LookLight, "菜单_浅色", "浅色", true, false, true},
    {MenuCommand::LookDark, "菜单_深色", "深色", true, false, true},
    {MenuCommand::LookSystem, "菜单_跟随系统", "跟随系统", true, false, true},
    {MenuCommand::Defaults, "菜单_恢复默认", "恢复默认", false},
    {MenuCommand::About, "菜单_关于", "关于", false},
    {MenuCommand::Quit, "菜单_退出", "退出", false},
};
constexpr int kCount = static_cast<int>(std::size(kItems));
}  // namespace

std::span<const MenuItem> MenuItems() {
  return kItems;
}

bool IsChecked(const MenuItem& item, const MenuChecks& checks) {
  switch (item.command) {
    case MenuCommand::KeepAbove:
      return checks.stacking == Stacking::KeepAbove;
    case MenuCommand::KeepBelow:
      return checks.stacking == Stacking::KeepBelow;
    case MenuCommand::StartAtLogin:
      return checks.startAtLogin;
    default:
      // For any item that is not a look item, LookChosen gives none, which never equals a
      // LookChoice, so those items show unchecked.
      return LookChosen(item.command) == checks.look;
  }
}

std::optional<LookChoice> LookChosen(MenuCommand command) {
  switch (command) {
    case MenuCommand::LookLight:
      return LookChoice::Light;
    case MenuCommand::LookDark:
      return LookChoice::Dark;
    case MenuCommand::LookSystem:
      return LookChoice::System;
    default:
      return std::nullopt;
  }
}

Stacking StackingAfter(Stacking current, MenuCommand chosen) {
  if (chosen == MenuCommand::KeepAbove)
    return current == Stacking::KeepAbove ? Stacking::Normal : Stacking::KeepAbove;
  if (chosen == MenuCommand::KeepBelow)
    return current == Stacking::KeepBelow ? Stacking::Normal : Stacking::KeepBelow;
  return current;
}

int NextItem(int highlighted, int step) {
  int at = highlighted;
  // An out-of-range highlight starts just outside the end the step comes from, so the first step
  // lands on item 0 going down or the last item going up.
  if (at < 0 || at >= kCount) at = step > 0 ? -1 : kCount;
  for (int tries = 0; tries < kCount; ++tries) {
    // The double modulo keeps the index in 0..kCount-1 for negative steps: from 0 with step -1,
    // (-1 % 10 + 10) % 10 = 9.
    at = ((at + step) % kCount + kCount) % kCount;
    if (!kItems[at].heading) return at;
  }
  // Only when every item is a heading.
  return -1;
}

ScreenRect MenuItemRect(int index, double scale) {
  const int border = Scaled(kMenuBorder, scale), height = Scaled(kMenuItemHeight, scale);
  // Item i's top is border + i * height. At scale 1, item 3 starts at y = 2 + 72 = 74 and is 132 -
  // 4 = 128 wide.
  return {border, border + index * height, Scaled(kMenuWidth, scale) - 2 * border, height};
}

ScreenRect MenuSize(double scale) {
  const int border = Scaled(kMenuBorder, scale), height = Scaled(kMenuItemHeight, scale);
  // At scale 1: 2 * 2 + 10 * 24 = 244 pixels high.
  return {0, 0, Scaled(kMenuWidth, scale), 2 * border + kCount * height};
}

int MenuItemAt(int x, int y, double scale) {
  for (int i = 0; i < kCount; ++i) {
    const ScreenRect r = MenuItemRect(i, scale);
    // A half-open test, so points on the border or past the last item give -1.
    if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) return i;
  }
  return -1;
}

}  // namespace dw::ui
