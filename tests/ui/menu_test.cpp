// The menu's rules: the two stacking items exclude each other, the arrows go round, the
// checks follow the state, a point finds its item.
#include "ui/menu.h"

#include <gtest/gtest.h>

namespace dw::ui {
namespace {

TEST(Menu, KeepAboveAndBelowExcludeEachOther) {
  using enum Stacking;
  struct Case {
    Stacking from;
    MenuCommand chosen;
    Stacking to;
  } cases[] = {
      {Normal, MenuCommand::KeepAbove, KeepAbove},
      {Normal, MenuCommand::KeepBelow, KeepBelow},
      {KeepAbove, MenuCommand::KeepAbove, Normal},
      {KeepAbove, MenuCommand::KeepBelow, KeepBelow},
      {KeepBelow, MenuCommand::KeepAbove, KeepAbove},
      {KeepBelow, MenuCommand::KeepBelow, Normal},
      {KeepAbove, MenuCommand::About, KeepAbove},
      {KeepBelow, MenuCommand::StartAtLogin, KeepBelow},
  };
  for (const Case& c : cases) EXPECT_EQ(StackingAfter(c.from, c.chosen), c.to);
}

TEST(Menu, ChecksFollowTheState) {
  const auto items = MenuItems();
  ASSERT_EQ(items.size(), 6u);
  MenuChecks checks{Stacking::KeepBelow, true};
  std::string checked;
  for (const MenuItem& item : items)
    if (IsChecked(item, checks)) checked += std::string(item.caption) + " ";
  EXPECT_EQ(checked, "总在最后 开机时启动 ");
  EXPECT_FALSE(IsChecked(items[0], MenuChecks{}));
}

TEST(Menu, ArrowsGoRoundAndPointsFindItems) {
  EXPECT_EQ(NextItem(-1, +1), 0);
  EXPECT_EQ(NextItem(-1, -1), 5);
  EXPECT_EQ(NextItem(5, +1), 0);
  EXPECT_EQ(NextItem(0, -1), 5);
  EXPECT_EQ(NextItem(2, +1), 3);
  const ScreenRect third = MenuItemRect(2);
  EXPECT_EQ(MenuItemAt(third.x, third.y), 2);
  EXPECT_EQ(MenuItemAt(third.x + third.width - 1, third.y + third.height - 1), 2);
  EXPECT_EQ(MenuItemAt(0, 0), -1);  // the border
  EXPECT_EQ(MenuItemAt(third.x, MenuSize().height), -1);
}

}  // namespace
}  // namespace dw::ui
