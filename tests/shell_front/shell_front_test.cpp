// The shell's front over a port that records what it is asked, on a clock the test moves:
// the interaction's actions carried out, the pointer's crossings, the timers held while the
// widget cannot be seen, the program's wake-up and the settling of network news.
#include "shell/front/shell_front.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/properties.h"

namespace dw::shell::front {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Steady time starts at a fixed value and moves only when a test sets now. Wall time is always
// half a second ahead of it, so the two readings are never equal.
struct Clock final : TimerClock {
  std::int64_t now = 1'000'000'000'000;
  std::int64_t SteadyNs() const override { return now; }
  std::int64_t WallNs() const override { return now + 500'000'000; }
};

// This port makes no windows. It logs only the control whose look is begun, so a test can see
// which controls were repainted. StartAnimation aborts because this layout has no picture box.
struct NoWindows final : ControlWindowPort {
  std::vector<std::string> log;
  struct S final : Surface {
    void Fill(int, int, int, int, ui::Colour) override {}
    void Text(const std::string&, const ui::FontSpec&, ui::Colour, const ui::TextPlan&, int, int,
              int, int) override {}
    void Picture(const ui::Frame&, int, int) override {}
    void Mask(const ui::CoverageMask&, int, int, ui::Colour) override {}
  } surface;
  bool MakeWindow(int, const ui::ControlRecord&) override { return true; }
  void PlaceWindow(int, const ui::ControlRecord&) override {}
  void PublishCaption(int, const std::string&) override {}
  void PublishTip(int, const std::string&) override {}
  Surface* BeginLook(int c) override {
    log.push_back("paint " + std::to_string(c));
    return &surface;
  }
  void EndLook(int, const std::string&) override {}
  ui::FrameSink& StartAnimation(int, const ui::Rect&) override { std::abort(); }
  void EndAnimation(int) override {}
};

// Any event other than Clicked is logged as a tick, which covers the timer control's events.
struct Recorder final : ShellEvents {
  std::vector<std::string> log;
  void OnControlEvent(int control, ControlEvent e) override {
    log.push_back((e == ControlEvent::Clicked ? "click " : "tick ") + std::to_string(control));
  }
  void OnNetworkChanged() override { log.push_back("network"); }
  void OnClockChanged(bool) override { log.push_back("clock"); }
};

struct FakeMain final : MainWindowPort {
  explicit FakeMain(std::vector<std::string>* log) : asked(log) {}
  std::vector<std::string>* asked;
  void Move(int, int) override {}
  // The note test expects its tip at 60,100, that is 30 + 90/3 and 60 + 120/3, a third of the way
  // into this rectangle.
  ui::ScreenRect Rect() const override { return {30, 60, 90, 120}; }
  void SetStacking(ui::Stacking) override {}
  void SetIcon(int, int, const std::vector<std::uint32_t>&) override {}
  void SetShape(const std::vector<ShapeRect>&) override {}
  void SetFace(const ByteSet& picture) override {
    asked->push_back("face " + std::to_string(picture.size()));
  }
  void SetAlpha(int) override {}
  std::optional<int> Alpha() const override { return std::nullopt; }
  void SetAutomationText(AutomationText which, const std::string& s) override {
    // The prefix is picked by the AutomationText value, so the order of this array decides how
    // each kind is logged.
    const char* names[] = {"state ", "focus ", "note "};
    asked->push_back(names[static_cast<int>(which)] + s);
  }
};

// Platform calls only append to asked, or do nothing. The using lines expose ShellFront's
// protected members to the tests.
class FakeShell final : public ShellFront {
 public:
  // ShellFront takes ownership of the clock, while MakeClock writes the raw pointer into the
  // caller's variable so the test can move the time the front reads.
  explicit FakeShell(Clock*& clock) : ShellFront(MakeClock(clock)) {}
  std::vector<std::string> asked;
  FakeMain main{&asked};

