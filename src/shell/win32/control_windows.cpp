/*
 * Makes one child window per control and paints each from an off-screen `Bitmap` that the views
 * fill through a `GdiSurface` between `BeginLook` and `EndLook`. `OnPaint` copies that bitmap to
 * the window, after drawing any playing animation's current frame and clipping that frame's place
 * out. Captions become window text, and names and tips become text properties.
 */
#include "shell/win32/control_windows.h"

#include "shell/win32/wide_text.h"
#include "ui/interaction/text_rules.h"

namespace dw::win32 {

namespace {
// Buttons and picture boxes get their own classes; every other control class gets the label class.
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

// A control's bitmap as the views paint it; its texts go through GDI with the line breaks
// the system shows.
class ControlWindows::GdiSurface final : public shell::front::Surface {
 public:
  // Lives only from `BeginLook` to `EndLook`, holding references to the control's bitmap and the
  // shared text renderer.
  GdiSurface(Bitmap& bitmap, GdiText& text) : bitmap_(bitmap), text_(text) {}
  void Fill(int x, int y, int width, int height, ui::Colour colour) override {
    bitmap_.Fill(x, y, width, height, colour);
  }
  void Text(const std::string& utf8, const ui::FontSpec& font, ui::Colour colour,
            const ui::TextPlan& plan, int width, int height, int dx, int dy) override {
    text_.Draw(bitmap_.Dc(), Wide(ui::DisplayLineBreaks(utf8)), font, colour, plan, width, height,
               dx, dy);
  }
  void Picture(const ui::Frame& frame, int x, int y) override { bitmap_.Put(frame, x, y); }
  void Mask(const ui::CoverageMask& mask, int x, int y, ui::Colour colour) override {
    bitmap_.Blend(mask, x, y, colour);
  }

 private:
  Bitmap& bitmap_;
  GdiText& text_;
};

ControlWindows::ControlWindows(HWND parent, GdiText& text) : parent_(parent), text_(text) {}

ControlWindows::~ControlWindows() {
  for (Window& w : windows_) {
    // The sink is dropped before the window is destroyed, because the sink blits to that handle.
    w.sink.reset();
    if (!w.handle) continue;
    ClearTextProperty(w.handle, kPropName);
    ClearTextProperty(w.handle, kPropTip);
    DestroyWindow(w.handle);
  }
}

bool ControlWindows::MakeWindow(int control, const ui::ControlRecord& r) {
  Window& w = windows_.Make(control);
  // The index finds the control again; the caption comes as the window's text at once.
  w.handle = CreateWindowExW(0, ClassOf(r.cls), L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                             r.left, r.top, r.width, r.height, parent_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(control + 1)),
                             GetModuleHandleW(nullptr), nullptr);
  if (!w.handle) return false;
  SetWindowLongPtrW(w.handle, GWLP_USERDATA, control + 1);
  SetTextProperty(w.handle, kPropName, Wide(r.name));
  // Layout order is stacking order, the first on top.
  SetWindowPos(w.handle, after_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  after_ = w.handle;
  w.look = std::make_unique<Bitmap>(r.width, r.height);
  return true;
}

void ControlWindows::PlaceWindow(int control, const ui::ControlRecord& r) {
  Window* w = windows_.Find(control);
  if (!w) return;
  SetWindowPos(w->handle, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
  // A new bitmap replaces the old one, and its drawing is lost until the control is drawn again
  // through `BeginLook`.
  w->look = std::make_unique<Bitmap>(r.width, r.height);
}

int ControlWindows::ControlOf(HWND window) const {
  if (!window) return -1;
  const LONG_PTR index = GetWindowLongPtrW(window, GWLP_USERDATA);
  // Needs the index to be in range and that slot's handle to be this window. With user data 3, the
  // window is control 2 only if `windows_[2].handle` matches it; any other window gives −1.
  if (index <= 0 || index > static_cast<LONG_PTR>(windows_.Size())) return -1;
  return windows_[index - 1].handle == window ? static_cast<int>(index - 1) : -1;
}

HWND ControlWindows::WindowOf(int control) const {
  return control >= 0 && control < windows_.Size() ? windows_[control].handle : nullptr;
}

void ControlWindows::PublishCaption(int control, const std::string& utf8) {
  if (Window* w = windows_.Find(control)) SetWindowTextW(w->handle, Wide(utf8).c_str());
}

void ControlWindows::PublishTip(int control, const std::string& utf8) {
  if (Window* w = windows_.Find(control)) SetTextProperty(w->handle, kPropTip, Wide(utf8));
}

shell::front::Surface* ControlWindows::BeginLook(int control) {
  Window* w = windows_.Find(control);
  // Null when the control has no window or its bitmap failed, so the caller has nothing to draw
  // on.
  if (!w || !w->look || !w->look->Valid()) return nullptr;
  // Only one surface exists at a time; a new `BeginLook` replaces the previous one.
  surface_ = std::make_unique<GdiSurface>(*w->look, text_);
  return surface_.get();
}

void ControlWindows::EndLook(int control, const std::string&) {
  surface_.reset();
  // Finishes GDI's pending drawing into the bitmap before the window is asked to repaint. FALSE
  // skips erasing, since the bitmap covers the whole window.
  GdiFlush();
  if (Window* w = windows_.Find(control)) InvalidateRect(w->handle, nullptr, FALSE);
}

void ControlWindows::OnPaint(int control, HDC dc) {
  Window* w = windows_.Find(control);
  if (!w || !w->look) return;
  // `PaintCurrent` is false before the first frame, so until then the box shows only its bitmap.
  if (w->sink && w->sink->PaintCurrent(dc)) {
    // The animation's frame covers its place; the rest of the box is its background.
    ExcludeClipRect(dc, w->place.x, w->place.y, w->place.x + w->place.width,
                    w->place.y + w->place.height);
  }
  BitBlt(dc, 0, 0, w->look->Width(), w->look->Height(), w->look->Dc(), 0, 0, SRCCOPY);
}

ui::FrameSink& ControlWindows::StartAnimation(int control, const ui::Rect& place) {
  // No check here: the control must already have a window. Any earlier sink is destroyed by the
  // replacement.
  Window& w = windows_[control];
  w.place = place;
  w.sink = std::make_unique<AnimationSink>(w.handle, place.x, place.y);
  return *w.sink;
}

void ControlWindows::EndAnimation(int control) {
  // With no sink, `OnPaint` again draws only the bitmap.
  if (Window* w = windows_.Find(control)) w->sink.reset();
}

}  // namespace dw::win32
