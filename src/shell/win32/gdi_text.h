// Captions with GDI: fonts from the layout's LOGFONT records, laid out by the caption rules
// of ui/interaction/text_rules.h. The LCD face travels inside the program and is registered
// for this process only; "黑体" is the system's SimHei where it has one, else another Chinese
// face of the system.
#pragma once

#include "shell/win32/win32_api.h"

#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "ui/interaction/text_rules.h"
#include "ui/layout.h"

namespace dw::win32 {

// The fonts made, the measuring DC and the LCD face are given back when it goes.
class GdiText {
 public:
  // Registers the LCD face from the program's bytes, for this process only.
  GdiText();

  // Draws the text in the box (0,0)-(width,height) of `dc`, clipped to it, shifted by (dx, dy).
  void Draw(HDC dc, const std::wstring& text, const ui::FontSpec& font, ui::Colour colour,
            const ui::TextPlan& plan, int width, int height, int dx = 0, int dy = 0);
  // The layout's records were replaced (another scale): fonts are made again from the new.
  void ForgetFonts();
  // The face the font record is drawn in (for tests and the log).
  std::wstring FaceOf(const ui::FontSpec& font);

 private:
  HFONT Font(const ui::FontSpec& font);
  LOGFONTW Logical(const ui::FontSpec& font);
  std::wstring ChineseFace(const std::wstring& wanted);

  struct RemoveFontMemory {
    void operator()(HANDLE face) const { RemoveFontMemResourceEx(face); }
  };
  struct DeleteDc {
    void operator()(HDC dc) const { DeleteDC(dc); }
  };
  struct DeleteFont {
    void operator()(HFONT font) const { DeleteObject(font); }
  };
  // Declared in the order they are made: the fonts go first, the LCD face last.
  std::unique_ptr<void, RemoveFontMemory> lcdFont_;  // registered from the program's bytes
  std::unique_ptr<std::remove_pointer_t<HDC>, DeleteDc> measure_;
  std::map<const ui::FontSpec*, std::unique_ptr<std::remove_pointer_t<HFONT>, DeleteFont>> fonts_;
  std::map<std::wstring, std::wstring> chineseFaces_;
};

}  // namespace dw::win32
