// The Win32 windows of the control views (shell/front/control_views.h): a child window for
// every control that is seen, at its layout place. Each control's look is drawn with GDI
// into an off-screen bitmap and copied to its window on WM_PAINT. For other programs each
// window carries its caption as its window text (WM_GETTEXT), its layout name and its tip as
// published texts.
#pragma once

#include "shell/win32/win32_api.h"

#include <memory>
#include <string>
#include <vector>

#include "shell/front/control_views.h"
#include "shell/front/per_control.h"
#include "shell/win32/animation_sink.h"
#include "shell/win32/bitmap.h"
#include "shell/win32/gdi_text.h"

namespace dw::win32 {

// The window classes of the controls, registered by the shell with its window procedure.
inline constexpr const wchar_t* kLabelClass = L"deskwatch.label";
inline constexpr const wchar_t* kButtonClass = L"deskwatch.button";
inline constexpr const wchar_t* kPictureClass = L"deskwatch.picture";

class ControlWindows final : public shell::front::ControlWindowPort {
 public:
  ControlWindows(HWND parent, GdiText& text);
  ~ControlWindows() override;
  ControlWindows(const ControlWindows&) = delete;
  ControlWindows& operator=(const ControlWindows&) = delete;

  // The control shown by that window, -1 when none.
  int ControlOf(HWND window) const;
  HWND WindowOf(int control) const;
  // WM_PAINT of a control's window.
  void OnPaint(int control, HDC dc);

  bool MakeWindow(int control, const ui::ControlRecord& record) override;
  void PlaceWindow(int control, const ui::ControlRecord& record) override;
  void PublishCaption(int control, const std::string& utf8) override;
  void PublishTip(int control, const std::string& utf8) override;
  shell::front::Surface* BeginLook(int control) override;
  void EndLook(int control, const std::string& signature) override;
  ui::FrameSink& StartAnimation(int control, const ui::Rect& place) override;
  void EndAnimation(int control) override;

 private:
  // A control's bitmap as the views paint it.
  class GdiSurface;
  struct Window {
    bool Made() const { return handle != nullptr; }
    HWND handle = nullptr;
    std::unique_ptr<Bitmap> look;
    std::unique_ptr<AnimationSink> sink;
    ui::Rect place;  // where the animation draws
  };

  HWND parent_;
  GdiText& text_;
  HWND after_ = HWND_TOP;                     // the window made last: the next goes below it
  shell::front::PerControl<Window> windows_;  // by control index
  std::unique_ptr<GdiSurface> surface_;
};

}  // namespace dw::win32
