#include "shell/front/control_views.h"

#include "platform/codepage.h"
#include "shell/front/look_table.h"
#include "shell/front/ready_picture.h"
#include "ui/interaction/drawn_signature.h"
#include "ui/properties.h"

namespace dw::shell::front {

namespace {

bool Shows(const ui::ControlRecord& r) {
  return r.visible && r.width > 0 && r.height > 0 &&
         (r.cls == ui::ControlClass::Label || r.cls == ui::ControlClass::PicBox ||
          r.cls == ui::ControlClass::SuperBtn);
}

bool IsTip(ui::ControlClass cls, int number) {
  return (cls == ui::ControlClass::SuperBtn && number == ui::prop::kButtonTip) ||
         (cls == ui::ControlClass::Label && number == ui::prop::kLabelTip) ||
         (cls == ui::ControlClass::PicBox && number == ui::prop::kPicTip);
}

bool IsCaption(ui::ControlClass cls, int number) {
  return (cls == ui::ControlClass::Label && number == ui::prop::kLabelCaption) ||
         (cls == ui::ControlClass::SuperBtn && number == ui::prop::kButtonCaption);
}
}  // namespace

void DrawEdge(Surface& s, int w, int h, bool raised, int e, ui::Look look) {
  const ui::Colour light = ShownInk(look, kEdgeHighlight), shadow = ShownInk(look, kEdgeShadow);
  const ui::Colour tl = raised ? light : shadow;
  const ui::Colour br = raised ? shadow : light;
  s.Fill(0, 0, w, e, tl);
  s.Fill(0, 0, e, h, tl);
  s.Fill(0, h - e, w, e, br);
  s.Fill(w - e, 0, e, h, br);
}

ControlViews::ControlViews(ui::ControlModel& model, const ui::Interaction& interaction,
                           ControlWindowPort& port, std::span<const std::uint8_t> digitMasks)
    : model_(model),
      interaction_(interaction),
      port_(port),
      views_(model.Count()),
      digits_(ui::LcdDigits::Decode(digitMasks)) {}

ControlViews::~ControlViews() {
  StopAnimations();
}

void ControlViews::MakeWindows() {
  for (int i = 0; i < model_.Count(); ++i) {
    if (views_[i].window || !Shows(model_.Record(i))) continue;
    if (!port_.MakeWindow(i, model_.Record(i))) continue;
    views_[i].window = true;
    PublishText(i);
    dirty_.insert(i);  // painted once, just before the window is first shown
  }
}

bool ControlViews::Valid(int control) const {
  return control >= 0 && control < static_cast<int>(views_.size()) && views_[control].window;
}

bool ControlViews::HasWindow(int control) const {
  return Valid(control);
}

const std::string& ControlViews::Caption(int control) {
  View& v = views_[control];
  const Text& caption = model_.Caption(control);
  if (!v.captionCached || caption != v.captionGbk) {
    v.captionGbk = caption;
    v.captionUtf8 = platform::GbkToUtf8(caption);
    v.captionCached = true;
  }
  return v.captionUtf8;
}

std::string ControlViews::Tip(int control) const {
  return platform::GbkToUtf8(model_.Tip(control));
}

void ControlViews::PublishText(int control) {
  if (!Valid(control)) return;
  View& v = views_[control];
  const ui::ControlClass cls = model_.Record(control).cls;
  if (cls == ui::ControlClass::Label || cls == ui::ControlClass::SuperBtn) {
    const std::string& text = Caption(control);
    if (!v.textPublished || text != v.publishedText) {
      port_.PublishCaption(control, text);
      v.publishedText = text;
      v.textPublished = true;
    }
  }
  // Every button's tip; a label's or picture's once it has one.
  if (cls == ui::ControlClass::SuperBtn || !model_.Tip(control).empty() || v.tipPublished) {
    std::string tip = Tip(control);
    if (!v.tipPublished || tip != v.publishedTip) {
      port_.PublishTip(control, tip);
      v.publishedTip = std::move(tip);
      v.tipPublished = true;
    }
  }
}

void ControlViews::PublishTexts() {
  std::set<int> texts;
  texts.swap(textDirty_);
  for (int control : texts) PublishText(control);
}

void ControlViews::PropertyChanged(int control, int number) {
  if (!Valid(control)) return;
  const ui::ControlClass cls = model_.Record(control).cls;
  const bool tip = IsTip(cls, number);
  if (tip || IsCaption(cls, number))
    textDirty_.insert(control);  // published with the repaint: a handler may write twice
  if (tip) return;               // nothing to draw
  // A new picture, or a new background that its transparent parts show: decoded again.
  if (cls == ui::ControlClass::PicBox &&
      (number == ui::prop::kPicPicture ||
       (number == ui::prop::kPicBackground && !model_.Picture(control).empty()))) {
    LoadPicture(control);
    // A playing animation has painted the box already and draws it from now on.
    if (views_[control].player) return;
  }
  dirty_.insert(control);
}

void ControlViews::PaintPending() {
  PublishTexts();
  // Nobody sees a control of a hidden window or one fully covered: it stays dirty and is
  // painted when it shows again, so a hidden widget draws no text each second.
  std::set<int> dirty;
  for (auto it = dirty_.begin(); it != dirty_.end();) {
    if (hidden_ || !Valid(*it) || views_[*it].obscured) {
      ++it;
    } else {
      dirty.insert(*it);
      it = dirty_.erase(it);
    }
  }
  for (int control : dirty) Paint(control);
}

void ControlViews::Paint(int control) {
  View& v = views_[control];
  const ui::ControlRecord& r = model_.Record(control);
  std::string signature;
  if (r.cls != ui::ControlClass::PicBox) {
    // A look kept by the port is a look of one face: the face's look is part of its name.
    signature =
        std::string(ui::LookName(look_)) + ' ' + ui::DrawnSignature(model_, interaction_, control);
    if (signature == v.painted) return;  // a write of what is shown already
    if (port_.ShowCachedLook(control, signature)) {
      v.painted = std::move(signature);
      return;
    }
  }
  Surface* s = port_.BeginLook(control);
  if (!s) return;
  switch (r.cls) {
    case ui::ControlClass::Label:
      PaintLabel(control, *s);
      break;
    case ui::ControlClass::SuperBtn:
      PaintButton(control, *s);
      break;
    case ui::ControlClass::PicBox:
      s->Fill(0, 0, r.width, r.height, ShownBackground(control));
      if (v.still) s->Picture(*v.still, v.place.x, v.place.y);
      break;
    default:
      break;
  }
  port_.EndLook(control, signature);
  v.painted = std::move(signature);
}

void ControlViews::PaintLabel(int control, Surface& s) {
  const ui::ControlRecord& r = model_.Record(control);
  s.Fill(0, 0, r.width, r.height, ShownBackground(control));
  const std::string& text = Caption(control);
  const ui::TextPlan plan = ui::LabelTextPlan(r);
  const ui::Colour ink = ShownInk(look_, model_.TextColour(control));
  if (digits_ && !plan.wrap && digits_->Serves(text, r.font)) {
    for (const ui::MaskPlacement& p : digits_->LayOut(text, r.font, plan, r.width, r.height, 0, 0))
      s.Mask(p.mask, p.x, p.y, ink);
    return;
  }
  s.Text(text, r.font, ink, plan, r.width, r.height, 0, 0);
}

void ControlViews::PaintButton(int control, Surface& s) {
  const ui::ControlRecord& r = model_.Record(control);
  const ui::ButtonLook look =
      interaction_.Look(control, model_.Background(control), model_.TextColour(control));
  s.Fill(0, 0, r.width, r.height, front::ShownBackground(look_, look.background));
  if (look.edge != ui::Edge::Flat)
    DrawEdge(s, r.width, r.height, look.edge == ui::Edge::Raised, look.edgeWidth, look_);
  // At rest the caption has the background's colour: nothing to draw (and no font to load
  // before the pointer first comes).
  if (ui::ResolveColour(look.caption) == ui::ResolveColour(look.background)) return;
  s.Text(Caption(control), r.font, ShownInk(look_, look.caption), ui::ButtonTextPlan(), r.width,
         r.height, look.offsetX, look.offsetY);
}

void ControlViews::LoadPicture(int control) {
  View& v = views_[control];
  StopPlayer(control);
  v.still.reset();
  v.animation.reset();
  const ui::ControlRecord& r = model_.Record(control);
  const ByteSet& bytes = model_.Picture(control);
  const ui::Colour backdrop = ShownBackground(control);
  if (bytes.empty()) return;
  // The program's own animation has its first frame drawn ahead, at the box sizes it ships for.
  if (const auto ready = ReadyPictureFor(bytes, r.displayMode, r.width, r.height, backdrop)) {
    const assets::ReadyRendering& drawn = *ready->rendering;
    v.place = ready->place;
    v.still = ui::Frame{drawn.width, drawn.height,
                        std::vector<std::uint32_t>(
                            drawn.argb, drawn.argb + std::size_t(drawn.width) * drawn.height)};
    if (ui::SniffPicture(bytes) == ui::PictureFormat::Gif) {
      v.animation = model_.SharedPicture(control);
      if (shown_) StartPlayer(control);
    }
    return;
  }
  std::optional<ui::Frame> first;
  bool animated = false;
  if (ui::SniffPicture(bytes) == ui::PictureFormat::Gif) {
    // Only the first frame here, so the box is complete when the window shows; the
    // animation thread decodes the whole picture.
    first = ui::DecodeFirstFrame(bytes, backdrop);
    animated = first.has_value();
  } else if (auto picture = ui::DecodePicture(bytes, backdrop)) {
    first = std::move(picture->frames.front());
  }
  if (!first) return;
  v.place = ui::PictureRect(r.displayMode, r.width, r.height, first->width, first->height);
  if (v.place.width <= 0 || v.place.height <= 0) return;
  if (v.place.width != first->width || v.place.height != first->height)
    first = ui::ScaleFrame(*first, v.place.width, v.place.height);
  v.still = std::move(first);
  if (animated) {
    // Before the window is first shown the box keeps the first frame and the thread waits:
    // decoding every frame takes a core for a good part of a second, and at start-up the
    // system needs it to put the window on screen.
    v.animation = model_.SharedPicture(control);
    if (shown_) StartPlayer(control);
  }
}

void ControlViews::StartPlayer(int control) {
  View& v = views_[control];
  if (!v.animation || v.player) return;
  // The box shows its current look before the thread draws into it.
  dirty_.erase(control);
  Paint(control);
  ui::FrameSink& sink = port_.StartAnimation(control, v.place);
  v.player = std::make_unique<ui::AnimationPlayer>(v.animation, ShownBackground(control),
                                                   ui::Size{v.place.width, v.place.height}, sink);
  if (v.obscured || hidden_ || outOfSight_) v.player->Pause();
  v.player->Start();
}

void ControlViews::StopPlayer(int control) {
  View& v = views_[control];
  if (!v.player) return;
  v.player->Stop();
  v.player.reset();
  port_.EndAnimation(control);
}

void ControlViews::UpdatePause(View& v) {
  if (!v.player) return;
  if (v.obscured || hidden_ || outOfSight_)
    v.player->Pause();
  else
    v.player->Resume();
}

void ControlViews::Relayout() {
  for (int i = 0; i < static_cast<int>(views_.size()); ++i) {
    View& v = views_[i];
    if (!v.window) continue;
    const ui::ControlRecord& r = model_.Record(i);
    StopPlayer(i);
    port_.PlaceWindow(i, r);
    v.painted.clear();
    if (r.cls == ui::ControlClass::PicBox) LoadPicture(i);  // restarts an animation at its size
    if (!v.player) dirty_.insert(i);
  }
}

ui::Colour ControlViews::ShownBackground(int control) const {
  return front::ShownBackground(look_, model_.Background(control));
}

void ControlViews::SetLook(ui::Look look) {
  if (look == look_) return;
  look_ = look;
  for (int i = 0; i < static_cast<int>(views_.size()); ++i) {
    View& v = views_[i];
    if (!v.window) continue;
    v.painted.clear();
    if (model_.Record(i).cls == ui::ControlClass::PicBox) {
      const bool playing = v.player != nullptr;
      LoadPicture(i);  // stops a playing animation, decodes against the new backdrop
      if (playing && v.player) continue;  // started again, painted by StartPlayer
    }
    dirty_.insert(i);
  }
}

void ControlViews::Shown() {
  if (shown_) return;
  shown_ = true;
  for (int i = 0; i < static_cast<int>(views_.size()); ++i)
    if (views_[i].animation) StartPlayer(i);
}

void ControlViews::SetAllHidden(bool hidden) {
  if (hidden_ == hidden) return;
  hidden_ = hidden;
  for (View& v : views_) UpdatePause(v);
}

void ControlViews::SetObscured(int control, bool obscured) {
  if (!Valid(control)) return;
  View& v = views_[control];
  if (v.obscured == obscured) return;
  v.obscured = obscured;
  UpdatePause(v);
}

void ControlViews::SetOutOfSight(bool outOfSight) {
  if (outOfSight_ == outOfSight) return;
  outOfSight_ = outOfSight;
  for (View& v : views_) UpdatePause(v);
}

void ControlViews::StopAnimations() {
  for (int i = 0; i < static_cast<int>(views_.size()); ++i) StopPlayer(i);
}

const ui::Frame* ControlViews::Still(int control) const {
  return Valid(control) && views_[control].still ? &*views_[control].still : nullptr;
}

ui::Rect ControlViews::PicturePlace(int control) const {
  return Valid(control) ? views_[control].place : ui::Rect{};
}

bool ControlViews::Animating(int control) const {
  return Valid(control) && views_[control].player != nullptr;
}

}  // namespace dw::shell::front
