#include "shell/win32/main_window.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "picture/picture.h"
#include "shell/win32/wide_text.h"
#include "ui/picture/geometry.h"

namespace dw::win32 {

namespace {
constexpr DWORD kStyle = WS_POPUP | WS_DLGFRAME | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX;

}  // namespace

unsigned DesktopMadeMessage() {
  static const unsigned message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

MainWindow::MainWindow(const ui::WindowRecord& record, const ByteSet& backgroundPicture,
                       void* shell) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // An owned window gets no taskbar button; its owner, a tool window, is never shown.
  owner_ = CreateWindowExW(WS_EX_TOOLWINDOW, kOwnerClass, kTitle, WS_POPUP, 0, 0, 0, 0, nullptr,
                           nullptr, instance, nullptr);
  if (owner_) SetWindowLongPtrW(owner_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(shell));
  // Centred on the primary monitor, each division truncated toward zero, until moved.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - record.width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - record.height) / 2;
  window_ = CreateWindowExW(0, kMainClass, kTitle, kStyle, x, y, record.width, record.height,
                            owner_, nullptr, instance, shell);
  if (!window_) return;
  Paint(record, backgroundPicture);
  rim_ = std::make_unique<RimWindow>(window_);
  SetAutomationText(shell::front::AutomationText::FocusName, "");
}

void MainWindow::SetFace(const ByteSet& picture) {
  if (!window_) return;
  Paint(record_, picture);
  // The rim takes its colours from the face: drawn again from the new one.
  ApplyShape();
  InvalidateRect(window_, nullptr, FALSE);
}

void MainWindow::Paint(const ui::WindowRecord& record, const ByteSet& backgroundPicture) {
  record_ = record;
  RECT client{};
  GetClientRect(window_, &client);
  const int cw = client.right, ch = client.bottom;
  background_ = std::make_unique<Bitmap>(cw, ch);
  background_->Fill(0, 0, cw, ch, record.background);
  // The background picture by the rule of display mode 2, its transparent parts mixed with
  // the window's background colour.
  if (auto decoded = ui::DecodePicture(backgroundPicture, record.background)) {
    const ui::Frame& full = decoded->frames.front();
    const ui::Rect r = ui::PictureRect(2, cw, ch, full.width, full.height);
    if (r.width == full.width && r.height == full.height)
      background_->Put(full, r.x, r.y);
    else if (r.width > 0 && r.height > 0)
      background_->Put(ui::ScaleFrame(full, r.width, r.height), r.x, r.y);
  }
}

void MainWindow::Resize(const ui::WindowRecord& record, const ByteSet& backgroundPicture) {
  if (!window_) return;
  SetWindowPos(window_, nullptr, 0, 0, record.width, record.height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Paint(record, backgroundPicture);
  ApplyShape();  // the rim's colours come from the new picture
  InvalidateRect(window_, nullptr, FALSE);
}

MainWindow::~MainWindow() {
  Destroy();
  if (owner_) DestroyWindow(owner_);
  if (icon_) DestroyIcon(icon_);
}

void MainWindow::Destroy() {
  if (!window_) return;
  ClearTextProperty(window_, kPropState);
  ClearTextProperty(window_, kPropFocus);
  ClearTextProperty(window_, kPropNote);
  ClearTextProperty(window_, kPropMenu);
  ClearTextProperty(window_, kPropMenuItem);
  rim_.reset();
  HWND w = window_;
  window_ = nullptr;
  DestroyWindow(w);
}

void MainWindow::Show() {
  if (!window_) return;
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  UpdateWindow(window_);
}

void MainWindow::Move(int x, int y) {
  if (window_)
    SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

ui::ScreenRect MainWindow::Rect() const {
  RECT r{};
  if (window_) GetWindowRect(window_, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void MainWindow::SetStacking(ui::Stacking stacking) {
  stacking_ = stacking;
  if (!window_) return;
  // Kept at the bottom, the widget belongs to the desktop: owned by the shell's desktop
  // window, it stays above the wallpaper and shows through "Show desktop" (Win+D), like the
  // desktop's own icons. Otherwise (or before the shell has made its desktop) its own
  // invisible owner keeps it off the taskbar.
  HWND desktop = stacking == ui::Stacking::KeepBelow ? FindWindowW(L"Progman", nullptr) : nullptr;
  HWND owner = desktop ? desktop : owner_;
  if (owner && GetWindow(window_, GW_OWNER) != owner)
    SetWindowLongPtrW(window_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  HWND after = stacking == ui::Stacking::KeepAbove && !aside_ ? HWND_TOPMOST : HWND_NOTOPMOST;
  SetWindowPos(window_, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (stacking == ui::Stacking::KeepBelow) {
    // An owned window stays above its owner: the invisible owner goes to the bottom first.
    if (owner_)
      SetWindowPos(owner_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(window_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void MainWindow::StepAside(bool aside, HWND behind) {
  if (aside_ == aside) return;
  aside_ = aside;
  if (!window_ || stacking_ != ui::Stacking::KeepAbove) return;
  constexpr UINT kOrderOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  if (!aside) {
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, kOrderOnly);
    return;
  }
  // No longer topmost puts it at the top of the others, still over the fullscreen window
  // unless that one is topmost itself: then it goes right behind it.
  SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, kOrderOnly);
  if (behind && !(GetWindowLongPtrW(behind, GWL_EXSTYLE) & WS_EX_TOPMOST))
    SetWindowPos(window_, behind, 0, 0, 0, 0, kOrderOnly);
}

void MainWindow::SetIcon(int width, int height, const std::vector<std::uint32_t>& argb) {
  if (!window_ || width <= 0 || height <= 0 ||
      argb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return;
  BITMAPV5HEADER h{};
  h.bV5Size = sizeof h;
  h.bV5Width = width;
  h.bV5Height = -height;
  h.bV5Planes = 1;
  h.bV5BitCount = 32;
  h.bV5Compression = BI_BITFIELDS;
  h.bV5RedMask = 0x00FF0000;
  h.bV5GreenMask = 0x0000FF00;
  h.bV5BlueMask = 0x000000FF;
  h.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour) return;
  std::copy(argb.begin(), argb.end(), static_cast<std::uint32_t*>(bits));
  HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(colour);
  if (!icon) return;
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  if (icon_) DestroyIcon(icon_);
  icon_ = icon;
}

void MainWindow::SetShape(const std::vector<shell::ShapeRect>& rects) {
  shape_ = rects;
  edge_.Set(nullptr);  // its coverage comes after it
  ApplyShape();
}

void MainWindow::SetEdge(shell::EdgeSource source) {
  edge_.Set(std::move(source));
  ApplyShape();
}

void MainWindow::ApplyShape() {
  if (!window_) return;
  std::vector<shell::ShapeRect> rects = shape_;
  // The ring, when there is one: its alpha and each pixel's colour, set once the region is.
  std::vector<std::uint8_t> ringAlpha;
  std::vector<std::uint32_t> ringColour;
  const ui::ScreenRect outer = Rect();
  // The coverage is decoded only for a rim that blends.
  const shell::EdgeCoverage* edge = rim_ && background_ && rim_->Blends() ? edge_.Get() : nullptr;
  if (edge && edge->width == outer.width && edge->height == outer.height) {
    EdgeSplit split = SplitEdge(shape_, *edge);
    if (!split.rim.empty()) {
      rects = std::move(split.region);
      ringAlpha = std::move(split.rim);
      // Each ring pixel in the colour of the face two pixels further in, towards the middle.
      POINT client{0, 0};
      ClientToScreen(window_, &client);
      const int dx = client.x - outer.x, dy = client.y - outer.y;
      GdiFlush();
      const std::uint32_t* face = background_->Pixels();
      const int fw = background_->Width(), fh = background_->Height();
      ringColour.resize(ringAlpha.size());
      for (int y = 0; y < outer.height; ++y)
        for (int x = 0; x < outer.width; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * outer.width + x;
          if (!ringAlpha[i]) continue;
          const double mx = outer.width / 2.0 - x, my = outer.height / 2.0 - y;
          const double len = std::max(std::hypot(mx, my), 1.0);
          const int fx =
              std::clamp(static_cast<int>(std::lround(x + 2 * mx / len)) - dx, 0, fw - 1);
          const int fy =
              std::clamp(static_cast<int>(std::lround(y + 2 * my / len)) - dy, 0, fh - 1);
          ringColour[i] = face[static_cast<std::size_t>(fy) * fw + fx];
        }
    }
  }
  // One region from all the rectangles at once: combining them one by one would take
  // a moment for the few hundred rows of a disc.
  std::vector<RECT> list;
  list.reserve(rects.size());
  RECT bound{0, 0, 0, 0};
  for (const shell::ShapeRect& r : rects) {
    if (r.width <= 0 || r.height <= 0) continue;
    RECT rc{r.x, r.y, r.x + r.width, r.y + r.height};
    if (list.empty())
      bound = rc;
    else
      UnionRect(&bound, &bound, &rc);
    list.push_back(rc);
  }
  std::vector<char> data(sizeof(RGNDATAHEADER) + list.size() * sizeof(RECT));
  auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
  header->dwSize = sizeof(RGNDATAHEADER);
  header->iType = RDH_RECTANGLES;
  header->nCount = static_cast<DWORD>(list.size());
  header->nRgnSize = static_cast<DWORD>(list.size() * sizeof(RECT));
  header->rcBound = bound;
  if (!list.empty())
    std::copy(list.begin(), list.end(),
              reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER)));
  HRGN region = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                                reinterpret_cast<RGNDATA*>(data.data()));
  // The system owns the region once it is set.
  if (region && !SetWindowRgn(window_, region, TRUE)) DeleteObject(region);
  if (!rim_) return;
  if (ringAlpha.empty())
    rim_->Clear();
  else
    rim_->SetPicture(outer.width, outer.height, ringAlpha, ringColour);
}

void MainWindow::SetAlpha(int level) {
  if (!window_) return;
  if (level < 0) level = 0;
  if (level > 255) level = 255;
  const LONG_PTR ex = GetWindowLongPtrW(window_, GWL_EXSTYLE);
  if (!(ex & WS_EX_LAYERED)) SetWindowLongPtrW(window_, GWL_EXSTYLE, ex | WS_EX_LAYERED);
  SetLayeredWindowAttributes(window_, 0, static_cast<BYTE>(level), LWA_ALPHA);
  alpha_ = level;
  if (rim_) rim_->SetAlpha(level);
}

void MainWindow::SetAutomationText(shell::front::AutomationText which, const std::string& utf8) {
  using shell::front::AutomationText;
  if (!window_) return;
  if (which != AutomationText::Note) {
    std::optional<std::string>& written = which == AutomationText::State ? state_ : focus_;
    if (written == utf8) return;
    written = utf8;
  }
  const wchar_t* names[] = {kPropState, kPropFocus, kPropNote};
  SetTextProperty(window_, names[static_cast<int>(which)], Wide(utf8));
}

void MainWindow::SetMenuText(const std::string& utf8) {
  if (window_) SetTextProperty(window_, kPropMenu, Wide(utf8));
}

void MainWindow::SetMenuItemText(const std::string& utf8) {
  if (window_) SetTextProperty(window_, kPropMenuItem, Wide(utf8));
}

void MainWindow::OnPaint(HDC dc) {
  if (background_)
    BitBlt(dc, 0, 0, background_->Width(), background_->Height(), background_->Dc(), 0, 0, SRCCOPY);
}

}  // namespace dw::win32
