/*
 * Builds an override-redirect menu window with one child window and canvas per menu item, in the
 * order ui::MenuItems gives. Open stores the checks and colours, paints, places the menu on a
 * monitor and grabs pointer and keyboard. Handle turns events into highlight changes or a chosen
 * command until Close ungrabs and unmaps. highlighted_ and pressHeld_ carry state between events,
 * and Paint redraws every item from checks_, colours_ and highlighted_.
 */
#include "shell/x11/popup_menu.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <string>

#include "ui/scale.h"
#include "ui/tip_placement.h"

namespace dw::x11 {

namespace {
// At scale 1; the menu scales them as it scales itself.
constexpr ui::FontSpec kMenuFont{12, 400, 0, 3, 2, 1, 0x31, "黑体"};
constexpr int kCheckWidth = 20, kTextInset = 6;

void SetUtf8(Display* d, Window w, Atom property, Atom utf8, const std::string& value) {
  XChangeProperty(d, w, property, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(value.data()),
                  static_cast<int>(value.size()));
}
}  // namespace

PopupMenu::PopupMenu(Display* display, const Atoms& atoms, TextDrawer& text, double scale)
    : display_(display),
      atoms_(atoms),
      text_(text),
      scale_(scale),
      font_(ui::ScaledFont(kMenuFont, scale)) {
  const ui::ScreenRect size = ui::MenuSize(scale_);
  XSetWindowAttributes a{};
  // Override-redirect keeps the window manager from decorating or placing the menu. The menu
  // places and grabs for itself.
  a.override_redirect = True;
  a.save_under = True;
  a.background_pixel = 0x444444;  // the border; painted over in the look's colours
  a.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
  window_ = XCreateWindow(display, DefaultRootWindow(display), 0, 0, size.width, size.height, 0,
                          CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWSaveUnder | CWBackPixel | CWEventMask, &a);
  XClassHint* cls = XAllocClassHint();
  cls->res_name = const_cast<char*>("deskwatch-menu");
  cls->res_class = const_cast<char*>("deskwatch-menu");  // not taken for the widget itself
  XSetClassHint(display, window_, cls);
  XFree(cls);
  SetUtf8(display, window_, atoms.netWmName, atoms.utf8String, "菜单");
  for (const ui::MenuItem& item : ui::MenuItems()) {
    // The index is the count of items made so far, so item i gets MenuItemRect(i). items_ and
    // canvases_ stay parallel to MenuItems.
    const ui::ScreenRect r = ui::MenuItemRect(static_cast<int>(items_.size()), scale_);
    XSetWindowAttributes ia{};
    ia.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask;
    Window w = XCreateWindow(display, window_, r.x, r.y, r.width, r.height, 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWEventMask, &ia);
    SetUtf8(display, w, atoms.netWmName, atoms.utf8String, item.name);
    // WM_NAME too, so tools that search windows by name (xdotool) find the items.
    XTextProperty name{};
    char* list[] = {const_cast<char*>(item.name)};
    if (Xutf8TextListToTextProperty(display, list, 1, XUTF8StringStyle, &name) == Success) {
      XSetWMName(display, w, &name);
      XFree(name.value);
    }
    SetUtf8(display, w, atoms.deskwatchText, atoms.utf8String, item.caption);
    items_.push_back(w);
    canvases_.push_back(std::make_unique<Canvas>(display, w, r.width, r.height));
  }
  // The item windows are mapped now, so later mapping the menu window shows them all.
  XMapSubwindows(display, window_);
}

PopupMenu::~PopupMenu() {
  // The canvases go before the windows they draw to. Destroying the menu window also destroys its
  // item windows.
  canvases_.clear();
  if (window_) XDestroyWindow(display_, window_);
}

void PopupMenu::Open(int rootX, int rootY, const std::vector<ui::Monitor>& monitors,
                     const ui::MenuChecks& checks, const shell::front::LookColours& colours,
                     Time time, bool byPress) {
  checks_ = checks;
  colours_ = colours;
  // The border between the items is the window's own background: the look's highlight.
  const ui::Colour border = colours_.menuHighlight;
  XSetWindowBackground(display_, window_,
                       ((border & 0xFF) << 16) | (border & 0xFF00) | ((border >> 16) & 0xFF));
  XClearWindow(display_, window_);
  // When a press opened the menu, its matching right-button release is ignored once, so releasing
  // the button does not choose at once.
  pressHeld_ = byPress;
  highlighted_ = -1;
  const ui::ScreenRect size = ui::MenuSize(scale_);
  const ui::ScreenRect at = ui::PlaceMenu(rootX, rootY, size.width, size.height, monitors);
  // Painted before mapping, so the menu appears already drawn.
  Paint();
  XMoveWindow(display_, window_, at.x, at.y);
  XMapRaised(display_, window_);
  // Whatever the pointer or keys do next belongs to the menu until it closes.
  XGrabPointer(display_, window_, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
               GrabModeAsync, GrabModeAsync, None, None, time);
  XGrabKeyboard(display_, window_, True, GrabModeAsync, GrabModeAsync, time);
  open_ = true;
}

void PopupMenu::Close() {
  if (!open_) return;
  open_ = false;
  XUngrabPointer(display_, CurrentTime);
  XUngrabKeyboard(display_, CurrentTime);
  XUnmapWindow(display_, window_);
  XFlush(display_);
}

void PopupMenu::Paint() {
  const auto items = ui::MenuItems();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Canvas& canvas = *canvases_[i];
    const bool lit = static_cast<int>(i) == highlighted_;
    const bool checked = ui::IsChecked(items[i], checks_);
    cairo_t* cr = cairo_create(canvas.Surface());
    // Every item is fully repainted, which Highlight relies on to clear the previous highlight.
    FillRect(cr, 0, 0, canvas.Width(), canvas.Height(),
             lit ? colours_.menuHighlight : colours_.menuFace);
    const ui::Colour ink = lit                ? colours_.menuHighlightText
                           : items[i].heading ? colours_.menuHeadingText
                                              : colours_.menuText;
    const ui::TextPlan plan{false, true, ui::HAlign::Left};
    const int inset = ui::Scaled(kTextInset, scale_), check = ui::Scaled(kCheckWidth, scale_);
    // A group's items sit one check column further in, under their heading.
    const int indent = items[i].radio ? check - inset : 0;
    cairo_save(cr);
    cairo_translate(cr, inset + indent, 0);
    if (checked)
      text_.Draw(cr, items[i].radio ? "•" : "✓", font_, ink, plan, check - inset, canvas.Height());
    cairo_translate(cr, check - inset, 0);
    text_.Draw(cr, items[i].caption, font_, ink, plan, canvas.Width() - check - indent,
               canvas.Height());
    cairo_restore(cr);
    cairo_destroy(cr);
    canvas.Publish(items_[i]);
    // Non-checkable items get an empty state string, so each item window has the property after a
    // paint.
    SetUtf8(display_, items_[i], atoms_.deskwatchState, atoms_.utf8String,
            items[i].checkable ? (checked ? "checked" : "unchecked") : "");
  }
}

