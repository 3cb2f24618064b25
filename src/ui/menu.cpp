// The menu's items and rules.
#include "ui/menu.h"

#include <iterator>

#include "ui/scale.h"

namespace dw::ui {

namespace {
constexpr MenuItem kItems[] = {
    {MenuCommand::KeepAbove, "菜单_总在最前", "总在最前", true},
    {MenuCommand::KeepBelow, "菜单_总在最后", "总在最后", true},
    {MenuCommand::StartAtLogin, "菜单_开机时启动", "开机时启动", true},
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
      return false;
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
  if (highlighted < 0 || highlighted >= kCount) return step > 0 ? 0 : kCount - 1;
  return ((highlighted + step) % kCount + kCount) % kCount;
}

ScreenRect MenuItemRect(int index, double scale) {
  const int border = Scaled(kMenuBorder, scale), height = Scaled(kMenuItemHeight, scale);
  return {border, border + index * height, Scaled(kMenuWidth, scale) - 2 * border, height};
}

ScreenRect MenuSize(double scale) {
  const int border = Scaled(kMenuBorder, scale), height = Scaled(kMenuItemHeight, scale);
  return {0, 0, Scaled(kMenuWidth, scale), 2 * border + kCount * height};
}

int MenuItemAt(int x, int y, double scale) {
  for (int i = 0; i < kCount; ++i) {
    const ScreenRect r = MenuItemRect(i, scale);
    if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) return i;
  }
  return -1;
}

}  // namespace dw::ui
