// The tip of a button: a tooltip of the common controls, shown and placed by the shell
// (tracking mode) when the interaction says so.
#pragma once

#include "shell/win32/windows.h"

#include <string>

namespace dw::win32 {

class Tooltip {
 public:
  // The tip belongs to `owner`'s tool; its popup is owned by `popupOwner`, not by the
  // widget's window, which would then own a topmost popup: some systems (Wine) then leave the
  // window itself out of the topmost band when it is asked to keep above.
  Tooltip(HWND owner, HWND popupOwner);
  ~Tooltip();
  Tooltip(const Tooltip&) = delete;
  Tooltip& operator=(const Tooltip&) = delete;

  // Shows the text for a pointer at screen (x, y): below and right of it, kept on the
  // screen and off the pointer.
  void Show(const std::wstring& text, int x, int y);
  void Hide();

 private:
  HWND owner_;
  HWND tip_ = nullptr;
  std::wstring text_;
  bool shown_ = false;
};

}  // namespace dw::win32
