/*
 * Shows a pointer tip in one override-redirect window made at construction: Show measures the
 * text, builds a bordered, padded box around it, lets PlaceTip choose its spot, paints into a new
 * Canvas, then moves, publishes and maps the window. Hide only unmaps, so the window and the last
 * canvas stay until destruction.
 */
#include "shell/x11/tooltip.h"

#include <algorithm>

#include "ui/interaction/text_rules.h"
#include "ui/scale.h"
#include "ui/tip_placement.h"

namespace dw::x11 {

namespace {
constexpr int kPadX = 4, kPadY = 2, kBorderWidth = 1;  // at scale 1
constexpr ui::FontSpec kTipFont{0, 400, 0, 0, 0, 0, 0, "", true};
}  // namespace

Tooltip::Tooltip(Display* display, TextDrawer& text, double scale)
    : display_(display), text_(text), scale_(scale), font_(ui::ScaledFont(kTipFont, scale)) {
  int screen = DefaultScreen(display);
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.save_under = True;
  window_ = XCreateWindow(display, RootWindow(display, screen), 0, 0, 1, 1, 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWOverrideRedirect | CWSaveUnder, &a);
}

Tooltip::~Tooltip() {
  // The canvas, made for window_, is released before that window is destroyed.
  canvas_.reset();
  XDestroyWindow(display_, window_);
}

void Tooltip::Show(const std::string& utf8, int rootX, int rootY,
                   const std::vector<ui::Monitor>& monitors,
                   const shell::front::LookColours& colours) {
  if (utf8.empty()) return;
  const int padX = ui::Scaled(kPadX, scale_), padY = ui::Scaled(kPadY, scale_);
  const int border = ui::Scaled(kBorderWidth, scale_);
  const int wrap = ui::TipWrapWidth(scale_);
  int tw = 0, th = 0;
  text_.Measure(utf8, font_, wrap, tw, th);
  // For text measuring 100 by 14 at scale 1: w = 100 + 2 * (4 + 1) = 110 and h = 14 + 2 * (2 + 1)
  // = 20; max keeps an empty measurement at least one pixel.
  int w = std::max(tw, 1) + 2 * (padX + border), h = std::max(th, 1) + 2 * (padY + border);
  const ui::ScreenRect at = ui::PlaceTip(rootX, rootY, w, h, monitors, scale_);
  // A new canvas each time, as the size follows the text; the previous one is freed.
  canvas_ = std::make_unique<Canvas>(display_, window_, w, h);
  cairo_t* cr = cairo_create(canvas_->Surface());
  FillRect(cr, 0, 0, w, h, colours.tipBorder);
  FillRect(cr, border, border, w - 2 * border, h - 2 * border, colours.tipBackground);
  cairo_translate(cr, border + padX, border + padY);
  text_.Draw(cr, utf8, font_, colours.tipText, ui::TextPlan{true, false, ui::HAlign::Left}, wrap,
             th);
  cairo_destroy(cr);
  // Placed and sized before the painted canvas is published and the window raised.
  XMoveResizeWindow(display_, window_, at.x, at.y, w, h);
  canvas_->Publish(window_);
  XMapRaised(display_, window_);
  shown_ = true;
}

void Tooltip::Hide() {
  if (!shown_) return;
  XUnmapWindow(display_, window_);
  shown_ = false;
}

}  // namespace dw::x11
