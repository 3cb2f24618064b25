#include "shell/x11/control_windows.h"

#include <algorithm>

namespace dw::x11 {

namespace {
void SetUtf8(Display* d, Window w, Atom property, Atom utf8, const std::string& value) {
  XChangeProperty(d, w, property, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(value.data()),
                  static_cast<int>(value.size()));
}
}  // namespace

// A control's buffer as the views paint it; its texts stay laid out in the control's
// slot of the text drawer.
class ControlWindows::CairoSurface final : public shell::front::Surface {
 public:
  CairoSurface(cairo_t* cr, TextDrawer& text, int slot) : cr_(cr), text_(text), slot_(slot) {}
  void Fill(int x, int y, int width, int height, ui::Colour colour) override {
    FillRect(cr_, x, y, width, height, colour);
  }
  void Text(const std::string& utf8, const ui::FontSpec& font, ui::Colour colour,
            const ui::TextPlan& plan, int width, int height, int dx, int dy) override {
    text_.Draw(cr_, utf8, font, colour, plan, width, height, dx, dy, slot_);
  }
  void Picture(const ui::Frame& frame, int x, int y) override { DrawFrame(cr_, frame, x, y); }
  void Mask(const ui::CoverageMask& mask, int x, int y, ui::Colour colour) override {
    DrawMask(cr_, mask, x, y, colour);
  }