  // running_ is set here and cleared by CloseWindow. The first test shows that an action after
  // Close reaches neither the port nor the program.
  void Start(ui::ControlModel& model, ControlWindowPort& windows, ShellEvents& events) {
    StartFront(main, model, 1.0, windows);
    SetEvents(&events);
    running_ = true;
  }
  // The port's loop: wakes when the book says and delivers.
  void RunFor(Clock& clock, std::int64_t ms) {
    // The loop jumps to each due time up to the end and delivers what is due there. std::max keeps
    // the clock from going back, and the final assignment leaves it at the end. For example, 200
    // ms moves it by 200,000,000 ns.
    const std::int64_t end = clock.now + ms * 1'000'000;
    while (auto next = NextTimerNs()) {
      if (*next > end) break;
      clock.now = std::max(clock.now, *next);
      DeliverDueTimers();
    }
    clock.now = end;
  }
  using ShellFront::ClockWasSet;
  using ShellFront::Execute;
  using ShellFront::Input;
  using ShellFront::NetworkNews;
  using ShellFront::PointerOver;
  using ShellFront::PressSeen;
  using ShellFront::SetUnseen;
  using ShellFront::Views;

  bool CreateMainWindow(ui::ControlModel&, const ui::WindowRecord&, const ByteSet&) override {
    return true;
  }
  void Show() override {}
  double DisplayDpi() override { return 0; }
  std::vector<ui::Monitor> Monitors() override { return {}; }
  void CloseWindow() override {
    asked.push_back("close");
    running_ = false;
  }
  void Run(ShellEvents&) override {}
  void Beep() override {}
  void Post(std::function<void()>) override {}

