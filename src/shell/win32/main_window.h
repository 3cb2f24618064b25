// The widget's top-level window on Win32: a thin fixed frame and no caption, owned by an
// invisible tool window so that it has no taskbar button, its client area painted with the
// background picture. It carries the shape, the per-window alpha, the stacking and the
// texts published for automation (the state line, the focused control).
#pragma once

#include "shell/win32/win32_api.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/front/main_window_port.h"
#include "shell/win32/bitmap.h"
#include "shell/win32/rim_window.h"
#include "text/values.h"
#include "ui/desktop.h"
#include "ui/layout.h"
#include "ui/placement.h"

namespace dw::win32 {

// The window classes of the main window and of its invisible owner.
inline constexpr const wchar_t* kMainClass = L"deskwatch";
inline constexpr const wchar_t* kOwnerClass = L"deskwatch.owner";
inline constexpr const wchar_t* kTitle = L"deskwatch";

// The message the shell sends every top-level window when it has made its desktop and
// taskbar ("TaskbarCreated").
unsigned DesktopMadeMessage();
// The message a later start posts to the running widget's window: come to the front.
unsigned ComeForwardMessage();

class MainWindow final : public shell::front::MainWindowPort {
 public:
  // `shell` goes to the window's user data for the window procedure.
  MainWindow(const ui::WindowRecord& record, const ByteSet& backgroundPicture, void* shell);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  bool Valid() const { return window_ != nullptr; }
  HWND Handle() const { return window_; }

  void Show();
  void Move(int x, int y) override;
  // Another size (the layout at another scale), with the background picture drawn for it.
  void Resize(const ui::WindowRecord& record, const ByteSet& backgroundPicture);
  ui::ScreenRect Rect() const override;
  // Also when the shell's desktop was made anew (Explorer started after the widget at log-in,
  // or restarted): kept at the bottom, the widget belongs to the new desktop window.
  void SetStacking(ui::Stacking stacking) override;
  ui::Stacking Stacking() const { return stacking_; }
  // A fullscreen program has the widget's monitor: a topmost widget stops being topmost and
  // goes behind that program's window (`behind`), and is topmost again when it steps back.
  // The chosen stacking stays what it was.
  void StepAside(bool aside, HWND behind);
  void SetIcon(int width, int height, const std::vector<std::uint32_t>& argb) override;
  void SetShape(const std::vector<shell::ShapeRect>& rects) override;
  void SetFace(const ByteSet& picture) override;
  void SetEdge(shell::EdgeSource source) override;
  void SetAlpha(int level) override;
  std::optional<int> Alpha() const override { return alpha_; }
  // The state line and the focused control's name are written when they change; the note
  // (about the program, empty when none) whenever it is set.
  void SetAutomationText(shell::front::AutomationText which, const std::string& utf8) override;
  // The open menu's items (empty: no menu open).
  void SetMenuText(const std::string& utf8);
  // The highlighted item's name (empty: none).
  void SetMenuItemText(const std::string& utf8);
  void OnPaint(HDC dc);
  // The window moved, changed its place among the others, showed or hid: the rim goes along.
  void FollowRim() {
    if (rim_) rim_->Follow();
  }
  void Destroy();

 private:
  // The client area's picture for the window's current size.
  void Paint(const ui::WindowRecord& record, const ByteSet& backgroundPicture);
  // The region from the shape; where the rim blends, only the wholly covered pixels, and the
  // rim gets the rest of the edge in the colours of the face just inside it.
  void ApplyShape();

  HWND owner_ = nullptr;
  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  std::unique_ptr<Bitmap> background_;  // the client area's picture
  ui::WindowRecord record_;             // the window at its current scale
  std::unique_ptr<RimWindow> rim_;
  std::vector<shell::ShapeRect> shape_;  // as given
  shell::KeptEdge edge_;                 // the coverage of that shape, made for the rim
  ui::Stacking stacking_ = ui::Stacking::Normal;
  bool aside_ = false;
  std::optional<int> alpha_;
  std::optional<std::string> state_, focus_;  // as written last
};

}  // namespace dw::win32
