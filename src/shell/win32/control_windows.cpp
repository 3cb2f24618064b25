#include "shell/win32/control_windows.h"

#include "picture/picture.h"
#include "platform/codepage.h"
#include "shell/win32/wide_text.h"
#include "ui/interaction/drawn_signature.h"
#include "ui/interaction/text_rules.h"
#include "ui/properties.h"

namespace dw::win32 {

namespace {
constexpr ui::Colour kEdgeHighlight = 0xFFFFFF, kEdgeShadow = 0xA0A0A0;

bool HasWindow(const ui::ControlRecord& r) {
  return r.visible && (r.cls == ui::ControlClass::Label || r.cls == ui::ControlClass::PicBox ||
                       r.cls == ui::ControlClass::SuperBtn);
}

const wchar_t* ClassOf(ui::ControlClass cls) {
  switch (cls) {
    case ui::ControlClass::SuperBtn:
      return kButtonClass;
    case ui::ControlClass::PicBox:
      return kPictureClass;
    default:
      return kLabelClass;
  }
}
}  // namespace

ControlWindows::ControlWindows(HWND parent, ui::ControlModel& model,
                               const ui::Interaction& interaction, GdiText& text)
    : model_(model), interaction_(interaction), text_(text), views_(model.Count()) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND after = HWND_TOP;
  for (int i = 0; i < model.Count(); ++i) {
    const ui::ControlRecord& r = model.Record(i);
    if (!HasWindow(r) || r.width <= 0 || r.height <= 0) continue;
    View& v = views_[i];
    // The caption is the window's text from the start; the index finds the control again.
    v.window = CreateWindowExW(
        0, ClassOf(r.cls), Caption(i).c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r.left,
        r.top, r.width, r.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(i + 1)),
        instance, nullptr);
    if (!v.window) continue;
    SetWindowLongPtrW(v.window, GWLP_USERDATA, i + 1);
    SetTextProperty(v.window, kPropName, Wide(r.name));
    // Layout order is stacking order, the first on top.
    SetWindowPos(v.window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = v.window;
    v.look = std::make_unique<Bitmap>(r.width, r.height);
    PublishText(i);
    dirty_.insert(i);
  }
}

ControlWindows::~ControlWindows() {
  StopAnimations();
  for (View& v : views_) {
    if (!v.window) continue;
    ClearTextProperty(v.window, kPropName);
    ClearTextProperty(v.window, kPropTip);
    DestroyWindow(v.window);
  }
}

int ControlWindows::ControlOf(HWND window) const {
  if (!window) return -1;
  const LONG_PTR index = GetWindowLongPtrW(window, GWLP_USERDATA);
  if (index <= 0 || index > static_cast<LONG_PTR>(views_.size())) return -1;
  return views_[index - 1].window == window ? static_cast<int>(index - 1) : -1;
}

HWND ControlWindows::WindowOf(int control) const {
  return control >= 0 && control < static_cast<int>(views_.size()) ? views_[control].window
                                                                   : nullptr;
}

std::wstring ControlWindows::Caption(int control) const {
  // Captions are GBK in the model: to UTF-8 with the code page service, then to UTF-16.
  return Wide(platform::GbkToUtf8(model_.Caption(control)));
}

std::wstring ControlWindows::DrawnCaption(int control) const {
  return Wide(ui::DisplayLineBreaks(platform::GbkToUtf8(model_.Caption(control))));
}

std::wstring ControlWindows::Tip(int control) const {
  return Wide(platform::GbkToUtf8(model_.Tip(control)));
}

