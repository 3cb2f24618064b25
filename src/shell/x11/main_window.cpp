/*
 * Builds and drives the widget's undecorated top-level X window. Create makes the window with the
 * default visual or a 32-bit one and writes the hints and EWMH properties. PaintBackground draws
 * the frame, face colour and picture into the opaque canvas_. ShowEdge and Cut then decide whether
 * the window shows that canvas cut by the 1-bit shape, or a blended copy shaped to every covered
 * pixel. Stacking, icon, alpha, texts and shape are kept in members so Remake can carry them onto
 * a new window. Before the first map, state is written as properties; after Mapped it is sent to
 * the window manager as client messages.
 */
#include "shell/x11/main_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <algorithm>

#include "picture/picture.h"
#include "shell/front/ready_picture.h"
#include "shell/x11/window_property.h"
#include "ui/picture/edge.h"
#include "ui/picture/geometry.h"

namespace dw::x11 {

namespace {
// The thin dialog frame as the system draws it: a raised two-pixel edge and a row of face.
constexpr ui::Colour k3dLight = 0xE3E3E3, k3dHighlight = 0xFFFFFF, k3dShadow = 0xA0A0A0,
                     k3dDarkShadow = 0x696969;

// Draws one pixel ring `inset` pixels in from the edge. Top and left come one pixel short, so the
// bottom-right colour owns the top-right and bottom-left corners. At inset 0 on 340 × 341, the top
// row covers x 0..338, the left column y 0..339, the bottom row all of y 340, and the right column
// all of x 339.
void EdgeRing(cairo_t* cr, int inset, int w, int h, ui::Colour topLeft, ui::Colour bottomRight) {
  int x = inset, y = inset, rw = w - 2 * inset, rh = h - 2 * inset;
  FillRect(cr, x, y, rw - 1, 1, topLeft);
  FillRect(cr, x, y, 1, rh - 1, topLeft);
  FillRect(cr, x, y + rh - 1, rw, 1, bottomRight);
  FillRect(cr, x + rw - 1, y, 1, rh, bottomRight);
}

// Writes the string's bytes as an 8-bit property of the given type, replacing any earlier value;
// no terminating zero is stored.
void SetUtf8(Display* d, Window w, Atom property, Atom utf8, const std::string& value) {
  XChangeProperty(d, w, property, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(value.data()),
                  static_cast<int>(value.size()));
}

// Rectangles with no width or height are dropped. The kept list replaces the window's bounding or
// input region, so an empty list leaves an empty region.
void ApplyShape(Display* display, Window window, const std::vector<shell::ShapeRect>& rects,
                int kind = ShapeBounding) {
  std::vector<XRectangle> xr;
  xr.reserve(rects.size());
  for (const shell::ShapeRect& r : rects)
    if (r.width > 0 && r.height > 0)
      xr.push_back({static_cast<short>(r.x), static_cast<short>(r.y),
                    static_cast<unsigned short>(r.width), static_cast<unsigned short>(r.height)});
  int event = 0, error = 0;
  // Without the Shape extension nothing is changed and the window keeps its full rectangle.
  if (!XShapeQueryExtension(display, &event, &error)) return;  // stays rectangular
  XShapeCombineRectangles(display, window, kind, 0, 0, xr.data(), static_cast<int>(xr.size()),
                          ShapeSet, Unsorted);
}

}  // namespace

MainWindow::MainWindow(Display* display, const Atoms& atoms, const ui::WindowRecord& record,
                       const ByteSet& backgroundPicture, bool argb)
    : display_(display), atoms_(atoms), frame_(record.frame), background_(record.background) {
  // The start place is the screen centre: on 1920 × 1080 with 340 × 341, x is (1920 − 340) / 2 =
  // 790 and y is 739 / 2 = 369. x_ and y_ must be set before Create, which places the window and
  // its size hints there.
  int screen = DefaultScreen(display);
  width_ = record.width;
  height_ = record.height;
  // Centred on the screen, each division truncated toward zero, until moved.
  x_ = (DisplayWidth(display, screen) - width_) / 2;
  y_ = (DisplayHeight(display, screen) - height_) / 2;
  Create(argb);
  // If the server gave no window, canvas_ stays null and every later call that checks window_ does
  // nothing.
  if (!window_) return;
  PaintBackground(backgroundPicture);
  canvas_->Publish(window_);
}

// Performs the same 32-bit TrueColor test Create uses, so a true answer means Create(true) will
// get the alpha visual.
bool MainWindow::ArgbOffered(Display* display) {
  XVisualInfo argb{};
  return XMatchVisualInfo(display, DefaultScreen(display), 32, TrueColor, &argb) != 0;
}

void MainWindow::Create(bool argb) {
  Display* display = display_;
  const Atoms& atoms = atoms_;
  const int screen = DefaultScreen(display);
  XSetWindowAttributes a{};
  a.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                 PointerMotionMask | EnterWindowMask | LeaveWindowMask | StructureNotifyMask |
                 FocusChangeMask | VisibilityChangeMask;
  a.background_pixel = WhitePixel(display, screen);
  visual_ = DefaultVisual(display, screen);
  depth_ = DefaultDepth(display, screen);
  unsigned long mask = CWEventMask | CWBackPixel;
  // Zero marks the default visual. Look, Destroy and Remake read colormap_ that way.
  colormap_ = 0;
  // A visual with alpha, so the compositor can blend the edge.
  XVisualInfo info{};
  // A window whose depth differs from its parent's needs its own colormap and an explicit border
  // pixel, or XCreateWindow fails with BadMatch. That is why both are added to the mask only here.
  if (argb && XMatchVisualInfo(display, screen, 32, TrueColor, &info)) {
    colormap_ = XCreateColormap(display, RootWindow(display, screen), info.visual, AllocNone);
    visual_ = info.visual;
    depth_ = 32;
    a.colormap = colormap_;
    a.border_pixel = 0;
    a.background_pixel = 0xFFFFFFFF;  // opaque white
    mask |= CWColormap | CWBorderPixel;
  }
  window_ = XCreateWindow(display, RootWindow(display, screen), x_, y_, width_, height_, 0, depth_,
                          InputOutput, visual_, mask, &a);
  if (!window_) return;

  XWMHints* wm = XAllocWMHints();
  wm->flags = InputHint | StateHint;
  wm->input = True;
  wm->initial_state = NormalState;
  XClassHint* cls = XAllocClassHint();
  cls->res_name = const_cast<char*>("deskwatch");
  cls->res_class = const_cast<char*>("deskwatch");
  // Window lists and Alt+Tab name the widget.
  XTextProperty title{};
  char name[] = "deskwatch";
  char* list[] = {name};
  // The same text property serves as both window name and icon name in XSetWMProperties. Its value
  // buffer is allocated by Xlib and freed just after.
  XStringListToTextProperty(list, 1, &title);
  XSetWMProperties(display, window_, &title, &title, nullptr, 0, nullptr, wm, cls);
  XFree(title.value);
  XFree(wm);
  XFree(cls);
  SetUtf8(display, window_, atoms.netWmName, atoms.utf8String, "deskwatch");
  // Needs x_, y_, width_ and height_ already set, since the hints carry them.
  SetSizeHints();

  // With WM_DELETE_WINDOW listed, a close request arrives as a client message instead of the
  // window manager killing the connection.
  Atom protocols[] = {atoms.wmDeleteWindow};
  XSetWMProtocols(display, window_, protocols, 1);

  // No title bar, border or buttons.
  long motif[5] = {2 /* decorations */, 0, 0, 0, 0};
  XChangeProperty(display, window_, atoms.motifWmHints, atoms.motifWmHints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(motif), 5);
  Atom type = atoms.netWmWindowTypeUtility;
  XChangeProperty(display, window_, atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
  // This first state list has no above or below entry. ApplyStacking replaces the whole property
  // before the map when a stacking is wanted.
  Atom states[] = {atoms.netWmStateSkipTaskbar, atoms.netWmStateSkipPager, atoms.netWmStateSticky};
  XChangeProperty(display, window_, atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(states), 3);
  // _NET_WM_PID is read as a 32-bit cardinal, so it is passed through a long, like every format-32
  // property on the client side.
  long pid = getpid();
  XChangeProperty(display, window_, atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  // On every workspace, like an ornament of the desktop itself.
  long desktop = 0xFFFFFFFF;
  XChangeProperty(display, window_, atoms.netWmDesktop, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&desktop), 1);
}

void MainWindow::Remake(bool argb) {
  if (!window_) return;
  // Any window still pending from an earlier Remake is destroyed first, so at most one old window
  // waits for DropOld.
  DropOld();
  // The place is read before Create overwrites window_. While the old window is mapped, Rect asks
  // the server, so a move made by the window manager or a drag is kept.
  const ui::ScreenRect at = Rect();
  oldWindow_ = window_;
  oldColormap_ = colormap_;
  x_ = at.x;
  y_ = at.y;
  // Cleared before Create and ApplyStacking, so the stacking goes into the new window's property
  // instead of client messages for a window not yet mapped.
  mapped_ = false;
  Create(argb);
  // On failure the old window, its colormap and its mapped state are put back, and nothing else
  // has changed yet.
  if (!window_) {
    // Kept as it was.
    window_ = oldWindow_;
    colormap_ = oldColormap_;
    oldWindow_ = 0;
    oldColormap_ = 0;
    mapped_ = true;
    return;
  }
  // Each carried setting is rewritten from its kept member: stacking, alpha only if one was set,
  // the icon only if one was set, and only the texts that were written.
  ApplyStacking();
  if (alpha_) SetAlpha(*alpha_);
  if (!icon_.empty()) WriteIcon();
  for (int i = 0; i < 3; ++i)
    if (texts_[i]) WriteText(i);
  // The picture as painted, into a buffer of the new visual (the server converts it).
  auto canvas = std::make_unique<Canvas>(display_, window_, width_, height_, visual_, depth_);
  cairo_t* cr = cairo_create(canvas->Surface());
  // SOURCE replaces the new buffer's pixels with the old canvas instead of blending them, so the
  // 24-bit to 32-bit change does not mix with what the buffer held.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, canvas_->Surface(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // The blended buffer belonged to the old visual. ShowEdge makes it again when the new window
  // blends.
  blended_.reset();
  canvas_ = std::move(canvas);
  canvas_->Publish(window_);
  // The new window has no shape yet, so both flags start false. ShowEdge then finds blend !=
  // edgeShown_ whenever blending is wanted, and builds and publishes it.
  edgeShown_ = false;
  inputShaped_ = false;
  if (!shape_.empty()) ApplyShape(display_, window_, shape_);
  ShowEdge();
}

void MainWindow::DropOld() {
  if (oldWindow_) XDestroyWindow(display_, oldWindow_);
  if (oldColormap_) XFreeColormap(display_, oldColormap_);
  oldWindow_ = 0;
  oldColormap_ = 0;
}

MainWindow::~MainWindow() {
  Destroy();
}

// Repaints the opaque canvas from the new picture, then shows it in whichever form the window
// currently uses.
void MainWindow::SetFace(const ByteSet& picture) {
  if (!window_) return;
  PaintBackground(picture);
  // A blended edge is made again from the new face before it shows.
  blended_.reset();
  // Clearing edgeShown_ makes ShowEdge see a change and rebuild the blended copy; otherwise it
  // would return at once.
  if (edgeShown_) {
    edgeShown_ = false;
    ShowEdge();
  } else {
    canvas_->Publish(window_);
  }
}

void MainWindow::PaintBackground(const ByteSet& picture) {
  // Each call makes a fresh buffer, and the unique_ptr releases the previous one.
  canvas_ = std::make_unique<Canvas>(display_, window_, width_, height_, visual_, depth_);
  cairo_t* cr = cairo_create(canvas_->Surface());
  FillRect(cr, 0, 0, width_, height_, ui::kButtonFace);
  EdgeRing(cr, 0, width_, height_, k3dLight, k3dDarkShadow);
  EdgeRing(cr, 1, width_, height_, k3dHighlight, k3dShadow);
  // The client area sits frame_ pixels inside every side. With frame_ 3 on 340 × 341 it is 334 ×
  // 335 at (3, 3), leaving the two edge rings and one row of face around it.
  int cw = width_ - 2 * frame_, ch = height_ - 2 * frame_;
  FillRect(cr, frame_, frame_, cw, ch, background_);
  // The background picture by the rule of display mode 2, its transparent parts mixed with
  // the window's background colour: drawn ahead at build time when it is the program's face
  // at this size, else decoded now.
  if (const auto ready = shell::front::ReadyPictureFor(picture, 2, cw, ch, background_)) {
    const assets::ReadyRendering& drawn = *ready->rendering;
    DrawPixels(cr, drawn.argb, drawn.width, drawn.height, frame_ + ready->place.x,
               frame_ + ready->place.y);
    cairo_destroy(cr);
    // Cairo is flushed so its pending drawing is in the buffer before Publish hands it to the
    // server.
    cairo_surface_flush(canvas_->Surface());
    return;
  }
  if (auto decoded = ui::DecodePicture(picture, background_)) {
    // Only the first frame of a decoded picture is drawn. It is scaled only when the placed
    // rectangle differs from its size, and skipped when that rectangle is empty.
    const ui::Frame& full = decoded->frames.front();
    ui::Rect r = ui::PictureRect(2, cw, ch, full.width, full.height);
    if (r.width == full.width && r.height == full.height)
      DrawFrame(cr, full, frame_ + r.x, frame_ + r.y);
    else if (r.width > 0 && r.height > 0)
      DrawFrame(cr, ui::ScaleFrame(full, r.width, r.height), frame_ + r.x, frame_ + r.y);
  }
  cairo_destroy(cr);
  cairo_surface_flush(canvas_->Surface());
}

void MainWindow::Show() {
  // Mapping is only requested here. mapped_ turns true only when Mapped reports that the window
  // manager has mapped the window.
  if (window_) XMapWindow(display_, window_);
}

void MainWindow::SetSizeHints() {
  // Fixed size, and the start position, which window managers honour as USPosition.
  XSizeHints* size = XAllocSizeHints();
  size->flags = USPosition | PPosition | PMinSize | PMaxSize | PWinGravity;
  size->x = x_;
  size->y = y_;
  // Equal minimum and maximum sizes tell the window manager the window cannot be resized.
  size->min_width = size->max_width = width_;
  size->min_height = size->max_height = height_;
  // With NorthWest gravity, the requested x and y are where the frame's top-left corner is placed.
  size->win_gravity = NorthWestGravity;
  XSetWMNormalHints(display_, window_, size);
  XFree(size);
}

void MainWindow::SendStateChange(bool add, Atom first, Atom second) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window_;
  e.xclient.message_type = atoms_.netWmState;
  e.xclient.format = 32;
  // Builds an EWMH _NET_WM_STATE request: l[0] is 1 to add or 0 to remove, and l[1] and l[2] name
  // up to two states, 0 meaning none. It goes to the root window with the substructure masks so
  // the window manager receives it.
  e.xclient.data.l[0] = add ? 1 : 0;
  e.xclient.data.l[1] = static_cast<long>(first);
  e.xclient.data.l[2] = static_cast<long>(second);
  e.xclient.data.l[3] = 1;  // a normal application
  XSendEvent(display_, DefaultRootWindow(display_), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

void MainWindow::Move(int x, int y) {
  if (!window_) return;
  x_ = x;
  y_ = y;
  // Before the map the window manager reads the position from the size hints, so they are
  // rewritten. After the map only the move request is sent.
  if (!mapped_) SetSizeHints();
  XMoveWindow(display_, window_, x, y);
}

ui::ScreenRect MainWindow::Rect() const {
  ui::ScreenRect r{x_, y_, width_, height_};
  Window child;
  // Once mapped, the window may have been reparented or moved by others, so its origin is asked of
  // the server in root coordinates. Before that, x_ and y_ are used.
  if (window_ && mapped_)
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &r.x, &r.y, &child);
  return r;
}

void MainWindow::SetStacking(ui::Stacking stacking) {
  stacking_ = stacking;
  ApplyStacking();
}

void MainWindow::StepAside(bool aside) {
  // A repeated value does nothing. Only KeepAbove depends on aside_, so other stackings send
  // nothing.
  if (aside_ == aside) return;
  aside_ = aside;
  if (stacking_ == ui::Stacking::KeepAbove) ApplyStacking();
}

ui::Stacking MainWindow::Effective() const {
  // Only KeepAbove gives way while aside: KeepAbove with aside_ true gives Normal. KeepBelow and
  // Normal always pass through unchanged.
  return aside_ && stacking_ == ui::Stacking::KeepAbove ? ui::Stacking::Normal : stacking_;
}

void MainWindow::ApplyStacking() {
  if (!window_) return;
  const ui::Stacking stacking = Effective();
  // Before the map the whole state property is rewritten, including the three states Create set,
  // because it replaces the old list.
  if (!mapped_) {
    std::vector<Atom> states = {atoms_.netWmStateSkipTaskbar, atoms_.netWmStateSkipPager,
                                atoms_.netWmStateSticky};
    if (stacking == ui::Stacking::KeepAbove) states.push_back(atoms_.netWmStateAbove);
    if (stacking == ui::Stacking::KeepBelow) states.push_back(atoms_.netWmStateBelow);
    XChangeProperty(display_, window_, atoms_.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states.data()),
                    static_cast<int>(states.size()));
    return;
  }
  // The one that is not wanted goes first, so the two never hold together.
  if (stacking != ui::Stacking::KeepAbove) SendStateChange(false, atoms_.netWmStateAbove, 0);
  if (stacking != ui::Stacking::KeepBelow) SendStateChange(false, atoms_.netWmStateBelow, 0);
  if (stacking == ui::Stacking::KeepAbove) SendStateChange(true, atoms_.netWmStateAbove, 0);
  if (stacking == ui::Stacking::KeepBelow) SendStateChange(true, atoms_.netWmStateBelow, 0);
}

void MainWindow::SetIcon(int width, int height, const std::vector<std::uint32_t>& argb) {
  // The pixel count must equal width × height exactly, so a 16 × 16 icon needs 256 pixels.
  // Anything else, or any size of zero or less, is ignored.
  if (!window_ || width <= 0 || height <= 0 ||
      argb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return;
  // Format 32 properties travel as longs on the client side.
  std::vector<unsigned long> data;
  data.reserve(argb.size() + 2);
  data.push_back(static_cast<unsigned long>(width));
  data.push_back(static_cast<unsigned long>(height));
  // The stored list is width, height, then the pixels row by row. For 16 × 16 that is 258 entries,
  // the layout _NET_WM_ICON expects.
  for (std::uint32_t pixel : argb) data.push_back(pixel);
  // Kept so Remake can write the same icon on a new window.
  icon_ = std::move(data);
  WriteIcon();
}

void MainWindow::WriteIcon() {
  XChangeProperty(display_, window_, atoms_.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(icon_.data()), static_cast<int>(icon_.size()));
}

bool MainWindow::Managed() {
  if (!window_) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Only whether WM_STATE exists matters. Its contents are not read beyond fetching at most two
  // longs.
  const bool found =
      XGetWindowProperty(display_, window_, atoms_.wmState, 0, 2, False, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success &&
      type != None;
  if (data) XFree(data);
  return found;
}

void MainWindow::Mapped(bool activate) {
  // Set before the stacking call below, so ApplyStacking sends client messages instead of
  // rewriting the property.
  mapped_ = true;
  // Some window managers drop the states asked for before the map.
  SendStateChange(true, atoms_.netWmStateSkipTaskbar, atoms_.netWmStateSkipPager);
  SendStateChange(true, atoms_.netWmStateSticky, 0);
  if (Effective() != ui::Stacking::Normal) ApplyStacking();
  if (!activate) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window_;
  e.xclient.message_type = atoms_.netActiveWindow;
  e.xclient.format = 32;
  e.xclient.data.l[0] = 1;  // a normal application
  // l[0] 1 marks the request as an application's. Passing CurrentTime as the timestamp leaves it
  // to the window manager to decide whether focus is given.
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, DefaultRootWindow(display_), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

void MainWindow::Destroy() {
  DropOld();
  if (!window_) return;
  // The canvases are released before the window they are bound to is destroyed. Zeroing window_
  // lets the destructor call this again without effect.
  blended_.reset();
  canvas_.reset();
  XDestroyWindow(display_, window_);
  window_ = 0;
  if (colormap_) XFreeColormap(display_, colormap_);
  colormap_ = 0;
}

void MainWindow::SetShape(const std::vector<shell::ShapeRect>& rects) {
  if (!window_) return;
  shape_ = rects;
  // A new shape's coverage follows it; until then the shape is cut as given.
  edge_.Set(nullptr);
  edgeShape_.clear();
  Cut();
}

void MainWindow::Cut() {
  // The shape first, so no blended pixel shows unblended, then the opaque picture.
  ApplyShape(display_, window_, shape_);
  // An input shape set while blending is brought back to the 1-bit shape as well.
  if (inputShaped_) ApplyShape(display_, window_, shape_, ShapeInput);
  if (edgeShown_) canvas_->Publish(window_);
  edgeShown_ = false;
  blended_.reset();  // a compositor comes rarely; its buffer is not worth keeping meanwhile
}

void MainWindow::SetEdge(shell::EdgeSource source) {
  if (!window_) return;
  // The new coverage is stored first. edgeShape_ is cleared so Edge computes the runs again from
  // it.
  edge_.Set(std::move(source));
  edgeShape_.clear();
  // Cut until the new coverage shows.
  if (edgeShown_) Cut();
  ShowEdge();
}

const shell::EdgeCoverage* MainWindow::Edge() {
  const shell::EdgeCoverage* edge = edge_.Get();
  // Only a coverage of the window's own size can be laid on its picture.
  if (!edge || edge->width != width_ || edge->height != height_ ||
      edge->alpha.size() != static_cast<std::size_t>(width_) * height_)
    return nullptr;
  // The covered runs are computed only on first use and then cached until the coverage changes.
  if (edgeShape_.empty()) edgeShape_ = ui::CoveredRuns(*edge);
  return edge;
}

WindowVisual MainWindow::Look() const {
  WindowVisual look = DefaultWindowVisual(display_);
  // Only a window with the 32-bit visual has its own colormap, so child windows follow that visual
  // and otherwise the display default.
  if (colormap_) look = {visual_, depth_, colormap_};
  return look;
}

void MainWindow::SetComposited(bool composited) {
  composited_ = composited;
  ShowEdge();
}

void MainWindow::ShowEdge() {
  if (!window_ || !canvas_) return;
  // Blending needs all three at once: a compositor, the 32-bit visual, and a coverage of the
  // window's size. Any one missing means the cut picture.
  const shell::EdgeCoverage* edge = composited_ && Argb() ? Edge() : nullptr;
  const bool blend = edge != nullptr;
  // Nothing changes when the window already shows the wanted form.
  if (blend == edgeShown_) return;
  if (!blend) {
    Cut();
    return;
  }
  edgeShown_ = true;
  if (!blended_) {
    // The opaque picture times the coverage: premultiplied, as the compositor wants it.
    blended_ = std::make_unique<Canvas>(display_, window_, width_, height_, visual_, depth_);
    // Cairo A8 rows are padded to its stride. A width of 340 keeps a stride of 340, while 341
    // would give 344, so the coverage is copied row by row and the padding stays zero.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width_);
    std::vector<unsigned char> mask(static_cast<std::size_t>(stride) * height_);
    for (int y = 0; y < height_; ++y)
      std::copy_n(&edge->alpha[static_cast<std::size_t>(y) * width_], width_,
                  &mask[static_cast<std::size_t>(y) * stride]);
    cairo_surface_t* alpha =
        cairo_image_surface_create_for_data(mask.data(), CAIRO_FORMAT_A8, width_, height_, stride);
    cairo_t* cr = cairo_create(blended_->Surface());
    // CLEAR first makes every pixel transparent. OVER through the mask then leaves each pixel as
    // the picture times its coverage, and uncovered pixels stay fully transparent.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, canvas_->Surface(), 0, 0);
    cairo_mask_surface(cr, alpha, 0, 0);
    cairo_destroy(cr);
    cairo_surface_destroy(alpha);
  }
  // The blended picture first, then the shape that lets its faint pixels show; the pointer
  // keeps to the 1-bit shape, so a press on a pixel that is mostly wallpaper goes below.
  blended_->Publish(window_);
  ApplyShape(display_, window_, shape_, ShapeInput);
  inputShaped_ = true;
  ApplyShape(display_, window_, edgeShape_);
}

void MainWindow::SetAlpha(int level) {
  if (!window_) return;
  if (level < 0) level = 0;
  if (level > 255) level = 255;
  // Multiplying by 0x01010101 repeats the byte in all four bytes, so 255 gives 0xFFFFFFFF (opaque)
  // and 128 gives 0x80808080.
  unsigned long value = static_cast<unsigned long>(level) * 0x01010101UL;
  XChangeProperty(display_, window_, atoms_.netWmWindowOpacity, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&value), 1);
  // Kept so Remake can write the same opacity on a new window.
  alpha_ = level;
}

void MainWindow::SetAutomationText(shell::front::AutomationText which, const std::string& utf8) {
  // The enum value indexes texts_ and the matching atom in WriteText, in the order state, focus,
  // note.
  std::optional<std::string>& shown = texts_[static_cast<int>(which)];
  // The comparison with the optional is false while nothing was written, so a first text is always
  // written, except an empty first note.
  if (!window_ || shown == utf8) return;
  // The note's property stands only once a note was shown.
  if (!shown && which == shell::front::AutomationText::Note && utf8.empty()) return;
  shown = utf8;
  WriteText(static_cast<int>(which));
}

void MainWindow::WriteText(int which) {
  const Atom atoms[] = {atoms_.deskwatchState, atoms_.deskwatchFocus, atoms_.deskwatchNote};
  // A text never set is written as an empty string, so the property exists even when empty.
  SetUtf8(display_, window_, atoms[which], atoms_.utf8String, texts_[which].value_or(""));
}

bool MainWindow::WindowManagerCanMove() {
  // Reads the root window's _NET_SUPPORTED list on every call and looks for the move-resize atom.
  for (unsigned long atom :
       Format32Property(display_, DefaultRootWindow(display_), atoms_.netSupported, XA_ATOM, 4096))
    if (atom == atoms_.netWmMoveresize) return true;
  return false;
}

void MainWindow::StartDrag(int rootX, int rootY, Time time) {
  if (!window_) return;
  XUngrabPointer(display_, time);  // the press's own grab; the mover takes the pointer
  if (WindowManagerCanMove()) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window_;
    e.xclient.message_type = atoms_.netWmMoveresize;
    e.xclient.format = 32;
    e.xclient.data.l[0] = rootX;
    e.xclient.data.l[1] = rootY;
    // In _NET_WM_MOVERESIZE, l[0] and l[1] give the pointer's root position, l[3] the button held,
    // and l[4] the source.
    e.xclient.data.l[2] = 8;  // move
    e.xclient.data.l[3] = Button1;
    e.xclient.data.l[4] = 1;  // a normal application
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    // Flushed at once so the window manager gets the request while the button is still down.
    XFlush(display_);
    return;
  }
  Window child;
  // The window's root origin at the press is recorded. Each motion later adds the pointer's travel
  // since the press to it.
  if (!XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &windowStartX_,
                             &windowStartY_, &child))
    return;
  // If the grab fails, dragging_ stays false and the motion and release handlers ignore
  // everything.
  if (XGrabPointer(display_, window_, False, PointerMotionMask | ButtonReleaseMask, GrabModeAsync,
                   GrabModeAsync, None, None, time) != GrabSuccess)
    return;
  dragging_ = true;
  dragStartX_ = rootX;
  dragStartY_ = rootY;
}

void MainWindow::DragMotion(int rootX, int rootY) {
  if (!dragging_) return;
  // A window at (100, 200), pressed at (150, 220) with the pointer now at (170, 260), moves to
  // (120, 240).
  XMoveWindow(display_, window_, windowStartX_ + rootX - dragStartX_,
              windowStartY_ + rootY - dragStartY_);
}

void MainWindow::DragEnd(Time time) {
  if (!dragging_) return;
  // Cleared before the ungrab, so a later release finds no drag and returns early.
  dragging_ = false;
  XUngrabPointer(display_, time);
}

}  // namespace dw::x11
