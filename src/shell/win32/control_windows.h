// A child window for every control that is seen (labels, picture boxes, buttons), at its
// layout place and stacked in layout order, first on top. Each control's look is drawn
// with GDI into an off-screen bitmap from the control model (and, for buttons, the
// interaction state) and copied to its window on WM_PAINT. For other programs each window
// carries its caption as its window text (WM_GETTEXT), its layout name and a button its tip
// as published texts. Picture boxes decode what is written into them and play animated
// pictures on a thread.
#pragma once

#include "shell/win32/windows.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "picture/animation.h"
#include "shell/win32/animation_sink.h"
#include "shell/win32/bitmap.h"
#include "shell/win32/gdi_text.h"
#include "ui/control_model.h"
#include "ui/interaction/interaction.h"
#include "ui/picture/geometry.h"

namespace dw::win32 {

// The window classes of the controls, registered by the shell with its window procedure.
inline constexpr const wchar_t* kLabelClass = L"deskwatch.label";
inline constexpr const wchar_t* kButtonClass = L"deskwatch.button";
inline constexpr const wchar_t* kPictureClass = L"deskwatch.picture";

class ControlWindows {
 public:
  ControlWindows(HWND parent, ui::ControlModel& model, const ui::Interaction& interaction,
                 GdiText& text);
  ~ControlWindows();
  ControlWindows(const ControlWindows&) = delete;
  ControlWindows& operator=(const ControlWindows&) = delete;

  // The control shown by that window, -1 when none.
  int ControlOf(HWND window) const;
  HWND WindowOf(int control) const;

  // A property of the model changed: texts, pictures, repaint.
  void PropertyChanged(int control, int number);
  void Invalidate(int control) { dirty_.insert(control); }
  // Draws what changed into the bitmaps and asks the windows to show it.
  void PaintPending();
  // Sets the window texts and tips that changed since the last time.
  void PublishTexts();
  // WM_PAINT of a control's window.
  void OnPaint(int control, HDC dc);

  // The model was relaid (another scale): each window to its new place and size, drawn
  // again, its picture made again for the new size.
  void Relayout();

  // The main window has been shown: animations may play.
  void Shown();
  // Animations pause, and nothing is drawn, while the window is out of sight (minimised, or
  // the session locked).
  void SetAllHidden(bool hidden);
  void StopAnimations();

  std::wstring Tip(int control) const;

 private:
  struct View {
    HWND window = nullptr;
    std::unique_ptr<Bitmap> look;
    std::string painted;  // the signature of what the bitmap shows
    std::wstring publishedText, publishedTip;
    bool textPublished = false, tipPublished = false;
    // Picture boxes.
    std::optional<ui::Frame> still;
    ui::Rect place;
    std::shared_ptr<const ByteSet> animation;
    std::unique_ptr<AnimationSink> sink;
    std::unique_ptr<ui::AnimationPlayer> player;
  };
  std::wstring Caption(int control) const;       // as the model has it: the window's text
  std::wstring DrawnCaption(int control) const;  // its line breaks as drawn
  void Paint(int control);
  void PaintLabel(int control, Bitmap& b);
  void PaintButton(int control, Bitmap& b);
  void LoadPicture(int control);
  void StartPlayer(View& v, int control);
  void StopPlayer(View& v);
  void PublishText(int control);

  ui::ControlModel& model_;
  const ui::Interaction& interaction_;
  GdiText& text_;
  std::vector<View> views_;
  std::set<int> dirty_;
  std::set<int> textDirty_;
  bool shown_ = false;
  bool hidden_ = false;
};

}  // namespace dw::win32
