// The pointer and keyboard rules of the main window on the real layout table.
#include "ui/interaction/interaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "ui/control_model.h"
#include "ui/interaction/drawn_signature.h"
#include "ui/main_layout.h"
#include "ui/properties.h"

namespace dw::ui {
namespace {

int Index(std::string_view name) {
  auto layout = MainLayout();
  for (int i = 0; i < static_cast<int>(layout.size()); ++i)
    if (name == layout[i].name) return i;
  return -1;
}

bool Has(const Actions& actions, ActionKind kind, int control = -2) {
  return std::any_of(actions.begin(), actions.end(), [&](const Action& a) {
    return a.kind == kind && (control == -2 || a.control == control);
  });
}

constexpr Colour kFace = 0xF0E6DF;

class InteractionTest : public ::testing::Test {
 protected:
  Interaction in{MainLayout()};
  const int up = Index(name::kPeriodUp);
  const int down = Index(name::kPeriodDown);
  const int alphaDown = Index(name::kAlphaDown);
  const int time = Index(name::kTime);
  const int animation = Index(name::kAnimation);
  ButtonLook LookOf(int c) const { return in.Look(c, kFace, kFace); }
};

TEST_F(InteractionTest, PointedAtOnlyWhileActiveAndEnteredWithoutTheButtonHeld) {
  // Inactive window: entering shows nothing.
  EXPECT_FALSE(Has(in.PointerEnter(up, {10, 10}, false), ActionKind::Repaint));
  EXPECT_EQ(LookOf(up).caption, kFace);
  in.PointerLeave(up);

  in.SetActive(true);
  // Entering with the left button held: not pointed at, and no tip.
  Actions held = in.PointerEnter(up, {10, 10}, true);
  EXPECT_TRUE(held.empty());
  EXPECT_FALSE(in.IsPointedAt(up));
  // Once the pointer moves with the button up, it is.
  EXPECT_TRUE(Has(in.PointerMotion(up, {11, 10}, false), ActionKind::Repaint, up));
  EXPECT_EQ(LookOf(up), (ButtonLook{kHotCaption, kFace, Edge::Raised, 0, 0, kEdgeWidth}));
  in.PointerLeave(up);

  Actions enter = in.PointerEnter(down, {10, 40}, false);
  EXPECT_TRUE(Has(enter, ActionKind::Repaint, down));
  EXPECT_TRUE(Has(enter, ActionKind::ArmTipTimer));
  EXPECT_TRUE(in.IsPointedAt(down));
  // Losing the active state ends it.
  EXPECT_TRUE(Has(in.SetActive(false), ActionKind::Repaint, down));
  EXPECT_EQ(LookOf(down).caption, kFace);
}

TEST_F(InteractionTest, ClickTakesFocusAndCaptionHidesWhenThePointerLeaves) {
  in.SetActive(true);
  in.PointerEnter(alphaDown, {60, 120}, false);
  Actions press = in.LeftPress(alphaDown, {60, 120});
  EXPECT_FALSE(Has(press, ActionKind::StartDrag));
  EXPECT_TRUE(Has(press, ActionKind::FocusChanged, alphaDown));
  EXPECT_EQ(LookOf(alphaDown), (ButtonLook{kHotCaption, kFace, Edge::Sunken, kPressedOffsetX,
                                           kPressedOffsetY, kEdgeWidth}));
  Actions release = in.LeftRelease(true);
  EXPECT_TRUE(Has(release, ActionKind::Click, alphaDown));
  EXPECT_EQ(LookOf(alphaDown).caption, kHotCaption);  // still pointed at
  in.PointerLeave(alphaDown);
  EXPECT_EQ(LookOf(alphaDown), (ButtonLook{kFace, kFace, Edge::Flat, 0, 0}));
  EXPECT_EQ(in.Focus(), alphaDown);
}

TEST_F(InteractionTest, APressedCaptionShiftsAndTheEdgeWidensByTheScale) {
  for (auto [scale, edge] : {std::pair{1.0, 1}, {1.25, 1}, {1.5, 2}, {2.0, 2}, {3.0, 3}}) {
    Interaction scaled(MainLayout(), scale);
    scaled.SetActive(true);
    scaled.PointerEnter(down, {60, 120}, false);
    EXPECT_EQ(scaled.Look(down, kFace, kFace).edgeWidth, edge) << scale;  // raised
    scaled.LeftPress(down, {60, 120});
    const ButtonLook look = scaled.Look(down, kFace, kFace);
    EXPECT_EQ(look.offsetX, std::lround(kPressedOffsetX * scale)) << scale;
    EXPECT_EQ(look.offsetY, std::lround(kPressedOffsetY * scale)) << scale;
    EXPECT_EQ(look.edgeWidth, edge) << scale;  // sunken
    scaled.LeftRelease(true);
    EXPECT_EQ(scaled.Look(down, kFace, kFace).offsetY, 0) << scale;
  }
  // Rescaled while the button is held: still pressed, shifted by the new scale's offset.
  Interaction in(MainLayout(), 1.0);
  in.SetActive(true);
  in.PointerEnter(down, {60, 120}, false);
  in.LeftPress(down, {60, 120});
  in.SetScale(2.0);
  EXPECT_EQ(in.Look(down, kFace, kFace).offsetY, std::lround(kPressedOffsetY * 2.0));
  EXPECT_EQ(in.Look(down, kFace, kFace).edgeWidth, 2);
  EXPECT_TRUE(in.IsPressed(down));
}

TEST_F(InteractionTest, TheDrawnSignatureChangesWithWhatALabelOrButtonIsDrawnFrom) {
  ControlModel model(MainLayout());
  in.SetActive(true);
  const auto sig = [&](const Interaction& i, int c) { return DrawnSignature(model, i, c); };
  model.WriteProperty(time, prop::kLabelCaption, Text("12:34"));
  const std::string label = sig(in, time);
  model.WriteProperty(time, prop::kLabelCaption, Text("12:35"));
  EXPECT_NE(sig(in, time), label);
  model.WriteProperty(time, prop::kLabelCaption, Text("12:34"));
  EXPECT_EQ(sig(in, time), label);  // back to the same text: the same pixels
  model.WriteProperty(time, prop::kLabelTextColour, std::int64_t{0x123456});
  EXPECT_NE(sig(in, time), label);

  const std::string resting = sig(in, up);
  in.PointerEnter(up, {10, 10}, false);
  const std::string pointed = sig(in, up);
  EXPECT_NE(pointed, resting);
  Interaction twice(MainLayout(), 2.0);  // the same state, its edge twice as wide
  twice.SetActive(true);
  twice.PointerEnter(up, {10, 10}, false);
  EXPECT_NE(sig(twice, up), pointed);
  in.PointerLeave(up);
  EXPECT_EQ(sig(in, up), resting);

  EXPECT_EQ(sig(in, animation), "");  // a picture box is not drawn from a signature
}

TEST_F(InteractionTest, ReleaseAwayFromThePressedButtonIsNoClick) {
  in.SetActive(true);
  in.PointerEnter(up, {60, 190}, false);
  in.LeftPress(up, {60, 190});
  in.PointerLeave(up);
  EXPECT_FALSE(in.IsPressed(up));  // drawn raised no more while the pointer is away
  in.PointerEnter(up, {60, 190}, true);
  EXPECT_TRUE(in.IsPressed(up));  // and pressed again when it comes back
  in.PointerLeave(up);
  EXPECT_FALSE(Has(in.LeftRelease(false), ActionKind::Click));
  // Entering another button with the left button held while pressing elsewhere does not
  // make it pointed at.
  in.LeftPress(up, {60, 190});
  in.PointerEnter(down, {60, 170}, true);
  EXPECT_FALSE(in.IsPointedAt(down));
}

TEST_F(InteractionTest, PressesOnTheFaceLabelsAndPictureBoxesMoveTheWindow) {
  for (int control : {-1, time, animation, Index(name::kWeatherIcon), Index(name::kCreditTop)}) {
    Actions a = in.LeftPress(control, {500, 400});
    ASSERT_EQ(a.size(), 1u) << control;
    EXPECT_EQ(a[0], (Action{ActionKind::StartDrag, control, {500, 400}}));
    EXPECT_TRUE(in.LeftRelease(true).empty());
  }
  EXPECT_EQ(in.Focus(), -1);
}

TEST_F(InteractionTest, EnterClicksTheDefaultButtonWhateverHasTheFocus) {
  in.LeftPress(alphaDown, {0, 0});
  in.LeftRelease(true);
  Actions a = in.KeyDown(Key::Enter, {});
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0], (Action{ActionKind::Click, up}));
  EXPECT_EQ(in.Focus(), alphaDown);  // Enter does not move the focus
  // A held Enter key repeats without clicking again until it is released.
  EXPECT_TRUE(in.KeyDown(Key::Enter, {}).empty());
  in.KeyUp(Key::Enter);
  EXPECT_EQ(in.KeyDown(Key::Enter, {}).size(), 1u);
}