void ControlWindows::PublishText(int control) {
  View& v = views_[control];
  if (!v.window) return;
  const ui::ControlClass cls = model_.Record(control).cls;
  if (cls == ui::ControlClass::Label || cls == ui::ControlClass::SuperBtn) {
    std::wstring text = Caption(control);
    if (!v.textPublished || text != v.publishedText) {
      SetWindowTextW(v.window, text.c_str());
      v.publishedText = std::move(text);
      v.textPublished = true;
    }
  }
  // Every button's tip; a label's or picture's once it has one.
  if (cls == ui::ControlClass::SuperBtn || !model_.Tip(control).empty() || v.tipPublished) {
    std::wstring tip = Tip(control);
    if (!v.tipPublished || tip != v.publishedTip) {
      SetTextProperty(v.window, kPropTip, tip);
      v.publishedTip = std::move(tip);
      v.tipPublished = true;
    }
  }
}

void ControlWindows::PublishTexts() {
  std::set<int> texts;
  texts.swap(textDirty_);
  for (int control : texts) PublishText(control);
}

void ControlWindows::PropertyChanged(int control, int number) {
  if (control < 0 || control >= static_cast<int>(views_.size()) || !views_[control].window) return;
  const ui::ControlClass cls = model_.Record(control).cls;
  const bool tip = (cls == ui::ControlClass::SuperBtn && number == ui::prop::kButtonTip) ||
                   (cls == ui::ControlClass::Label && number == ui::prop::kLabelTip) ||
                   (cls == ui::ControlClass::PicBox && number == ui::prop::kPicTip);
  if ((cls == ui::ControlClass::Label && number == ui::prop::kLabelCaption) ||
      (cls == ui::ControlClass::SuperBtn && number == ui::prop::kButtonCaption) || tip)
    textDirty_.insert(control);  // published with the repaint: a handler may write twice
  if (tip) return;               // nothing to draw
  if (cls == ui::ControlClass::PicBox &&
      (number == ui::prop::kPicPicture ||
       (number == ui::prop::kPicBackground && !model_.Picture(control).empty()))) {
    LoadPicture(control);
    if (views_[control].player) return;  // the animation draws the box itself
  }
  dirty_.insert(control);
}

void ControlWindows::PaintPending() {
  PublishTexts();
  // Nothing is drawn while the window is minimised: the controls stay dirty until it shows.
  if (hidden_) return;
  std::set<int> dirty;
  dirty.swap(dirty_);
  for (int control : dirty) Paint(control);
}

void ControlWindows::Paint(int control) {
  View& v = views_[control];
  if (!v.window || !v.look || !v.look->Valid()) return;
  const ui::ControlRecord& r = model_.Record(control);
  if (r.cls != ui::ControlClass::PicBox) {
    std::string signature = ui::DrawnSignature(model_, interaction_, control);
    if (signature == v.painted) return;  // a write of what is shown already
    v.painted = std::move(signature);
  }
  switch (r.cls) {
    case ui::ControlClass::Label:
      PaintLabel(control, *v.look);
      break;
    case ui::ControlClass::SuperBtn:
      PaintButton(control, *v.look);
      break;
    case ui::ControlClass::PicBox:
      v.look->Fill(0, 0, r.width, r.height, model_.Background(control));
      if (v.still) v.look->Put(*v.still, v.place.x, v.place.y);
      break;
    default:
      break;
  }
  GdiFlush();
  InvalidateRect(v.window, nullptr, FALSE);
}

void ControlWindows::PaintLabel(int control, Bitmap& b) {
  const ui::ControlRecord& r = model_.Record(control);
  b.Fill(0, 0, r.width, r.height, model_.Background(control));
  text_.Draw(b.Dc(), DrawnCaption(control), r.font, model_.TextColour(control),
             ui::LabelTextPlan(r), r.width, r.height);
}

