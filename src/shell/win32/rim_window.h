// The smooth edge of the round window on Win32. The main window keeps its child windows, so it
// cannot be a per-pixel layered window: it stays cut by a region, and a second window, the
// rim, holds only the disc's half-covered edge pixels that the region leaves out, with their
// coverage as alpha. The rim is owned by the main window, ignores the pointer, takes no focus,
// has no taskbar button, and goes wherever the main window goes: place, stacking, visibility
// and alpha. Where layered windows may not blend with what lies under them (Wine, whose X
// desktop may have no compositor) the rim shows only when told, and otherwise the window keeps
// its whole region.
#pragma once

#include "shell/win32/win32_api.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "shell/win32/bitmap.h"
#include "ui/desktop.h"

namespace dw::win32 {

inline constexpr const wchar_t* kRimClass = L"deskwatch.rim";

// The window's pixels that the region keeps and those the rim draws: the region keeps the
// shape's pixels the disc covers wholly; the rim has every other pixel the disc covers at all.
struct EdgeSplit {
  std::vector<shell::ShapeRect> region;
  std::vector<std::uint8_t> rim;  // the rim's alpha, width × height of the coverage
};
EdgeSplit SplitEdge(const std::vector<shell::ShapeRect>& shape,
                    const shell::EdgeCoverage& coverage);

class RimWindow {
 public:
  explicit RimWindow(HWND main);
  ~RimWindow();
  RimWindow(const RimWindow&) = delete;
  RimWindow& operator=(const RimWindow&) = delete;

  // Whether a half-transparent pixel of a layered window shows what lies under it here, as far
  // as the program can know (DESKWATCH_SMOOTH_EDGE says so where it cannot).
  bool Blends();
  // The ring's picture, window-sized: `alpha` from SplitEdge, each pixel in `colour`.
  void SetPicture(int width, int height, const std::vector<std::uint8_t>& alpha,
                  const std::vector<std::uint32_t>& colour);
  // No ring: the window keeps its whole shape.
  void Clear();
  // Over the main window, at its place, shown only while it shows and is not minimised.
  void Follow();
  // The main window's alpha (255 when it has none).
  void SetAlpha(int level);

 private:
  void Update();

  HWND main_ = nullptr;
  HWND window_ = nullptr;
  std::optional<bool> blends_;
  std::unique_ptr<Bitmap> picture_;  // premultiplied
  int alpha_ = 255;
};

}  // namespace dw::win32
