// Captions with GDI: fonts from the layout's LOGFONT records, laid out by the caption rules
// of ui/interaction/text_rules.h. The LCD face travels inside the program and is registered
// for this process only; "黑体" is the system's SimHei where it has one, else another Chinese
// face of the system.
#pragma once

#include "shell/win32/win32_api.h"

#include <map>
#include <string>

#include "ui/interaction/text_rules.h"
#include "ui/layout.h"

namespace dw::win32 {

class GdiText {
 public:
  // Registers the LCD face from the program's bytes, for this process only.
  GdiText();
  // Deletes the fonts made and gives the LCD face back.
  ~GdiText();
  GdiText(const GdiText&) = delete;
  GdiText& operator=(const GdiText&) = delete;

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

  HANDLE lcdFont_ = nullptr;  // the LCD face, registered from the program's bytes
  HDC measure_ = nullptr;
  std::map<const ui::FontSpec*, HFONT> fonts_;
  std::map<std::wstring, std::wstring> chineseFaces_;
};

}  // namespace dw::win32