void PopupMenu::Highlight(int index) {
  // Headings cannot be lit: asking for one clears the highlight instead.
  if (index >= 0 && ui::MenuItems()[static_cast<std::size_t>(index)].heading) index = -1;
  if (index == highlighted_) return;
  highlighted_ = index;
  Paint();
}

int PopupMenu::ItemOf(Window w) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == w) return static_cast<int>(i);
  return -1;
}

std::optional<ui::MenuCommand> PopupMenu::Choose(int index) {
  // A heading chooses nothing: the menu stays open for one of its group.
  if (index >= 0 && index < static_cast<int>(items_.size()) &&
      ui::MenuItems()[static_cast<std::size_t>(index)].heading)
    return std::nullopt;
  Close();
  // An index outside the items, such as -1, closes the menu without a command.
  if (index < 0 || index >= static_cast<int>(items_.size())) return std::nullopt;
  return ui::MenuItems()[static_cast<std::size_t>(index)].command;
}

std::optional<ui::MenuCommand> PopupMenu::Handle(const XEvent& e) {
  if (!open_) return std::nullopt;
  switch (e.type) {
    case MotionNotify:
    case EnterNotify: {
      const int item = ItemOf(e.type == MotionNotify ? e.xmotion.window : e.xcrossing.window);
      if (item >= 0) Highlight(item);
      break;
    }
    case ButtonPress:
      // On an item the release chooses; anywhere else (the grab reports presses outside the
      // menu to the menu itself) the menu closes.
      if (ItemOf(e.xbutton.window) < 0) Close();
      break;
    case ButtonRelease: {
      // Swallows only the first right-button release after a press-opened menu. Releases of other
      // buttons are handled normally.
      if (pressHeld_ && e.xbutton.button == Button3) {
        pressHeld_ = false;
        break;
      }
      const int item = ItemOf(e.xbutton.window);
      if (item < 0) break;
      const ui::ScreenRect r = ui::MenuItemRect(item, scale_);
      // The release counts only when it lies inside the item's rectangle, so releasing after
      // dragging off the item chooses nothing.
      if (e.xbutton.x >= 0 && e.xbutton.y >= 0 && e.xbutton.x < r.width && e.xbutton.y < r.height)
        return Choose(item);
      break;
    }
    case KeyPress: {
      // Copied because XLookupKeysym takes a non-const event. Index 0 gives the unshifted keysym,
      // so Shift does not change the keys matched.
      XKeyEvent key = e.xkey;
      switch (XLookupKeysym(&key, 0)) {
        case XK_Down:
        case XK_KP_Down:
          Highlight(ui::NextItem(highlighted_, +1));
          break;
        case XK_Up:
        case XK_KP_Up:
          Highlight(ui::NextItem(highlighted_, -1));
          break;
        case XK_Return:
        case XK_KP_Enter:
        case XK_space:
          if (highlighted_ >= 0) return Choose(highlighted_);
          break;
        case XK_Escape:
          Close();
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace dw::x11
