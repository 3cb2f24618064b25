#include "shell/win32/gdi_text.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "shell/win32/wide_text.h"

namespace dw::assets::data {
extern const std::uint8_t kLcdFont[];
extern const std::size_t kLcdFontSize;
}  // namespace dw::assets::data

namespace dw::win32 {

namespace {
// The layout's LCD face, and the family of the seven-segment font that stands for it.
constexpr const char* kLayoutLcdFace = "LcdD";
constexpr const wchar_t* kLcdFamily = L"DSEG7 Classic";
// The layout's LCD face is a narrow one: at 48 pixels "HH:MM" fits the 112-pixel clock
// label. The seven-segment digits are much wider, so they are drawn condensed.
constexpr double kLcdCondense = 0.58;
// Chinese faces in the order they stand in for 黑体 (a Hei sans): SimHei by either name,
// then the Hei faces every Windows since Vista has.
const wchar_t* const kHeiFaces[] = {
    L"黑体", L"SimHei", L"Microsoft YaHei", L"Microsoft YaHei UI", L"DengXian", L"SimSun"};

bool FaceExists(HDC dc, const wchar_t* face, BYTE charset) {
  LOGFONTW want{};
  want.lfCharSet = charset;
  lstrcpynW(want.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  EnumFontFamiliesExW(
      dc, &want,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
        *reinterpret_cast<bool*>(found) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

// The first face the system lists for Chinese text, for a system without any of the above.
std::wstring AnyChineseFace(HDC dc) {
  LOGFONTW want{};
  want.lfCharSet = GB2312_CHARSET;
  std::wstring face;
  EnumFontFamiliesExW(
      dc, &want,
      [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM out) -> int {
        // Scalable faces only, and not the vertical-writing '@' variants.
        if (!(type & TRUETYPE_FONTTYPE) || lf->lfFaceName[0] == L'@') return 1;
        *reinterpret_cast<std::wstring*>(out) = lf->lfFaceName;
        return 0;
      },
      reinterpret_cast<LPARAM>(&face), 0);
  return face;
}
}  // namespace

GdiText::GdiText() {
  DWORD count = 0;
  lcdFont_.reset(AddFontMemResourceEx(const_cast<std::uint8_t*>(assets::data::kLcdFont),
                                      static_cast<DWORD>(assets::data::kLcdFontSize), nullptr,
                                      &count));
  measure_.reset(CreateCompatibleDC(nullptr));
}

std::wstring GdiText::ChineseFace(const std::wstring& wanted) {
  auto it = chineseFaces_.find(wanted);
  if (it != chineseFaces_.end()) return it->second;
  std::wstring face;
  if (!wanted.empty() && FaceExists(measure_.get(), wanted.c_str(), DEFAULT_CHARSET)) face = wanted;
  for (const wchar_t* candidate : kHeiFaces)
    if (face.empty() && FaceExists(measure_.get(), candidate, GB2312_CHARSET)) face = candidate;
  if (face.empty()) face = AnyChineseFace(measure_.get());
  chineseFaces_[wanted] = face;
  return face;
}

LOGFONTW GdiText::Logical(const ui::FontSpec& font) {
  LOGFONTW lf{};
  if (font.guiDefault) {
    // The system's message font (Segoe UI on Windows 10, linked to a Chinese face for Chinese
    // text) at the layout's 12 pixels, scaled.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
      lf = metrics.lfMessageFont;
    lf.lfHeight = -(font.height > 0 ? font.height : 12);
    lf.lfQuality = CLEARTYPE_QUALITY;
    if (!FaceExists(measure_.get(), lf.lfFaceName, GB2312_CHARSET)) {
      const std::wstring face = ChineseFace(L"");
      lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    }
    return lf;
  }
  // Heights are character heights in pixels, as the layout gives them.
  lf.lfHeight = -(font.height > 0 ? font.height : 12);
  lf.lfWeight = font.weight;
  lf.lfCharSet = static_cast<BYTE>(font.charset);
  lf.lfOutPrecision = static_cast<BYTE>(font.outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(font.clipPrecision);
  // Smoothed whatever the system's setting, as the widget draws its text everywhere: a face
  // left to a system without smoothing (Wine's default) shows jagged strokes at every size.
  lf.lfQuality =
      font.quality == NONANTIALIASED_QUALITY ? NONANTIALIASED_QUALITY : ANTIALIASED_QUALITY;
  lf.lfPitchAndFamily = static_cast<BYTE>(font.pitchAndFamily);
  const std::string face = font.face ? font.face : "";
  std::wstring wface;
  if (face == kLayoutLcdFace)
    wface = kLcdFamily;
  else
    wface = ChineseFace(Wide(face));  // 黑体, or the system's face for Chinese text
  lstrcpynW(lf.lfFaceName, wface.c_str(), LF_FACESIZE);
  if (face == kLayoutLcdFace) {
    HFONT probe = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(measure_.get(), probe);
    TEXTMETRICW tm{};
    GetTextMetricsW(measure_.get(), &tm);
    SelectObject(measure_.get(), old);
    DeleteObject(probe);
    lf.lfWidth = static_cast<LONG>(tm.tmAveCharWidth * kLcdCondense + 0.5);
  }
  return lf;
}

HFONT GdiText::Font(const ui::FontSpec& font) {
  auto it = fonts_.find(&font);
  if (it != fonts_.end()) return it->second.get();
  LOGFONTW lf = Logical(font);
  HFONT handle = CreateFontIndirectW(&lf);
  fonts_[&font].reset(handle);
  return handle;
}

void GdiText::ForgetFonts() {
  fonts_.clear();
}

std::wstring GdiText::FaceOf(const ui::FontSpec& font) {
  HGDIOBJ old = SelectObject(measure_.get(), Font(font));
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(measure_.get(), LF_FACESIZE, face);
  SelectObject(measure_.get(), old);
  return face;
}

void GdiText::Draw(HDC dc, const std::wstring& text, const ui::FontSpec& font, ui::Colour colour,
                   const ui::TextPlan& plan, int width, int height, int dx, int dy) {
  if (text.empty()) return;
  HGDIOBJ old = SelectObject(dc, Font(font));
  UINT format = DT_NOPREFIX | DT_EXPANDTABS;
  format |= plan.align == ui::HAlign::Centre ? DT_CENTER : DT_LEFT;
  if (plan.wrap) format |= DT_WORDBREAK;
  RECT measured{0, 0, plan.wrap ? width : 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
  const int tw = measured.right - measured.left, th = measured.bottom - measured.top;
  const ui::BlockOrigin o = ui::PlaceTextBlock(plan, width, height, tw, th);
  RECT box{o.x + dx, o.y + dy, o.x + dx + (plan.wrap ? width : tw), o.y + dy + th};
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, 0, 0, width, height);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ui::ResolveColour(colour) & 0xFFFFFF);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
  RestoreDC(dc, saved);
  SelectObject(dc, old);
}

}  // namespace dw::win32
