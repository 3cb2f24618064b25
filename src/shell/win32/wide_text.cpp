#include "shell/win32/wide_text.h"

namespace dw::win32 {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

void ClearTextProperty(HWND window, const wchar_t* name) {
  if (HANDLE old = RemovePropW(window, name))
    GlobalDeleteAtom(static_cast<ATOM>(reinterpret_cast<UINT_PTR>(old)));
}

void SetTextProperty(HWND window, const wchar_t* name, const std::wstring& text) {
  ClearTextProperty(window, name);
  if (text.empty()) return;
  // An atom name is at most 255 characters; a text starting with '#' and digits would be
  // read as a number, so such a text is published with a space in front.
  std::wstring value = text.substr(0, 255);
  if (value[0] == L'#') value = (L" " + value).substr(0, 255);
  const ATOM atom = GlobalAddAtomW(value.c_str());
  if (atom != 0) SetPropW(window, name, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(atom)));
}

}  // namespace dw::win32
