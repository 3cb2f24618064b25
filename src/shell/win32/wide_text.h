// UTF-16 for the system's wide calls, and the texts the widget publishes on its windows for
// other programs (automation, screen readers).
#pragma once

#include "shell/win32/win32_api.h"

#include <string>

namespace dw::win32 {

std::wstring Wide(const std::string& utf8);

// A named text on a window that another process reads with GetPropW + GlobalGetAtomNameW:
// the text is held as a global atom (at most 255 characters), the property holds the atom.
// An empty text removes the property.
void SetTextProperty(HWND window, const wchar_t* name, const std::wstring& text);
// Removes the property and gives its atom back (before the window goes).
void ClearTextProperty(HWND window, const wchar_t* name);

// The names of the published texts.
inline constexpr const wchar_t* kPropName = L"deskwatch.name";    // a control's layout name
inline constexpr const wchar_t* kPropTip = L"deskwatch.tip";      // a button's tip
inline constexpr const wchar_t* kPropState = L"deskwatch.state";  // the widget's state line
inline constexpr const wchar_t* kPropFocus = L"deskwatch.focus";  // the focused control's name
inline constexpr const wchar_t* kPropNote = L"deskwatch.note";    // the note shown, if any
// While the right-click menu is open, its items top to bottom: "name=1|0" (checked or not),
// separated by spaces.
inline constexpr const wchar_t* kPropMenu = L"deskwatch.menu";
// The layout name of the menu item highlighted now, if any.
inline constexpr const wchar_t* kPropMenuItem = L"deskwatch.menuitem";

}  // namespace dw::win32
