// The X11 windows of the control views (shell/front/control_views.h): a child window for
// every control that is seen, at its layout place, each painting into its own buffer (a
// server pixmap shown as its background) with cairo. Labels and buttons keep the
// pictures of looks they showed before on the server; each window carries its layout name,
// caption and tip as properties for automation. A picture box's animation draws through a
// connection of its own (animation_sink.h).
#pragma once

#include "shell/x11/xlib.h"

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/front/control_views.h"
#include "shell/front/per_control.h"
#include "shell/x11/animation_sink.h"
#include "shell/x11/atoms.h"
#include "shell/x11/canvas.h"
#include "shell/x11/look_pixmap_cache.h"
#include "shell/x11/text_drawing.h"

namespace dw::x11 {

class ControlWindows final : public shell::front::ControlWindowPort {
 public:
  // The windows and their buffers have the visual `look` (the main window's).
  ControlWindows(Display* display, const char* displayName, const Atoms& atoms, Window parent,
                 const WindowVisual& look, int frame, TextDrawer& text);
  ~ControlWindows() override;
  ControlWindows(const ControlWindows&) = delete;
  ControlWindows& operator=(const ControlWindows&) = delete;

  // Stacks the windows made so far in the order they were made, the first on top, and maps
  // them.
  void MapAll();
  // The control shown by that window, -1 when none.
  int ControlOf(Window window) const;
  // Destroys the windows (the animations have stopped).
  void DestroyWindows();
  // The main window was made again (another visual): each window is made again in the new
  // one, with its visual, when it is next placed (PlaceWindow), its texts taken over; then
  // MapAll.
  void MoveInto(Window parent, const WindowVisual& look);

  bool MakeWindow(int control, const ui::ControlRecord& record) override;
  void PlaceWindow(int control, const ui::ControlRecord& record) override;
  void PublishCaption(int control, const std::string& utf8) override;
  void PublishTip(int control, const std::string& utf8) override;
  bool ShowCachedLook(int control, const std::string& signature) override;
  shell::front::Surface* BeginLook(int control) override;
  void EndLook(int control, const std::string& signature) override;
  ui::FrameSink& StartAnimation(int control, const ui::Rect& place) override;
  void EndAnimation(int control) override;

 private:
  // A control's buffer as the views paint it.
  class CairoSurface;
  struct Window_ {
    bool Made() const { return id != 0; }
    Window id = 0;
    Window parent = 0;
    int width = 0, height = 0;
    std::optional<std::string> caption, tip;  // as published, for a window made again
    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<LookPixmapCache> looks;  // labels and buttons: pictures of looks shown before
    std::unique_ptr<AnimationSink> sink;
  };
  // Makes the X window of `w` in the parent, with its name, at the record's place, and its
  // buffers.
  bool Create(Window_& w, const ui::ControlRecord& record);

  Display* display_;
  std::string displayName_;
  const Atoms& atoms_;
  Window parent_;
  WindowVisual look_;
  int frame_;
  TextDrawer& text_;
  shell::front::PerControl<Window_> windows_;  // by control index
  std::vector<Window> stack_;                  // in the order made
  cairo_t* painting_ = nullptr;                // between BeginLook and EndLook
  std::unique_ptr<CairoSurface> surface_;
};

}  // namespace dw::x11