void ControlWindows::PaintButton(int control, Bitmap& b) {
  const ui::ControlRecord& r = model_.Record(control);
  const ui::ButtonLook look =
      interaction_.Look(control, model_.Background(control), model_.TextColour(control));
  const int w = r.width, h = r.height;
  b.Fill(0, 0, w, h, look.background);
  if (look.edge != ui::Edge::Flat) {
    const bool raised = look.edge == ui::Edge::Raised;
    const ui::Colour tl = raised ? kEdgeHighlight : kEdgeShadow;
    const ui::Colour br = raised ? kEdgeShadow : kEdgeHighlight;
    const int e = look.edgeWidth;
    b.Fill(0, 0, w, e, tl);
    b.Fill(0, 0, e, h, tl);
    b.Fill(0, h - e, w, e, br);
    b.Fill(w - e, 0, e, h, br);
  }
  // At rest the caption has the background's colour: nothing to draw.
  if (ui::ResolveColour(look.caption) == ui::ResolveColour(look.background)) return;
  text_.Draw(b.Dc(), DrawnCaption(control), r.font, look.caption, ui::ButtonTextPlan(), w, h,
             look.offsetX, look.offsetY);
}

void ControlWindows::OnPaint(int control, HDC dc) {
  if (control < 0 || control >= static_cast<int>(views_.size())) return;
  View& v = views_[control];
  if (!v.look) return;
  if (v.sink && v.sink->PaintCurrent(dc)) {
    // The animation's frame covers its place; the rest of the box is its background.
    const ui::ControlRecord& r = model_.Record(control);
    ExcludeClipRect(dc, v.place.x, v.place.y, v.place.x + v.place.width,
                    v.place.y + v.place.height);
    BitBlt(dc, 0, 0, r.width, r.height, v.look->Dc(), 0, 0, SRCCOPY);
    return;
  }
  BitBlt(dc, 0, 0, v.look->Width(), v.look->Height(), v.look->Dc(), 0, 0, SRCCOPY);
}

void ControlWindows::LoadPicture(int control) {
  View& v = views_[control];
  StopPlayer(v);
  v.still.reset();
  v.animation.reset();
  const ui::ControlRecord& r = model_.Record(control);
  const ByteSet& bytes = model_.Picture(control);
  const ui::Colour backdrop = model_.Background(control);
  if (bytes.empty()) return;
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
    v.animation = model_.SharedPicture(control);
    if (shown_) StartPlayer(v, control);
  }
}

void ControlWindows::StartPlayer(View& v, int control) {
  if (!v.animation || v.player) return;
  // The box shows its first frame and background before the thread draws into it.
  dirty_.erase(control);
  Paint(control);
  v.sink = std::make_unique<AnimationSink>(v.window, v.place.x, v.place.y);
  v.player = std::make_unique<ui::AnimationPlayer>(
      v.animation, model_.Background(control), ui::Size{v.place.width, v.place.height}, *v.sink);
  if (hidden_) v.player->Pause();
  v.player->Start();
}

void ControlWindows::StopPlayer(View& v) {
  if (v.player) v.player->Stop();
  v.player.reset();
  v.sink.reset();
}

void ControlWindows::Relayout() {
  for (int i = 0; i < static_cast<int>(views_.size()); ++i) {
    View& v = views_[i];
    if (!v.window) continue;
    const ui::ControlRecord& r = model_.Record(i);
    SetWindowPos(v.window, nullptr, r.left, r.top, r.width, r.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    v.look = std::make_unique<Bitmap>(r.width, r.height);
    v.painted.clear();
    if (r.cls == ui::ControlClass::PicBox) LoadPicture(i);  // restarts an animation at its size
    if (!v.player) dirty_.insert(i);
  }
}

void ControlWindows::Shown() {
  if (shown_) return;
  shown_ = true;
  for (int i = 0; i < static_cast<int>(views_.size()); ++i)
    if (views_[i].animation) StartPlayer(views_[i], i);
}

void ControlWindows::SetAllHidden(bool hidden) {
  if (hidden_ == hidden) return;
  hidden_ = hidden;
  for (View& v : views_) {
    if (!v.player) continue;
    if (hidden)
      v.player->Pause();
    else
      v.player->Resume();
  }
}

void ControlWindows::StopAnimations() {
  for (View& v : views_) StopPlayer(v);
}

}  // namespace dw::win32
