/*
 * Keeps the main window's pointer, focus and tip state and turns each input event into an ordered
 * list of actions for the backend. All handlers share this state: hot_ is the pointed-at button,
 * pressed_ is the button under a held left button, focus_ is the keyboard focus, and tipFor_ with
 * its armed and shown flags tracks a single tip. pressed_ clears only through LeftRelease. An
 * armed tip shows only when the backend calls TipTimerExpired. Look reads the same state to pick a
 * button's colours and edge.
 */
#include "ui/interaction/interaction.h"

#include "ui/scale.h"

namespace dw::ui {

// Only a view of the layout is kept, so the records must outlive this object; the pressed offset
// and edge width are stored already scaled.
Interaction::Interaction(std::span<const ControlRecord> layout, double scale)
    : layout_(layout),
      pressedOffset_{Scaled(kPressedOffsetX, scale), Scaled(kPressedOffsetY, scale)},
      edgeWidth_(Scaled(kEdgeWidth, scale)) {}

void Interaction::SetScale(double scale) {
  pressedOffset_ = {Scaled(kPressedOffsetX, scale), Scaled(kPressedOffsetY, scale)};
  edgeWidth_ = Scaled(kEdgeWidth, scale);
}

// The bounds check makes -1 (the window surface) and any out-of-range index count as no button.
bool Interaction::IsButton(int control) const {
  return control >= 0 && control < static_cast<int>(layout_.size()) &&
         layout_[control].cls == ControlClass::SuperBtn;
}

bool Interaction::BearsTip(int control) const {
  if (control < 0 || control >= static_cast<int>(layout_.size())) return false;
  const ControlClass cls = layout_[control].cls;
  return cls == ControlClass::SuperBtn || cls == ControlClass::Label || cls == ControlClass::PicBox;
}

// Arming again restarts the delay in the backend; a tip that is already shown stays shown.
void Interaction::ArmTip(int control, Actions& out) {
  out.push_back({ActionKind::ArmTipTimer, control});
  tipFor_ = control;
  tipArmed_ = true;
}

void Interaction::SetHot(int control, Actions& out) {
  // An unchanged control gives no actions; otherwise both the old and the new control repaint,
  // skipping -1.
  if (hot_ == control) return;
  int old = hot_;
  hot_ = control;
  if (old >= 0) out.push_back({ActionKind::Repaint, old});
  if (control >= 0) out.push_back({ActionKind::Repaint, control});
}

void Interaction::SetFocus(int control, Actions& out) {
  if (focus_ == control) return;
  int old = focus_;
  focus_ = control;
  // Only buttons repaint for a focus change, but FocusChanged is emitted for any change, including
  // a change to -1.
  if (IsButton(old)) out.push_back({ActionKind::Repaint, old});
  if (IsButton(control)) out.push_back({ActionKind::Repaint, control});
  out.push_back({ActionKind::FocusChanged, control});
}

void Interaction::HideTip(Actions& out) {
  // Each action is emitted only for the state it undoes; tipFor_ keeps its value.
  if (tipArmed_) out.push_back({ActionKind::CancelTipTimer});
  if (tipShown_) out.push_back({ActionKind::HideTip});
  tipArmed_ = tipShown_ = false;
}

Actions Interaction::PointerEnter(int control, Point at, bool leftHeld) {
  Actions out;
  under_ = control;
  pointer_ = at;
  if (!IsButton(control)) {
    // A label or picture box shows its tip, if it has one, but no pointed-at look.
    if (BearsTip(control) && active_ && !leftHeld && pressed_ < 0) ArmTip(control, out);
    return out;
  }
  // Coming back over the button still held down restores its sunken look, because IsPressed needs
  // pressedInside_.
  if (pressed_ == control) {
    pressedInside_ = true;
    out.push_back({ActionKind::Repaint, control});
  } else if (active_ && !leftHeld && pressed_ < 0) {
    SetHot(control, out);
    ArmTip(control, out);
  }
  return out;
}

Actions Interaction::PointerLeave(int control) {
  Actions out;
  if (under_ == control) under_ = -1;
  if (!IsButton(control)) {
    if (tipFor_ == control) HideTip(out);
    return out;
  }
  // Leaving the held button raises it again without releasing it.
  if (pressed_ == control && pressedInside_) {
    pressedInside_ = false;
    out.push_back({ActionKind::Repaint, control});
  }
  if (hot_ == control) SetHot(-1, out);
  HideTip(out);
  return out;
}

Actions Interaction::PointerMotion(int control, Point at, bool leftHeld) {
  Actions out;
  pointer_ = at;
  under_ = control;
  if (pressed_ >= 0) return out;
  if (!IsButton(control)) {
    if (BearsTip(control) && active_ && !leftHeld && !tipShown_) ArmTip(control, out);
    return out;
  }
  // Pointed at begins only while the window is active and the left button is up; a
  // pointer that entered with the button held becomes pointing once it moves freed.
  if (hot_ != control && active_ && !leftHeld) SetHot(control, out);
  if (hot_ == control && !tipShown_) ArmTip(control, out);  // a moving pointer is not resting
  return out;
}

Actions Interaction::LeftPress(int control, Point at) {
  Actions out;
  pointer_ = at;
  HideTip(out);
  // The window surface (-1), a label or a picture box emits StartDrag without setting pressed_, so
  // the following LeftRelease emits nothing.
  if (IsButton(control)) {
    pressed_ = control;
    pressedInside_ = true;
    out.push_back({ActionKind::Repaint, control});
    SetFocus(control, out);
  } else {
    // The window's face, a label or a picture box: the press moves the window.
    out.push_back({ActionKind::StartDrag, control, at});
  }
  return out;
}

Actions Interaction::LeftRelease(bool inside) {
  Actions out;
  if (pressed_ < 0) return out;
  int control = pressed_;
  // A click needs the pointer over the button both at release and, through pressedInside_, at its
  // last enter or leave. The Repaint goes first, so the raised look returns before the click
  // event.
  bool click = pressedInside_ && inside;
  pressed_ = -1;
  pressedInside_ = false;
  out.push_back({ActionKind::Repaint, control});
  if (click) out.push_back({ActionKind::Click, control});
  return out;
}

Actions Interaction::OtherPress() {
  Actions out;
  HideTip(out);
  return out;
}

int Interaction::NextTabStop(bool backwards) const {
  std::vector<int> stops;
  for (int i = 0; i < static_cast<int>(layout_.size()); ++i)
    if (layout_[i].tabStop) stops.push_back(i);
  // With no tab stops the result is -1, which SetFocus turns into no focus.
  if (stops.empty()) return -1;
  int at = -1;
  for (int i = 0; i < static_cast<int>(stops.size()); ++i)
    if (stops[i] == focus_) at = i;
  int n = static_cast<int>(stops.size());
  // Example with stops {2, 5, 9}: focus 5 goes to 9 forward and to 2 backward, focus 9 wraps
  // forward to 2, and a focus that is not a stop starts at 2, or at 9 backwards.
  if (at < 0) return backwards ? stops[n - 1] : stops[0];
  return stops[(at + (backwards ? n - 1 : 1)) % n];
}

Actions Interaction::KeyDown(Key key, Modifiers mods) {
  Actions out;
  switch (key) {
    case Key::Escape:
      if (!mods.any()) out.push_back({ActionKind::Close});
      break;
    case Key::Enter:
      // enterDown_ drops auto-repeat until KeyUp; every control marked isDefault gets a Click, and
      // none does when no control is marked.
      if (mods.any() || enterDown_) break;
      enterDown_ = true;
      for (int i = 0; i < static_cast<int>(layout_.size()); ++i)
        if (layout_[i].isDefault) out.push_back({ActionKind::Click, i});
      break;
    case Key::Tab:
      if (mods.ctrl || mods.alt) break;
      SetFocus(NextTabStop(mods.shift), out);
      break;
    case Key::Space:
      if (mods.any() || spaceDown_) break;
      spaceDown_ = true;
      // Space clicks only a focused button, once per press.
      if (IsButton(focus_)) out.push_back({ActionKind::Click, focus_});
      break;
    case Key::Other:
      break;
  }
  return out;
}

Actions Interaction::KeyUp(Key key) {
  if (key == Key::Space) spaceDown_ = false;
  if (key == Key::Enter) enterDown_ = false;
  return {};
}

Actions Interaction::TipTimerExpired() {
  Actions out;
  if (!tipArmed_) return out;  // cancelled meanwhile
  tipArmed_ = false;
  // A button's tip follows the pointed-at button; another control's, the control under
  // the pointer.
  const int target = IsButton(tipFor_) ? hot_ : (under_ == tipFor_ ? tipFor_ : -1);
  if (target >= 0 && pressed_ < 0 && active_ && !tipShown_) {
    tipShown_ = true;
    tipFor_ = target;
    out.push_back({ActionKind::ShowTip, target, pointer_});
  }
  return out;
}

Actions Interaction::SetActive(bool active) {
  Actions out;
  if (active_ == active) return out;
  active_ = active;
  // Losing activity drops the pointed-at look and any tip. Regaining it emits nothing, and the
  // look comes back on the next motion.
  if (!active) {
    SetHot(-1, out);
    HideTip(out);
  }
  return out;
}

ButtonLook Interaction::Look(int control, Colour background, Colour restCaption) const {
  ButtonLook look{restCaption, background, Edge::Flat, 0, 0};
  // Pressed is tested first, so a pressed button that is also hot looks sunken, with its caption
  // shifted by the scaled offset.
  if (IsPressed(control)) {
    look.caption = kHotCaption;
    look.edge = Edge::Sunken;
    look.offsetX = pressedOffset_.x;
    look.offsetY = pressedOffset_.y;
    look.edgeWidth = edgeWidth_;
  } else if (IsPointedAt(control)) {
    look.caption = kHotCaption;
    look.edge = Edge::Raised;
    look.edgeWidth = edgeWidth_;
  }
  return look;
}

}  // namespace dw::ui
