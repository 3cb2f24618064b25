/*
 * Carries out what every port shares: window requests go to the MainWindowPort, the interaction's
 * actions are run in order, and all timers live in one TimerBook. Before StartFront and after
 * StopFront the window calls do nothing, since main_ is null. Timer ids share one space: the
 * front's three ids start at 1 << 20, port ids start at kPortTimerIds, and TimerEvent takes any
 * other id as a control's. Each method that changes the book then calls TimersChanged so the port
 * can arm its wake-up again.
 */
#include "shell/front/shell_front.h"

#include "ui/properties.h"

namespace dw::shell::front {

namespace {
// The front's own timers, beside the control indexes.
constexpr int kTipTimer = 1 << 20;
constexpr int kWakeTimer = kTipTimer + 1;  // the program's own wake-up (Desktop::WakeAfter)
// A change of the network comes as a burst of messages (a link, its addresses, its routes):
// the program hears of it once, when the burst has settled.
constexpr int kNetworkSettleTimer = kTipTimer + 2;
constexpr int kNetworkSettleMs = 1000;
}  // namespace

// book_ keeps a reference to the clock, so clock_ must be built first; the header declares it
// first.
ShellFront::ShellFront(std::unique_ptr<TimerClock> clock)
    : clock_(std::move(clock)), book_(*clock_) {}

ShellFront::~ShellFront() {
  if (model_) model_->SetObserver(nullptr);
}

void ShellFront::StartFront(MainWindowPort& main, ui::ControlModel& model, double scale,
                            ControlWindowPort& windows) {
  main_ = &main;
  model_ = &model;
  // Cleared first so a second StartFront does not append to the last model's records.
  records_.clear();
  for (int i = 0; i < model.Count(); ++i) records_.push_back(model.Record(i));
  interaction_ = std::make_unique<ui::Interaction>(records_, scale);
  views_ = std::make_unique<ControlViews>(model, *interaction_, windows);
  // Set before MakeWindows so the first paint uses a look that ShowLook chose before the start.
  views_->SetLook(look_);
  views_->MakeWindows();
  // Only now, because OnPropertyChanged reads both the model and the views.
  model.SetObserver(this);
  for (int i = 0; i < model.Count(); ++i)
    if (model.Record(i).cls == ui::ControlClass::Timer && model.Period(i) > 0)
      book_.SetPeriod(i, model.Period(i));
  TimersChanged();
}

void ShellFront::StopFront() {
  // model_, interaction_ and the book stay; once views_ is reset, Started() returns false.
  if (views_) views_->StopAnimations();
  views_.reset();
  main_ = nullptr;
}

ui::ScreenRect ShellFront::WindowRect() {
  return main_ ? main_->Rect() : ui::ScreenRect{};
}

void ShellFront::MoveWindow(int x, int y) {
  if (main_) main_->Move(x, y);
}

void ShellFront::SetStacking(ui::Stacking stacking) {
  if (main_) main_->SetStacking(stacking);
}

void ShellFront::SetIcon(int width, int height, const std::vector<std::uint32_t>& argb) {
  if (main_) main_->SetIcon(width, height, argb);
}

std::optional<int> ShellFront::AppliedAlpha() const {
  return main_ ? main_->Alpha() : std::nullopt;
}

void ShellFront::SetWindowAlpha(int level) {
  if (main_) main_->SetAlpha(level);
}

void ShellFront::SetWindowShape(const std::vector<ShapeRect>& rects) {
  if (main_) main_->SetShape(rects);
}

void ShellFront::ShowLook(ui::Look look, const ByteSet& facePicture) {
  // An empty picture is skipped; a non-empty one is passed on even when the look is unchanged.
  if (main_ && !facePicture.empty()) main_->SetFace(facePicture);
  if (look == look_) return;
  look_ = look;
  if (views_) {
    views_->SetLook(look);
    HideTip();  // a tip drawn in the other look's colours goes; the next one is drawn anew
  }
  LookChanged();
}

void ShellFront::SetWindowEdge(EdgeSource source) {
  if (main_) main_->SetEdge(std::move(source));
}

void ShellFront::ShowNote(const std::string& utf8) {
  if (!main_) return;
  const ui::ScreenRect r = main_->Rect();
  // For a 300 × 150 window at (100, 50), the tip is asked at (200, 100).
  ShowTip(utf8, {r.x + r.width / 3, r.y + r.height / 3});
  main_->SetAutomationText(AutomationText::Note, utf8);
  noteShown_ = true;
}

void ShellFront::PressSeen() {
  // Only the first press after a note does anything, so other tips are not hidden by every press.
  if (!noteShown_ || !main_) return;
  noteShown_ = false;
  HideTip();
  main_->SetAutomationText(AutomationText::Note, "");
}

void ShellFront::OnPropertyChanged(int control, int number) {
  // Timer controls have no view; only a new period matters, and it restarts the book entry under
  // the control's index.
  if (model_->Record(control).cls == ui::ControlClass::Timer) {
    if (number == ui::prop::kTimerPeriod) SetTimerPeriod(control, model_->Period(control));
    return;
  }
  if (views_) views_->PropertyChanged(control, number);
}

void ShellFront::SetEvents(ShellEvents* events) {
  events_ = events;
  // A first show seen while no events were wired waits as Pending; wiring them tells it once and
  // moves to Told.
  if (events_ && firstShow_ == FirstShow::Pending) {
    firstShow_ = FirstShow::Told;
    events_->OnWindowShown();
  }
}

void ShellFront::WindowShown() {
  if (firstShow_ != FirstShow::NotYet) return;
  firstShow_ = FirstShow::Pending;
  SetEvents(events_);
}

void ShellFront::PublishState(const std::string& utf8) {
  // The controls' texts first: whoever sees the new state then finds them current too.
  if (views_) views_->PublishTexts();
  if (main_) main_->SetAutomationText(AutomationText::State, utf8);
}

void ShellFront::Execute(const ui::Actions& actions) {
  for (const ui::Action& a : actions) {
    // Checked before each action, so once running_ turns false the rest of the list is dropped.
    if (!running_) return;
    switch (a.kind) {
      case ui::ActionKind::Repaint:
        if (views_) views_->Invalidate(a.control);
        break;
      case ui::ActionKind::Click:
        if (events_) events_->OnControlEvent(a.control, ControlEvent::Clicked);
        break;
      case ui::ActionKind::Close:
        CloseWindow();
        break;
      case ui::ActionKind::StartDrag:
        StartDrag(a.at);
        break;
      case ui::ActionKind::ArmTipTimer:
        SetTimerOnce(kTipTimer, ui::kTipDelayMs);
        break;
      case ui::ActionKind::CancelTipTimer:
        CancelTimer(kTipTimer);
        break;
      case ui::ActionKind::ShowTip: {
        const std::string tip = views_ ? views_->Tip(a.control) : std::string();
        if (!tip.empty()) ShowTip(tip, a.at);
        break;
      }
      case ui::ActionKind::HideTip:
        HideTip();
        break;
      case ui::ActionKind::FocusChanged:
        if (main_)
          main_->SetAutomationText(AutomationText::FocusName,
                                   a.control >= 0 ? model_->Record(a.control).name : "");
        break;
    }
  }
}

void ShellFront::PointerOver(int control, ui::Point at, bool leftHeld) {
  // A move within one control sends nothing; otherwise under_ changes first, then the old
  // control's leave runs before the new one's enter.
  if (control == under_ || !interaction_) return;
  const int before = under_;
  under_ = control;
  if (before >= 0) Execute(interaction_->PointerLeave(before));
  if (control >= 0) Execute(interaction_->PointerEnter(control, at, leftHeld));
}

void ShellFront::PointerEntered(int control, ui::Point at, bool leftHeld) {
  if (control < 0 || !interaction_) return;
  under_ = control;
  Execute(interaction_->PointerEnter(control, at, leftHeld));
}

void ShellFront::PointerLeft(int control) {
  if (control < 0 || !interaction_) return;
  // A leave that comes after another control's enter keeps the newer under_.
  if (under_ == control) under_ = -1;
  Execute(interaction_->PointerLeave(control));
}

void ShellFront::SetTimerOnce(int id, int delayMs) {
  book_.SetOnce(id, delayMs);
  TimersChanged();
}

void ShellFront::SetTimerPeriod(int id, int periodMs) {
  book_.SetPeriod(id, periodMs);
  TimersChanged();
}

void ShellFront::CancelTimer(int id) {
  book_.Cancel(id);
  TimersChanged();
}

bool ShellFront::DeliverDueTimers() {
  bool delivered = false;
  for (int id : book_.DueNow()) {
    // Deliver checks again, since an earlier handler may have cancelled or held this timer.
    if (!running_ || !book_.Deliver(id)) continue;
    delivered = true;
    TimerEvent(id);
  }
  // Called even when nothing ran, since ComesDue may have moved a timer's steady due time.
  TimersChanged();
  return delivered;
}

void ShellFront::ClockWasSet(bool resumed) {
  book_.ClockChanged();
  TimersChanged();
  if (events_) events_->OnClockChanged(resumed);
}

void ShellFront::TimerEvent(int id) {
  if (id == kTipTimer) {
    if (interaction_) Execute(interaction_->TipTimerExpired());
  } else if (id == kWakeTimer) {
    // The work is moved out first, so it may call WakeAfter to set the next wake-up.
    if (auto work = std::move(wake_)) work();
  } else if (id == kNetworkSettleTimer) {
    networkPending_ = false;
    if (events_) events_->OnNetworkChanged();
  } else if (id >= kPortTimerIds) {
    OnPortTimer(id);
  } else if (events_) {
    events_->OnControlEvent(id, ControlEvent::Periodic);
  }
}

void ShellFront::WakeAfter(int delayMs, std::function<void()> work) {
  // A negative delay clears the work and cancels; a delay of 0 still arms the timer.
  wake_ = delayMs >= 0 ? std::move(work) : nullptr;
  if (wake_)
    SetTimerOnce(kWakeTimer, delayMs);
  else
    CancelTimer(kWakeTimer);
}

void ShellFront::NetworkNews() {
  // The timer is not restarted by later news, so the program hears one second after a burst's
  // first message.
  if (networkPending_) return;
  networkPending_ = true;
  SetTimerOnce(kNetworkSettleTimer, kNetworkSettleMs);
}

void ShellFront::HoldTimerWhileHidden(int timerControl) {
  heldWhileUnseen_.insert(timerControl);
  UpdateHeldTimers();
}

void ShellFront::SetUnseen(bool unseen) {
  unseen_ = unseen;
  UpdateHeldTimers();
}

void ShellFront::UpdateHeldTimers() {
  // Hold makes a book entry for an id not yet set, so a timer started later starts held.
  for (int id : heldWhileUnseen_) book_.Hold(id, unseen_);
  TimersChanged();
}

}  // namespace dw::shell::front
