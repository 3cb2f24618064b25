#include "shell/win32/rim_window.h"

#include <algorithm>

namespace dw::win32 {

namespace {

constexpr DWORD kRimExStyle =
    WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
constexpr UINT kQuiet = SWP_NOACTIVATE | SWP_NOOWNERZORDER;

LRESULT CALLBACK RimProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // the pointer goes to whatever lies under the ring
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

bool RegisterRimClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = RimProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kRimClass;
  return RegisterClassExW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Windows blends layered windows itself, with desktop composition or without. Under Wine they
// blend only on an X desktop with a compositor, and without one their half-covered pixels show
// dark; a Windows program cannot tell which (the screen it reads back is Wine's own picture, not
// the X server's, and Wine says composition is off either way), so there the edge stays the
// region's unless DESKWATCH_SMOOTH_EDGE=1 says the desktop composites. =0 turns it off anywhere.
bool LayeredWindowsBlend() {
  wchar_t told[4] = {};
  if (GetEnvironmentVariableW(L"DESKWATCH_SMOOTH_EDGE", told, 4) == 1 &&
      (told[0] == L'0' || told[0] == L'1'))
    return told[0] == L'1';
  HMODULE system = GetModuleHandleW(L"ntdll.dll");
  return !(system && GetProcAddress(system, "wine_get_version"));
}

}  // namespace

EdgeSplit SplitEdge(const std::vector<shell::ShapeRect>& shape,
                    const shell::EdgeCoverage& coverage) {
  EdgeSplit split;
  const int w = coverage.width, h = coverage.height;
  if (w <= 0 || h <= 0 || coverage.alpha.size() != static_cast<std::size_t>(w) * h) {
    split.region = shape;
    return split;
  }
  split.rim = coverage.alpha;
  auto full = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h &&
           coverage.alpha[static_cast<std::size_t>(y) * w + x] == 255;
  };
  for (const shell::ShapeRect& r : shape) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      // The run, cut where the disc does not cover a pixel wholly.
      for (int x = r.x; x < r.x + r.width;) {
        if (!full(x, y)) {
          ++x;
          continue;
        }
        const int start = x;
        while (x < r.x + r.width && full(x, y)) {
          split.rim[static_cast<std::size_t>(y) * w + x] = 0;
          ++x;
        }
        split.region.push_back({start, y, x - start, 1});
      }
    }
  }
  return split;
}

RimWindow::RimWindow(HWND main) : main_(main) {
  if (!main_ || !RegisterRimClass()) return;
  // A system menu, never seen without a caption, has Wine give the rim to the X window manager,
  // which stacks it with the main window; an unmanaged X window would stay over every other.
  window_ = CreateWindowExW(kRimExStyle, kRimClass, L"", WS_POPUP | WS_SYSMENU, 0, 0, 0, 0, main_,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
}

RimWindow::~RimWindow() {
  if (window_) DestroyWindow(window_);
}

bool RimWindow::Blends() {
  if (!blends_) blends_ = LayeredWindowsBlend();
  return *blends_;
}

void RimWindow::SetPicture(int width, int height, const std::vector<std::uint8_t>& alpha,
                           const std::vector<std::uint32_t>& colour) {
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (!window_ || width <= 0 || height <= 0 || alpha.size() != n || colour.size() != n) return;
  picture_ = std::make_unique<Bitmap>(width, height);
  if (!picture_->Valid()) {
    picture_.reset();
    return;
  }
  std::uint32_t* out = picture_->Pixels();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t a = alpha[i], c = colour[i];
    const std::uint32_t r = ((c >> 16) & 0xFF) * a / 255, g = ((c >> 8) & 0xFF) * a / 255,
                        b = (c & 0xFF) * a / 255;
    out[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
  Update();
  Follow();
}

void RimWindow::Clear() {
  picture_.reset();
  Follow();
}

void RimWindow::SetAlpha(int level) {
  alpha_ = std::clamp(level, 0, 255);
  Update();
}

void RimWindow::Update() {
  if (!window_ || !picture_ || !blends_.value_or(false)) return;
  RECT r{};
  GetWindowRect(main_, &r);
  POINT src{0, 0}, dst{r.left, r.top};
  SIZE size{picture_->Width(), picture_->Height()};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(alpha_), AC_SRC_ALPHA};
  HDC screen = GetDC(nullptr);
  UpdateLayeredWindow(window_, screen, &dst, &size, picture_->Dc(), &src, 0, &blend, ULW_ALPHA);
  if (screen) ReleaseDC(nullptr, screen);
}

void RimWindow::Follow() {
  if (!window_) return;
  const bool shows =
      picture_ && blends_.value_or(false) && IsWindowVisible(main_) && !IsIconic(main_);
  if (!shows) {
    if (IsWindowVisible(window_)) ShowWindow(window_, SW_HIDE);
    return;
  }
  RECT r{};
  GetWindowRect(main_, &r);
  // Right above the main window: after the window that is above it, or first in its band (a
  // window already in the band stays where it is when told "not topmost", so then "top").
  HWND above = GetWindow(main_, GW_HWNDPREV);
  while (above == window_) above = GetWindow(above, GW_HWNDPREV);
  const auto topmost = [](HWND w) {
    return (GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  };
  const bool band = topmost(main_);
  HWND after = above ? above : band ? HWND_TOPMOST : topmost(window_) ? HWND_NOTOPMOST : HWND_TOP;
  if (GetWindow(main_, GW_HWNDPREV) == window_ && topmost(window_) == band)
    after = nullptr;  // already where it belongs
  SetWindowPos(window_, after, r.left, r.top, 0, 0,
               kQuiet | SWP_NOSIZE | SWP_SHOWWINDOW | (after ? 0 : SWP_NOZORDER));
}

}  // namespace dw::win32