 private:
  cairo_t* cr_;
  TextDrawer& text_;
  int slot_;
};

ControlWindows::ControlWindows(Display* display, const char* displayName, const Atoms& atoms,
                               Window parent, const WindowVisual& look, int frame, TextDrawer& text)
    : display_(display),
      displayName_(displayName ? displayName : ""),
      atoms_(atoms),
      parent_(parent),
      look_(look),
      frame_(frame),
      text_(text) {}

ControlWindows::~ControlWindows() {
  DestroyWindows();
}

bool ControlWindows::MakeWindow(int control, const ui::ControlRecord& r) {
  Window_& w = windows_.Make(control);
  if (!Create(w, r)) return false;
  stack_.push_back(w.id);
  return true;
}

bool ControlWindows::Create(Window_& w, const ui::ControlRecord& r) {
  XSetWindowAttributes a{};
  // Every control answers the pointer (buttons are pressed, labels and pictures may have a
  // tip to show) and learns when it is fully covered: its painting waits until it shows.
  a.event_mask = ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                 PointerMotionMask | VisibilityChangeMask;
  // The main window's visual: a child of another depth would be kept apart and converted by
  // the server at every paint (forty times a second for the animation).
  a.colormap = look_.colormap;
  a.border_pixel = 0;
  w.id = XCreateWindow(display_, parent_, frame_ + r.left, frame_ + r.top, r.width, r.height, 0,
                       look_.depth, InputOutput, look_.visual,
                       CWEventMask | CWColormap | CWBorderPixel, &a);
  if (!w.id) return false;
  w.parent = parent_;
  w.width = r.width;
  w.height = r.height;
  SetUtf8(display_, w.id, atoms_.netWmName, atoms_.utf8String, r.name);
  w.canvas = std::make_unique<Canvas>(display_, w.id, r.width, r.height, look_.visual, look_.depth);
  w.looks.reset();
  if (r.cls != ui::ControlClass::PicBox)
    w.looks = std::make_unique<LookPixmapCache>(display_, r.width, r.height, look_.depth);
  return true;
}

void ControlWindows::MoveInto(Window parent, const WindowVisual& look) {
  parent_ = parent;
  look_ = look;
}

void ControlWindows::PlaceWindow(int control, const ui::ControlRecord& r) {
  Window_* w = windows_.Find(control);
  if (!w) return;
  if (w->parent != parent_) {
    // Made again in the new main window, in the same place of the stacking order; the old
    // one goes with its buffers (its animation has ended).
    const Window old = w->id;
    w->sink.reset();
    w->looks.reset();
    w->canvas.reset();
    XDestroyWindow(display_, old);
    if (!Create(*w, r)) {
      // Not made: the control shows nothing more, as one never made.
      w->id = 0;
      std::erase(stack_, old);
      return;
    }
    std::replace(stack_.begin(), stack_.end(), old, w->id);
    if (w->caption) PublishCaption(control, *w->caption);
    if (w->tip) PublishTip(control, *w->tip);
    return;
  }
  XMoveResizeWindow(display_, w->id, frame_ + r.left, frame_ + r.top, r.width, r.height);
  w->width = r.width;
  w->height = r.height;
  w->canvas =
      std::make_unique<Canvas>(display_, w->id, r.width, r.height, look_.visual, look_.depth);
  if (w->looks)
    w->looks = std::make_unique<LookPixmapCache>(display_, r.width, r.height, look_.depth);
}

void ControlWindows::MapAll() {
  // Layout order is stacking order, the first on top.
  if (!stack_.empty()) XRestackWindows(display_, stack_.data(), static_cast<int>(stack_.size()));
  XMapSubwindows(display_, parent_);
}

int ControlWindows::ControlOf(Window window) const {
  if (!window) return -1;
  for (int i = 0; i < windows_.Size(); ++i)
    if (windows_[i].id == window) return i;
  return -1;
}

void ControlWindows::DestroyWindows() {
  for (Window_& w : windows_) {
    w.sink.reset();
    w.looks.reset();
    w.canvas.reset();
    if (w.id) XDestroyWindow(display_, w.id);
    w.id = 0;
  }
  stack_.clear();
}

void ControlWindows::PublishCaption(int control, const std::string& utf8) {
  if (Window_* w = windows_.Find(control)) {
    SetUtf8(display_, w->id, atoms_.deskwatchText, atoms_.utf8String, utf8);
    w->caption = utf8;
  }
}

void ControlWindows::PublishTip(int control, const std::string& utf8) {
  if (Window_* w = windows_.Find(control)) {
    SetUtf8(display_, w->id, atoms_.deskwatchTip, atoms_.utf8String, utf8);
    w->tip = utf8;
  }
}

bool ControlWindows::ShowCachedLook(int control, const std::string& signature) {
  Window_* w = windows_.Find(control);
  if (!w || !w->looks) return false;
  Pixmap kept = w->looks->Find(signature);
  if (!kept) return false;
  ShowAsBackground(display_, w->id, kept);
  return true;
}

shell::front::Surface* ControlWindows::BeginLook(int control) {
  Window_* w = windows_.Find(control);
  if (!w || !w->canvas) return nullptr;
  painting_ = cairo_create(w->canvas->Surface());
  surface_ = std::make_unique<CairoSurface>(painting_, text_, control);
  return surface_.get();
}

void ControlWindows::EndLook(int control, const std::string& signature) {
  Window_* w = windows_.Find(control);
  surface_.reset();
  if (painting_) cairo_destroy(painting_);
  painting_ = nullptr;
  if (!w) return;
  cairo_surface_flush(w->canvas->Surface());
  Pixmap kept = w->looks ? w->looks->Keep(signature, w->canvas->Id()) : 0;
  ShowAsBackground(display_, w->id, kept ? kept : w->canvas->Id());
}

ui::FrameSink& ControlWindows::StartAnimation(int control, const ui::Rect& place) {
  Window_& w = windows_[control];
  // The buffer shows the box's current look on the server before the thread draws into it.
  XSync(display_, False);
  w.sink = std::make_unique<AnimationSink>(displayName_.c_str(), w.id, w.canvas->Id(), w.width,
                                           w.height, place.x, place.y,
                                           XVisualIDFromVisual(look_.visual), look_.depth);
  return *w.sink;
}

void ControlWindows::EndAnimation(int control) {
  if (Window_* w = windows_.Find(control)) w->sink.reset();
}

}  // namespace dw::x11
