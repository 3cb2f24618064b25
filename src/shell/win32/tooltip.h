// The tip of a button: a tooltip of the common controls, shown and placed by the shell
// (tracking mode) when the interaction says so: whole on the monitor the pointer is on, its
// text wrapped at a width that follows the widget's scale.
#pragma once

#include "shell/win32/win32_api.h"

#include <string>
#include <vector>

#include "ui/placement.h"

namespace dw::win32 {

class Tooltip {
 public:
  // The tip belongs to `owner`'s tool; its popup is owned by `popupOwner`, not by the
  // widget's window, which would then own a topmost popup: some systems (Wine) then leave the
  // window itself out of the topmost band when it is asked to keep above.
  Tooltip(HWND owner, HWND popupOwner, double scale);
  ~Tooltip();
  Tooltip(const Tooltip&) = delete;
  Tooltip& operator=(const Tooltip&) = delete;

  // Shows the text for a pointer at screen (x, y): below and right of it, kept on the
  // pointer's monitor and off the pointer.
  void Show(const std::wstring& text, int x, int y, const std::vector<ui::Monitor>& monitors);
  void Hide();
  void SetScale(double scale);
  // The tip's colours (COLORREF); drawn so where the system's visual style leaves them to the
  // program.
  void SetColours(COLORREF background, COLORREF text);

 private:
  HWND owner_;
  HWND tip_ = nullptr;
  std::wstring text_;
  double scale_;
  bool shown_ = false;
};

}  // namespace dw::win32