TEST_F(InteractionTest, KeysWithModifiersDoNothing) {
  for (Modifiers m : {Modifiers{true, false, false}, Modifiers{false, true, false},
                      Modifiers{false, false, true}}) {
    EXPECT_TRUE(in.KeyDown(Key::Escape, m).empty());
    EXPECT_TRUE(in.KeyDown(Key::Enter, m).empty());
    EXPECT_TRUE(in.KeyDown(Key::Space, m).empty());
  }
  EXPECT_EQ(in.KeyDown(Key::Escape, {}), (Actions{{ActionKind::Close}}));
  EXPECT_TRUE(in.KeyDown(Key::Other, {}).empty());
}

TEST_F(InteractionTest, TabCyclesTheFiveTabStopsBothWays) {
  const int stops[] = {up, down, Index(name::kAlphaUp), alphaDown, Index(name::kCalendar)};
  for (int round = 0; round < 2; ++round)
    for (int stop : stops) {
      EXPECT_TRUE(Has(in.KeyDown(Key::Tab, {}), ActionKind::FocusChanged, stop));
      EXPECT_EQ(in.Focus(), stop);
    }
  for (int i = 3; i >= 0; --i) {
    in.KeyDown(Key::Tab, {true, false, false});
    EXPECT_EQ(in.Focus(), stops[i]);
  }
  // Shift+Tab from no focus starts at the last stop.
  Interaction fresh{MainLayout()};
  fresh.KeyDown(Key::Tab, {true, false, false});
  EXPECT_EQ(fresh.Focus(), stops[4]);
}

