// The menu's rules: the two stacking items exclude each other, the arrows go round, the
// checks follow the state, a point finds its item.
#include "ui/menu.h"

#include <gtest/gtest.h>

namespace dw::ui {
namespace {

// Each row gives the stacking before, the command chosen and the stacking expected: choosing the
// option already in effect returns to Normal, choosing the other switches straight across, and
// commands other than the two leave the stacking as it was.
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
  // Joins the captions of the checked items in menu order, each followed by a space, so one
  // comparison checks both which items are checked and their order.
  auto checked = [&](const MenuChecks& checks) {
    std::string s;
    for (const MenuItem& item : items)
      if (IsChecked(item, checks)) s += std::string(item.caption) + " ";
    return s;
  };
  // One look is always checked: the light one unless another was chosen.
  EXPECT_EQ(checked({Stacking::KeepBelow, true}), "总在最后 开机时启动 浅色 ");
  // With the second field false the start-at-login item is no longer among the checked ones.
  EXPECT_EQ(checked({Stacking::Normal, false, LookChoice::Dark}), "深色 ");
  EXPECT_EQ(checked({Stacking::KeepAbove, false, LookChoice::System}), "总在最前 跟随系统 ");
}

TEST(Menu, TheLooksAreAGroupUnderTheirHeading) {
  std::string order;
  for (const MenuItem& item : MenuItems())
    order += std::string(item.heading ? "[" : item.radio ? "  " : "") + item.caption + " ";
  EXPECT_EQ(order,
            "总在最前 总在最后 开机时启动 [外观   浅色   深色   跟随系统 恢复默认 关于 退出 ");
  // LookChosen gives a choice only for the three look commands; the heading and other commands
  // give nullopt.
  struct Case {
    MenuCommand command;
    std::optional<LookChoice> look;
  } cases[] = {
      {MenuCommand::LookLight, LookChoice::Light},   {MenuCommand::LookDark, LookChoice::Dark},
      {MenuCommand::LookSystem, LookChoice::System}, {MenuCommand::Looks, std::nullopt},
      {MenuCommand::KeepAbove, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LookChosen(c.command), c.look);
}

TEST(Menu, ArrowsGoRoundOverTheHeadingAndPointsFindItems) {
  const int last = static_cast<int>(MenuItems().size()) - 1;
  // The step-over cases below rely on item 3 being the heading.
  ASSERT_TRUE(MenuItems()[3].heading);
  // -1 stands for no item selected: forward starts at the first item, backward at the last.
  EXPECT_EQ(NextItem(-1, +1), 0);
  EXPECT_EQ(NextItem(-1, -1), last);
  EXPECT_EQ(NextItem(last, +1), 0);
  EXPECT_EQ(NextItem(0, -1), last);
  EXPECT_EQ(NextItem(1, +1), 2);
  EXPECT_EQ(NextItem(2, +1), 4);  // over the heading
  EXPECT_EQ(NextItem(4, -1), 2);
  const ScreenRect third = MenuItemRect(2);
  EXPECT_EQ(MenuItemAt(third.x, third.y), 2);
  EXPECT_EQ(MenuItemAt(third.x + third.width - 1, third.y + third.height - 1), 2);
  EXPECT_EQ(MenuItemAt(0, 0), -1);  // the border
  // A point at the menu's full height lies below the last item.
  EXPECT_EQ(MenuItemAt(third.x, MenuSize().height), -1);
}

TEST(Menu, ItsBoxesFollowTheScaleAndStillTileTheMenu) {
  // Twice the size at scale 2; at 1.25 the rounded edges still meet without gap or overlap.
  EXPECT_EQ(MenuSize(2).width, 2 * MenuSize().width);
  EXPECT_EQ(MenuSize(2).height, 2 * MenuSize().height);
  EXPECT_EQ(MenuItemRect(3, 2).y, 2 * MenuItemRect(3).y);
  EXPECT_EQ(MenuItemRect(3, 2).height, 2 * kMenuItemHeight);
  // At scales like 1.25 and 1.75 sizes become fractional, so items could gap or overlap after
  // rounding.
  for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
    const ScreenRect menu = MenuSize(scale);
    const int count = static_cast<int>(MenuItems().size());
    const ScreenRect first = MenuItemRect(0, scale), last = MenuItemRect(count - 1, scale);
    // first.x serves as the border width on all four sides.
    EXPECT_EQ(first.y, first.x) << scale;  // the same border on every side
    EXPECT_EQ(menu.width - (first.x + first.width), first.x) << scale;
    EXPECT_EQ(menu.height - (last.y + last.height), first.x) << scale;
    // Each pair of neighbours must share an edge, and the hit tests check that b's first pixel and
    // a's last pixel each map to their own item.
    for (int i = 0; i + 1 < count; ++i) {
      const ScreenRect a = MenuItemRect(i, scale), b = MenuItemRect(i + 1, scale);
      EXPECT_EQ(a.y + a.height, b.y) << scale << " " << i;
      EXPECT_EQ(MenuItemAt(b.x, b.y, scale), i + 1) << scale;
      EXPECT_EQ(MenuItemAt(a.x + a.width - 1, a.y + a.height - 1, scale), i) << scale;
    }
    EXPECT_EQ(MenuItemAt(0, 0, scale), -1) << scale;
  }
}

}  // namespace
}  // namespace dw::ui
