// The control views: what every port shows of the control model, decided once. A window for
// every control that is seen (labels, picture boxes, buttons), stacked in layout order, first
// on top; which of them need painting again (a property written, the pointer's look, a kept
// look shown again), their captions and tips published for automation, a button's edges,
// and a picture box's picture decoded, scaled and, when animated, played on a thread while
// the widget can be seen.
//
// The port makes the windows and gives a surface to paint each one (ControlWindowPort); it
// never decides what a control shows.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "picture/animation.h"
#include "shell/front/surface.h"
#include "text/values.h"
#include "ui/control_model.h"
#include "ui/interaction/interaction.h"
#include "ui/look.h"
#include "ui/picture/geometry.h"

namespace dw::shell::front {

// A port's side of the control views: the windows of one system.
class ControlWindowPort {
 public:
  virtual ~ControlWindowPort() = default;
  // Makes the window of `control` at the record's place, below the windows made before it;
  // false when it cannot be made (the control is then not shown).
  virtual bool MakeWindow(int control, const ui::ControlRecord& record) = 0;
  // The record was relaid (another scale): the window to its new place and size, its
  // surface made again; what it showed is forgotten.
  virtual void PlaceWindow(int control, const ui::ControlRecord& record) = 0;
  // The texts other programs read of the window: its caption (labels and buttons) and tip.
  virtual void PublishCaption(int control, const std::string& utf8) = 0;
  virtual void PublishTip(int control, const std::string& utf8) = 0;
  // Shows a look drawn before under that signature without drawing it again; false when the
  // port keeps none.
  virtual bool ShowCachedLook(int /*control*/, const std::string& /*signature*/) { return false; }
  // The surface to paint the control's look on; null when it has none now.
  virtual Surface* BeginLook(int control) = 0;
  // The look is painted: the window shows it, and a port that keeps looks keeps it under
  // `signature` (empty for picture boxes, which are never kept).
  virtual void EndLook(int control, const std::string& signature) = 0;
  // Where the animation of a picture box draws its frames, at `place` in the box, from the
  // thread that plays it; the box shows its current look already. It lives until
  // EndAnimation, which comes after the player has stopped.
  virtual ui::FrameSink& StartAnimation(int control, const ui::Rect& place) = 0;
  virtual void EndAnimation(int control) = 0;
};

class ControlViews {
 public:
  // The LCD texts of labels (the clock) are drawn from the digit masks of `digitMasks`
  // (the embedded ones unless a test gives others); a damaged file leaves them to the
  // port's text path.
  ControlViews(ui::ControlModel& model, const ui::Interaction& interaction, ControlWindowPort& port,
               std::span<const std::uint8_t> digitMasks = assets::LcdDigitMasks());
  ~ControlViews();
  ControlViews(const ControlViews&) = delete;
  ControlViews& operator=(const ControlViews&) = delete;

  // Asks the port for a window per control that is seen, in layout order; each is painted
  // at the first PaintPending.
  void MakeWindows();
  // Whether the control has a window.
  bool HasWindow(int control) const;

  // A property of the model changed: texts, pictures, repaint.
  void PropertyChanged(int control, int number);
  // Marks a control for repainting at the next PaintPending.
  void Invalidate(int control) { dirty_.insert(control); }
  // Publishes the texts that changed and paints what changed and can be seen.
  void PaintPending();
  // Publishes the captions and tips that changed since the last time.
  void PublishTexts();
  // The model was relaid (another scale): every window to its new place, painted again, its
  // picture made again for the new size.
  void Relayout();

  // The controls in another look: every window painted again in its colours, the pictures'
  // transparent parts mixed with the look's backgrounds.
  void SetLook(ui::Look look);
  ui::Look CurrentLook() const { return look_; }
  // A control's background as the current look shows it.
  ui::Colour ShownBackground(int control) const;

  // The main window has been shown: animations may play.
  void Shown();
  // The main window is unmapped or minimised: nothing is painted (the controls stay dirty
  // until it shows) and animations pause.
  void SetAllHidden(bool hidden);
  // One control's window is fully covered: its painting waits and its animation pauses.
  void SetObscured(int control, bool obscured);
  // The whole widget is out of the user's sight though shown (a fullscreen program is in
  // front of it): animations pause.
  void SetOutOfSight(bool outOfSight);
  // Stops every animation thread and waits for it (before the windows go).
  void StopAnimations();

  // The caption as drawn and published, UTF-8; the tip, UTF-8.
  const std::string& Caption(int control);
  std::string Tip(int control) const;

  // What a picture box shows still (its picture or an animation's first frame, scaled) and
  // where, for a port that paints its window from it; null when nothing.
  const ui::Frame* Still(int control) const;
  ui::Rect PicturePlace(int control) const;
  bool Animating(int control) const;

 private:
  struct View {
    bool window = false;
    Text captionGbk;
    std::string captionUtf8;
    bool captionCached = false;
    std::string publishedText, publishedTip;  // what the window's texts say
    bool textPublished = false, tipPublished = false;
    std::string painted;  // the signature of what a label or button shows
    // Picture boxes.
    std::optional<ui::Frame> still;
    ui::Rect place;
    std::shared_ptr<const ByteSet> animation;  // bytes to play, when animated
    std::unique_ptr<ui::AnimationPlayer> player;
    bool obscured = false;
  };
  bool Valid(int control) const;
  void Paint(int control);
  void PaintLabel(int control, Surface& s);
  void PaintButton(int control, Surface& s);
  void LoadPicture(int control);
  void StartPlayer(int control);
  void StopPlayer(int control);
  void UpdatePause(View& v);
  void PublishText(int control);

  ui::ControlModel& model_;
  const ui::Interaction& interaction_;
  ControlWindowPort& port_;
  std::vector<View> views_;
  std::set<int> dirty_;
  std::set<int> textDirty_;
  bool shown_ = false;
  bool hidden_ = false;
  bool outOfSight_ = false;
  ui::Look look_ = ui::Look::Light;
  std::optional<ui::LcdDigits> digits_;
};

}  // namespace dw::shell::front