 private:
  static std::unique_ptr<TimerClock> MakeClock(Clock*& out) {
    auto clock = std::make_unique<Clock>();
    out = clock.get();
    return clock;
  }
  void StartDrag(ui::Point at) override { asked.push_back("drag " + std::to_string(at.x)); }
  void ShowTip(const std::string& utf8, ui::Point at) override {
    asked.push_back("tip " + utf8 + " at " + std::to_string(at.x) + "," + std::to_string(at.y));
  }
  void HideTip() override { asked.push_back("hide tip"); }
};

const ui::ControlRecord kLayout[] = {
    {"label", ui::ControlClass::Label, 0, 0, 50, 20, true, false, "a"},
    {"button", ui::ControlClass::SuperBtn, 0, 30, 50, 20, true, true, "b", "the tip"},
    {"tick", ui::ControlClass::Timer, 0, 0, 0, 0, false, false},
};

struct Front : ::testing::Test {
  ui::ControlModel model{kLayout};
  NoWindows windows;
  Recorder events;
  // clock must be declared before shell. Otherwise its nullptr initializer would run after shell's
  // constructor and overwrite the pointer MakeClock stored.
  Clock* clock = nullptr;
  FakeShell shell{clock};
  void SetUp() { shell.Start(model, windows, events); }
};

// A ShowTip on the tipless label and the Click after Close leave no trace. The first Click goes to
// the program, not to the port.
TEST_F(Front, ActionsReachThePortAndTheProgramInOrderUntilTheWindowCloses) {
  shell.Execute({{ui::ActionKind::ShowTip, 1, {5, 5}},
                 {ui::ActionKind::ShowTip, 0, {5, 5}},  // a label without a tip: nothing
                 {ui::ActionKind::FocusChanged, 1},
                 {ui::ActionKind::Click, 1},
                 {ui::ActionKind::StartDrag, -1, {7, 8}},
                 {ui::ActionKind::HideTip},
                 {ui::ActionKind::Close},
                 {ui::ActionKind::Click, 1}});
  EXPECT_THAT(shell.asked,
              ElementsAre("tip the tip at 5,5", "focus button", "drag 7", "hide tip", "close"));
  EXPECT_THAT(events.log, ElementsAre("click 1"));
}

// The first paint and the cleared logs leave only the hover repaint of control 1. The tip appears
// once the delay timer fires, 10 ms of margin later. A second leave produces no second hide.
TEST_F(Front, ThePointerOverAButtonRaisesItsEdgeAndItsTipComesAfterTheDelay) {
  shell.Execute(shell.Input().SetActive(true));
  shell.Views().PaintPending();
  windows.log.clear();
  shell.asked.clear();
  shell.PointerOver(1, {10, 40}, false);
  EXPECT_TRUE(shell.Input().IsPointedAt(1));
  shell.Views().PaintPending();
  EXPECT_THAT(windows.log, ElementsAre("paint 1"));
  shell.RunFor(*clock, ui::kTipDelayMs + 10);
  EXPECT_THAT(shell.asked, ElementsAre("tip the tip at 10,40"));
  shell.PointerOver(-1, {0, 0}, false);
  EXPECT_FALSE(shell.Input().IsPointedAt(1));
  shell.PointerOver(-1, {0, 0}, false);  // no second leave
  EXPECT_THAT(shell.asked, ElementsAre("tip the tip at 10,40", "hide tip"));
}

// Writing the label publishes nothing by itself; only PublishState adds the state line. The first
// press hides the tip and empties the note, and the second press finds nothing to undo.
TEST_F(Front, TheNoteShowsAThirdIntoTheWindowAndTheStateFollowsTheControlsTexts) {
  shell.ShowNote("about");
  model.WriteProperty("label", ui::prop::kLabelCaption, Text("new"));
  shell.PublishState("look=1");
  EXPECT_THAT(shell.asked, ElementsAre("tip about at 60,100", "note about", "state look=1"));
  // It stays until the next press, which takes the tip and the published note away once.
  shell.asked.clear();
  shell.PressSeen();
  shell.PressSeen();
  EXPECT_THAT(shell.asked, ElementsAre("hide tip", "note "));
}

// Five 1000 ms periods pass unseen with no event. Within 100 ms of being seen again exactly one
// tick arrives, and after that the timer keeps its normal period.
TEST_F(Front, ATimerHeldWhileUnseenDeliversOneEventWhenSeenAgain) {
  model.WriteProperty("tick", ui::prop::kTimerPeriod, std::int64_t{1000});
  shell.HoldTimerWhileHidden(2);
  shell.SetUnseen(true);
  shell.RunFor(*clock, 5000);
  EXPECT_THAT(events.log, IsEmpty());
  shell.SetUnseen(false);
  shell.RunFor(*clock, 100);
  EXPECT_THAT(events.log, ElementsAre("tick 2"));
  shell.RunFor(*clock, 1000);
  EXPECT_THAT(events.log, ElementsAre("tick 2", "tick 2"));
}

// The two pieces of news, 200 ms apart, settle into one OnNetworkChanged, and the 300 ms wake-up
// runs once. WakeAfter(-1, nullptr) cancels the pending 100 ms wake-up. ClockWasSet is told to the
// program at once, without waiting on a timer.
TEST_F(Front, TheWakeUpRunsOnceAndANetworkBurstIsToldOnceSettled) {
  int woken = 0;
  shell.WakeAfter(300, [&] { ++woken; });
  shell.NetworkNews();
  shell.RunFor(*clock, 200);
  shell.NetworkNews();  // the same burst
  shell.RunFor(*clock, 2000);
  EXPECT_EQ(woken, 1);
  EXPECT_THAT(events.log, ElementsAre("network"));
  shell.WakeAfter(100, [&] { ++woken; });
  shell.WakeAfter(-1, nullptr);  // called off
  shell.RunFor(*clock, 500);
  EXPECT_EQ(woken, 1);
  shell.ClockWasSet(false);
  EXPECT_THAT(events.log, ElementsAre("network", "clock"));
}

}  // namespace
}  // namespace dw::shell::front
