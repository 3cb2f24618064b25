/*
 * Wraps a common-controls tooltip in tracking mode: one tool, id 1 on the owner window, whose text
 * and place the shell sets for each showing. Show updates the text, measures the bubble, places it
 * with PlaceTip and activates tracking; Hide deactivates it; SetScale changes the wrap width. If
 * creation fails, tip_ stays null and each method does nothing.
 */
#include "shell/win32/tooltip.h"

#include <commctrl.h>

#include "ui/tip_placement.h"

namespace dw::win32 {

namespace {
// Every message names the same tool by owner and id 1; TTF_TRACK with TTF_ABSOLUTE shows the tip
// only when tracking is activated, at the exact point given by TTM_TRACKPOSITION.
TTTOOLINFOW Tool(HWND owner, wchar_t* text) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = owner;
  tool.uId = 1;
  tool.lpszText = text;
  return tool;
}
}  // namespace

Tooltip::Tooltip(HWND owner, HWND popupOwner, double scale) : owner_(owner), scale_(scale) {
  tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                         WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, popupOwner, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
  if (!tip_) return;
  // The tool is added once with no text; Show sets the real text each time.
  wchar_t empty[] = L"";
  TTTOOLINFOW tool = Tool(owner_, empty);
  SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SetScale(scale);
}

Tooltip::~Tooltip() {
  if (tip_) DestroyWindow(tip_);
}

void Tooltip::Show(const std::wstring& text, int x, int y,
                   const std::vector<ui::Monitor>& monitors) {
  // An empty text leaves a tip already showing as it is.
  if (!tip_ || text.empty()) return;
  text_ = text;
  TTTOOLINFOW tool = Tool(owner_, text_.data());
  SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  // The size comes packed with width low and height high: 120 by 24 arrives as 0x00180078.
  const LRESULT size = SendMessageW(tip_, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&tool));
  const ui::ScreenRect at = ui::PlaceTip(x, y, LOWORD(size), HIWORD(size), monitors, scale_);
  SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
  SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  shown_ = true;
}

void Tooltip::SetScale(double scale) {
  scale_ = scale;
  if (tip_) SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, ui::TipWrapWidth(scale_));
}

void Tooltip::SetColours(COLORREF background, COLORREF text) {
  if (!tip_) return;
  SendMessageW(tip_, TTM_SETTIPBKCOLOR, background, 0);
  SendMessageW(tip_, TTM_SETTIPTEXTCOLOR, text, 0);
}

void Tooltip::Hide() {
  // shown_ keeps repeated Hide calls from sending messages when nothing is shown.
  if (!tip_ || !shown_) return;
  TTTOOLINFOW tool = Tool(owner_, text_.data());
  SendMessageW(tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  shown_ = false;
}

}  // namespace dw::win32