TEST_F(InteractionTest, SpaceClicksTheFocusedButtonOnly) {
  EXPECT_TRUE(in.KeyDown(Key::Space, {}).empty());  // nothing has the focus
  in.KeyUp(Key::Space);
  in.KeyDown(Key::Tab, {});
  in.KeyDown(Key::Tab, {});
  EXPECT_EQ(in.KeyDown(Key::Space, {}), (Actions{{ActionKind::Click, down}}));
  EXPECT_TRUE(in.KeyDown(Key::Space, {}).empty());  // key repeat
  in.KeyUp(Key::Space);
  for (int i = 0; i < 3; ++i) in.KeyDown(Key::Tab, {});
  EXPECT_EQ(in.Focus(), Index(name::kCalendar));
  EXPECT_TRUE(in.KeyDown(Key::Space, {}).empty());  // the calendar is no button
}

TEST_F(InteractionTest, TipShowsAfterRestAndHidesOnPressOrLeave) {
  in.SetActive(true);
  in.PointerEnter(up, {500, 450}, false);
  EXPECT_TRUE(Has(in.PointerMotion(up, {505, 452}, false), ActionKind::ArmTipTimer));
  EXPECT_EQ(in.TipTimerExpired(), (Actions{{ActionKind::ShowTip, up, {505, 452}}}));
  EXPECT_TRUE(in.PointerMotion(up, {506, 452}, false).empty());  // shown: stays
  Actions press = in.LeftPress(up, {506, 452});
  EXPECT_TRUE(Has(press, ActionKind::HideTip));
  in.LeftRelease(true);
  EXPECT_TRUE(in.TipTimerExpired().empty());  // no tip without rest after a click...
  in.PointerMotion(up, {507, 452}, false);
  EXPECT_EQ(in.TipTimerExpired().size(), 1u);  // ...until the pointer rests again
  EXPECT_TRUE(Has(in.PointerLeave(up), ActionKind::HideTip));
  EXPECT_TRUE(in.TipTimerExpired().empty());
  // Another mouse button hides it too.
  in.PointerEnter(down, {500, 420}, false);
  in.TipTimerExpired();
  EXPECT_TRUE(Has(in.OtherPress(), ActionKind::HideTip));
}

// Labels and pictures show a tip after rest as buttons do, but take no pointed-at look, and
// a press on them still drags the window.
TEST_F(InteractionTest, LabelsAndPicturesShowTipsWithoutALook) {
  const int weather = Index(name::kWeatherTemp), icon = Index(name::kWeatherIcon);
  EXPECT_TRUE(in.PointerEnter(weather, {300, 300}, false).empty());  // inactive window
  in.SetActive(true);
  Actions enter = in.PointerEnter(weather, {300, 300}, false);
  EXPECT_EQ(enter, (Actions{{ActionKind::ArmTipTimer, weather}}));
  EXPECT_FALSE(in.IsPointedAt(weather));
  EXPECT_EQ(in.TipTimerExpired(), (Actions{{ActionKind::ShowTip, weather, {300, 300}}}));
  EXPECT_TRUE(Has(in.PointerLeave(weather), ActionKind::HideTip));
  // Entered with the button held (a drag passing over): no tip.
  EXPECT_TRUE(in.PointerEnter(icon, {320, 300}, true).empty());
  in.PointerLeave(icon);
  // The pointer rests on the icon, then moves on to the face before the delay ends.
  in.PointerMotion(icon, {321, 301}, false);
  in.PointerLeave(icon);
  EXPECT_TRUE(in.TipTimerExpired().empty());
  // A press on a label with its tip shown hides the tip and drags.
  in.PointerEnter(weather, {300, 300}, false);
  in.TipTimerExpired();
  Actions press = in.LeftPress(weather, {300, 300});
  EXPECT_TRUE(Has(press, ActionKind::HideTip));
  EXPECT_TRUE(Has(press, ActionKind::StartDrag));
}

}  // namespace
}  // namespace dw::ui
