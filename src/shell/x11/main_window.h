// The top-level window: 340 × 341 with our own thin dialog frame, no decorations, fixed
// size, off the taskbar and pager; its background (frame, face colour and background
// picture) painted once; its shape, alpha, automation properties and window moving.
// While a compositor runs the window has the server's 32-bit visual, so its edge can be
// blended: the edge pixels carry the disc's coverage as alpha and the shape keeps every
// covered pixel. Without one it has the screen's own visual and shows the opaque picture cut
// by the 1-bit shape: a 32-bit window would be composited by the server itself at every
// paint. A window's visual is fixed when it is made, so a compositor that starts or stops
// has the window made again (Remake), everything it carries taken over.
#pragma once

#include "shell/x11/xlib.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/front/main_window_port.h"
#include "shell/x11/atoms.h"
#include "shell/x11/canvas.h"
#include "text/values.h"
#include "ui/desktop.h"
#include "ui/layout.h"
#include "ui/placement.h"

namespace dw::x11 {

class MainWindow final : public shell::front::MainWindowPort {
 public:
  // `argb`: made with the 32-bit visual (a compositor runs), when the server has one.
  MainWindow(Display* display, const Atoms& atoms, const ui::WindowRecord& record,
             const ByteSet& backgroundPicture, bool argb);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  Window Id() const { return window_; }
  bool Valid() const { return window_ != 0; }
  int Frame() const { return frame_; }

  void Show();
  // Moves the outer top-left there; before the first map it is the place the window manager
  // is asked to honour.
  void Move(int x, int y) override;
  // The outer rectangle on the root window.
  ui::ScreenRect Rect() const override;
  // Above, below or neither, through the window manager's state.
  void SetStacking(ui::Stacking stacking) override;
  // While a fullscreen program covers the widget's monitor a widget kept above is not above:
  // the user's choice stays as it is and comes back when the program goes.
  void StepAside(bool aside);
  // The icon window lists show: ARGB pixels, width × height.
  void SetIcon(int width, int height, const std::vector<std::uint32_t>& argb) override;
  // The window manager has mapped it: repeat what some window managers drop, and ask to
  // be the active window (`activate`) as a newly shown window is.
  void Mapped(bool activate);
  // Mapped since it was made.
  bool IsMapped() const { return mapped_; }
  // A window manager has taken the window in: it puts WM_STATE on every window it manages.
  bool Managed();
  void Destroy();

  void SetShape(const std::vector<shell::ShapeRect>& rects) override;
  void SetEdge(shell::EdgeSource source) override;
  // The server has a 32-bit visual: the edge can be blended under a compositor.
  static bool ArgbOffered(Display* display);
  // The window has the 32-bit visual.
  bool Argb() const { return depth_ == 32; }
  // Its visual, for the windows inside it.
  WindowVisual Look() const;
  // A compositor runs (or no more): the edge is blended (or cut) from now on.
  void SetComposited(bool composited);
  // Makes the window again with the 32-bit visual (`argb`) or the screen's own, where it is,
  // with its place, stacking, alpha, icon, texts, picture and shape; not mapped yet. The old
  // window stays on screen until DropOld, so the windows inside it can be made again in the
  // new one first.
  void Remake(bool argb);
  void DropOld();
  void SetFace(const ByteSet& picture) override;
  void SetAlpha(int level) override;
  std::optional<int> Alpha() const override { return alpha_; }
  // Sets the text's UTF-8 property of the window, only when its value changed; the note's
  // property stands only once a note was shown.
  void SetAutomationText(shell::front::AutomationText which, const std::string& utf8) override;

  // Moves the window from a left-button press at root (x, y): the window manager's move when
  // it offers one, else our own grab.
  void StartDrag(int rootX, int rootY, Time time);
  bool Dragging() const { return dragging_; }
  void DragMotion(int rootX, int rootY);
  void DragEnd(Time time);

 private:
  // Makes the window itself with its visual and the properties the window manager reads.
  void Create(bool argb);
  // Paints the frame, the face colour and the face into a new opaque buffer (not shown yet).
  void PaintBackground(const ByteSet& picture);
  // Shows the buffer and the shape for the edge as it is to be: blended or cut.
  void ShowEdge();
  // Cuts the window to the 1-bit shape as given and shows the opaque picture.
  void Cut();
  // Writes the icon and the automation texts as set so far on the window.
  void WriteIcon();
  void WriteText(int which);
  // The edge's coverage, made when first asked for; null when there is none of the window's
  // size.
  const shell::EdgeCoverage* Edge();
  bool WindowManagerCanMove();
  void SetSizeHints();
  void SendStateChange(bool add, Atom first, Atom second);
  // The stacking asked of the window manager now: the user's, unless stepped aside.
  ui::Stacking Effective() const;
  void ApplyStacking();

  Display* display_;
  const Atoms& atoms_;
  Window window_ = 0;
  int frame_ = 3;
  int width_ = 0, height_ = 0;
  ui::Colour background_ = ui::kDefaultColour;  // the client area's colour under the face
  int x_ = 0, y_ = 0;                           // the place asked for before the first map
  bool mapped_ = false;
  ui::Stacking stacking_ = ui::Stacking::Normal;
  bool aside_ = false;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Colormap colormap_ = 0;  // the 32-bit visual's, when the window has it
  bool composited_ = false;
  std::vector<shell::ShapeRect> shape_;      // the 1-bit shape as given
  shell::KeptEdge edge_;                     // its coverage
  std::vector<shell::ShapeRect> edgeShape_;  // every covered pixel, once the coverage is made
  bool edgeShown_ = false;                   // what the window shows now
  bool inputShaped_ = false;                 // the pointer's shape set apart from the visible
  std::unique_ptr<Canvas> canvas_;           // the opaque picture
  std::unique_ptr<Canvas> blended_;          // the same with the edge's alpha, made when needed
  std::optional<int> alpha_;
  std::optional<std::string> texts_[3];  // as written on the window; none before the first
  std::vector<unsigned long> icon_;      // as set, for a window made again
  Window oldWindow_ = 0;                 // until DropOld
  Colormap oldColormap_ = 0;
  bool dragging_ = false;
  int dragStartX_ = 0, dragStartY_ = 0, windowStartX_ = 0, windowStartY_ = 0;
};

}  // namespace dw::x11
