// The shell on Win32: owns the main window, the control windows, the tip and the timers,
// turns window messages into the interaction's input and runs the message loop.
#include "shell/win32/win32_shell.h"

#include "shell/win32/win32_api.h"

#include <commctrl.h>
#include <windowsx.h>
#include <wtsapi32.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

#include "shell/front/shell_front.h"
#include "shell/front/system_keys.h"
#include "shell/win32/control_windows.h"
#include "shell/win32/foreground.h"
#include "shell/win32/gdi_text.h"
#include "shell/win32/main_window.h"
#include "shell/win32/network_watch.h"
#include "shell/win32/timers.h"
#include "shell/win32/tooltip.h"
#include "shell/win32/wide_text.h"
#include "ui/interaction/interaction.h"

namespace dw::win32 {

using shell::ShellEvents;

namespace {

// A look at the window in front once a second, until the system tells of foreground changes
// itself (Wine never does).
constexpr int kForegroundTimer = shell::front::ShellFront::kPortTimerIds;
constexpr int kForegroundLookMs = 1000;
// Work handed over by another thread is waiting (posted to the owner window).
constexpr UINT kWorkMessage = WM_APP + 1;

constexpr shell::front::SystemKey kKeys[] = {{VK_ESCAPE, ui::Key::Escape},
                                             {VK_RETURN, ui::Key::Enter},
                                             {VK_TAB, ui::Key::Tab},
                                             {VK_SPACE, ui::Key::Space}};

ui::Key KeyOf(WPARAM vk) {
  return shell::front::KeyOf(vk, kKeys);
}

ui::Modifiers Mods() {
  return ui::Modifiers{GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                       GetKeyState(VK_MENU) < 0};
}

class Win32Shell;
Win32Shell* ShellOf(HWND window);

LRESULT CALLBACK MainProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ControlProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK OwnerProc(HWND, UINT, WPARAM, LPARAM);
void CALLBACK ForegroundEvent(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD);

// The shell whose window steps aside for fullscreen programs: the system's event hooks call
// back without a pointer of ours. One shell per process.
Win32Shell* g_stepsAside = nullptr;

// A WM_SETTINGCHANGE that may tell of another time zone or of other date and time formats.
bool TellsOfClock(LPARAM lp) {
  const auto* section = reinterpret_cast<const wchar_t*>(lp);
  return !section || lstrcmpiW(section, L"intl") == 0 || lstrcmpiW(section, L"TimeZone") == 0;
}

class Win32Shell final : public shell::front::ShellFront {
 public:
  Win32Shell() : ShellFront(std::make_unique<SystemClock>()) {}

  ~Win32Shell() override {
    network_.reset();  // its thread posts to this shell
    StopWatchingForeground();
    owner_ = nullptr;
    StopFront();
    controls_.reset();
    tooltip_.reset();
    wake_.reset();
    main_.reset();
  }

  bool CreateMainWindow(ui::ControlModel& model, const ui::WindowRecord& window,
                        const ByteSet& backgroundPicture) override {
    main_ = std::make_unique<MainWindow>(window, backgroundPicture, this);
    if (!main_->Valid()) return false;
    wake_ = std::make_unique<TimerWake>(main_->Handle());
    owner_ = GetWindow(main_->Handle(), GW_OWNER);
    controls_ = std::make_unique<ControlWindows>(main_->Handle(), text_);
    StartFront(*main_, model, window.scale, *controls_);
    tooltip_ = std::make_unique<Tooltip>(main_->Handle(), owner_.load(), window.scale);
    // Told when the session is locked and unlocked.
    WTSRegisterSessionNotification(main_->Handle(), NOTIFY_FOR_THIS_SESSION);
    running_ = true;
    WatchForeground();
    network_ = std::make_unique<NetworkWatch>([this] { Post([this] { NetworkNews(); }); });
    return true;
  }

  void Rescale(const ui::WindowRecord& window, const ByteSet& backgroundPicture) override {
    if (!main_ || !Started()) return;
    tooltip_->Hide();
    tooltip_->SetScale(window.scale);
    text_.ForgetFonts();  // the fonts were made from the old records
    Input().SetScale(window.scale);
    main_->Resize(window, backgroundPicture);
    Views().Relayout();
    Paint();
  }

  void Show() override {
    if (!main_) return;
    Views().PaintPending();
    main_->Show();
    Views().Shown();
  }

  void Run(ShellEvents& events) override {
    SetEvents(&events);
    MSG m;
    while (running_) {
      while (running_ && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
          running_ = false;
          break;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
      if (!running_) break;
      Paint();
      WaitMessage();
    }
    SetEvents(nullptr);
  }

  // Work from another thread, run on this one from the message loop (modal loops too).
  void Post(std::function<void()> work) override {
    {
      std::lock_guard<std::mutex> lock(workMutex_);
      work_.push_back(std::move(work));
    }
    if (HWND owner = owner_.load()) PostMessageW(owner, kWorkMessage, 0, 0);
  }

  double DisplayDpi() override {
    // The primary monitor's setting (the system's DPI for a per-monitor aware program).
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi;
  }

  std::vector<ui::Monitor> Monitors() override {
    std::vector<ui::Monitor> monitors;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM out) -> BOOL {
          MONITORINFOEXW info{};
          info.cbSize = sizeof info;
          if (!GetMonitorInfoW(monitor, &info)) return TRUE;
          ui::Monitor m;
          char name[CCHDEVICENAME * 3] = {};
          WideCharToMultiByte(CP_UTF8, 0, info.szDevice, -1, name, sizeof name, nullptr, nullptr);
          m.name = name;
          const RECT& r = info.rcMonitor;
          m.area = {r.left, r.top, r.right - r.left, r.bottom - r.top};
          m.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
          if (m.area.width > 0 && m.area.height > 0)
            reinterpret_cast<std::vector<ui::Monitor>*>(out)->push_back(std::move(m));
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&monitors));
    if (monitors.empty())
      monitors.push_back(
          {"screen", {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, true});
    return monitors;
  }

  void CloseWindow() override { Close(); }
  void Beep() override { MessageBeep(MB_OK); }

  // What the main window (`control` kMainWindow) and the controls' windows answer alike:
  // painting from their pictures, never erasing first, and the pointer. A control's window
  // not known yet (kUnknownWindow) paints nothing and takes no pointer.
  static constexpr int kMainWindow = -1, kUnknownWindow = -2;
  std::optional<LRESULT> PaintOrPointer(HWND hwnd, int control, UINT msg, LPARAM lp) {
    switch (msg) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (control == kMainWindow && main_) main_->OnPaint(dc);
        if (control >= 0 && controls_) controls_->OnPaint(control, dc);
        EndPaint(hwnd, &ps);
        return 0;
      }
      case WM_ERASEBKGND:
        return 1;
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_MOUSELEAVE:
      case WM_CAPTURECHANGED:
        if (control != kUnknownWindow) Pointer(hwnd, control, msg, lp);
        return 0;
      default:
        return std::nullopt;
    }
  }

  LRESULT MainMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (auto answered = PaintOrPointer(hwnd, kMainWindow, msg, lp)) return *answered;
    switch (msg) {
      case WM_MENUSELECT: {
        // The highlighted item, for automation; command ids are the item's place plus one.
        const auto items = ui::MenuItems();
        const int id = LOWORD(wp);
        const bool item = HIWORD(wp) != 0xFFFF && !(HIWORD(wp) & MF_POPUP) && id >= 1 &&
                          id <= static_cast<int>(items.size());
        if (main_) main_->SetMenuItemText(item ? items[id - 1].name : "");
        return 0;
      }
      case WM_CONTEXTMENU:
        // A right click anywhere on the widget, the menu key or Shift+F10.
        OpenMenu(lp);
        return 0;
      case WM_KEYDOWN:
        Execute(Input().KeyDown(KeyOf(wp), Mods()));
        Paint();
        return 0;
      case WM_KEYUP:
        Execute(Input().KeyUp(KeyOf(wp)));
        break;  // the menu key opens the menu from here
      case WM_ACTIVATE:
        if (Started()) {
          Execute(Input().SetActive(LOWORD(wp) != WA_INACTIVE));
          Paint();
        }
        CheckForeground();
        break;
      case WM_TIMER:
        Timer(wp);
        return 0;
      case WM_TIMECHANGE:
        ClockChanged(false);
        return 0;
      case WM_SETTINGCHANGE:
        if (TellsOfClock(lp)) ClockChanged(false);
        break;
      case WM_POWERBROADCAST:
        // A resume is told once: the system says "resumed" and, when the user is back, again.
        if (wp == PBT_APMSUSPEND) {
          resumeTold_ = false;
        } else if (wp == PBT_APMRESUMEAUTOMATIC || (wp == PBT_APMRESUMESUSPEND && !resumeTold_)) {
          resumeTold_ = true;
          ClockChanged(true);
        }
        return TRUE;
      case WM_SIZE:
        minimised_ = wp == SIZE_MINIMIZED;
        OutOfSight();
        break;
      case WM_WTSSESSION_CHANGE:
        // Nobody sees a locked session's desktop.
        if (wp == WTS_SESSION_LOCK || wp == WTS_SESSION_UNLOCK) {
          locked_ = wp == WTS_SESSION_LOCK;
          OutOfSight();
        }
        return 0;
      case WM_DPICHANGED: {
        // The rectangle is the system's proposal for the new setting; a message that carries
        // none (posted by another program) leaves the place to the widget.
        std::optional<ui::ScreenRect> suggested;
        if (const auto* r = reinterpret_cast<const RECT*>(lp))
          suggested = ui::ScreenRect{r->left, r->top, r->right - r->left, r->bottom - r->top};
        if (Events()) Events()->OnDpiChanged(HIWORD(wp), suggested);
        return 0;
      }
      case WM_EXITSIZEMOVE:
        if (Events()) Events()->OnWindowMoved();
        CheckForeground();  // perhaps onto another monitor
        return 0;
      case WM_DISPLAYCHANGE:
        if (Events()) Events()->OnMonitorsChanged();
        CheckForeground();
        break;
      case WM_WINDOWPOSCHANGED:
        if (main_) main_->FollowRim();
        break;
      case WM_WINDOWPOSCHANGING:
        // Kept at the bottom: whatever raises the window puts it back there.
        if (main_ && main_->Stacking() == ui::Stacking::KeepBelow)
          reinterpret_cast<WINDOWPOS*>(lp)->hwndInsertAfter = HWND_BOTTOM;
        break;
      case WM_CLOSE:
        Close();
        return 0;
      case WM_DESTROY:
        running_ = false;
        PostQuitMessage(0);
        return 0;
      default:
        if (msg == DesktopMadeMessage()) {
          if (main_) main_->SetStacking(main_->Stacking());
          return 0;
        }
        if (msg == ComeForwardMessage()) {
          if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
          SetForegroundWindow(hwnd);
          return 0;
        }
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }

  LRESULT ControlMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const int control = controls_ ? controls_->ControlOf(hwnd) : -1;
    if (auto answered = PaintOrPointer(hwnd, control >= 0 ? control : kUnknownWindow, msg, lp))
      return *answered;
    return DefWindowProcW(hwnd, msg, wp, lp);
  }

  void RunWork() {
    std::deque<std::function<void()>> work;
    {
      std::lock_guard<std::mutex> lock(workMutex_);
      work.swap(work_);
    }
    for (auto& w : work)
      if (running_) w();
    Paint();
  }

  // The system's foreground event hooks: another window came to the front, or the one in
  // front moved or changed its size.
  void ForegroundEvent(DWORD event, HWND window, LONG object) {
    if (!running_) return;
    if (event == EVENT_SYSTEM_FOREGROUND) {
      if (!foregroundTold_) CancelTimer(kForegroundTimer);
      foregroundTold_ = true;
      CheckForeground();
    } else if (event == EVENT_OBJECT_LOCATIONCHANGE && object == OBJID_WINDOW &&
               window == followed_) {
      CheckForeground();
    }
  }

 private:
  void Paint() {
    if (Started()) Views().PaintPending();
  }

  // What the front asks of the port.
  void StartDrag(ui::Point at) override {
    // The system moves the window as it would by a caption; the drag is over when the call
    // returns (WM_EXITSIZEMOVE tells the program).
    ReleaseCapture();
    SendMessageW(main_->Handle(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(at.x, at.y));
  }
  void ShowTip(const std::string& utf8, ui::Point at) override {
    if (tooltip_) tooltip_->Show(Wide(utf8), at.x, at.y, Monitors());
  }
  void HideTip() override {
    if (tooltip_) tooltip_->Hide();
  }
  void LookChanged() override {
    if (!tooltip_) return;
    // The light look keeps the system's tip colours; the dark one has its own.
    if (ShownLook() == ui::Look::Dark) {
      const shell::front::LookColours& c = shell::front::ColoursOf(ui::Look::Dark);
      tooltip_->SetColours(c.tipBackground, c.tipText);
    } else {
      tooltip_->SetColours(GetSysColor(COLOR_INFOBK), GetSysColor(COLOR_INFOTEXT));
    }
    Paint();
  }
  void TimersChanged() override {
    if (wake_) wake_->Arm(NextTimerNs(), SteadyNowNs());
  }
  void OnPortTimer(int id) override {
    if (id == kForegroundTimer) CheckForeground(true);
  }

  // The control under a point of the screen; -1 for the window's own surface and elsewhere.
  int ControlAt(POINT screen) const {
    HWND top = main_ ? main_->Handle() : nullptr;
    HWND under = WindowFromPoint(screen);
    if (!top || !under || under == top || GetAncestor(under, GA_ROOT) != top) return -1;
    return controls_->ControlOf(under);
  }

  void Pointer(HWND from, int fromControl, UINT msg, LPARAM lp) {
    if (!Started() || !controls_) return;
    POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    if (msg == WM_MOUSELEAVE || msg == WM_CAPTURECHANGED)
      GetCursorPos(&at);
    else
      ClientToScreen(from, &at);
    const ui::Point root{at.x, at.y};
    const bool leftHeld = GetKeyState(VK_LBUTTON) < 0;
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) PressSeen();
    switch (msg) {
      case WM_MOUSEMOVE: {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, from, 0};
        TrackMouseEvent(&track);
        const int now = ControlAt(at);
        PointerOver(now, root, leftHeld);
        Execute(Input().PointerMotion(now, root, leftHeld));
        break;
      }
      case WM_MOUSELEAVE:
        // Into another window of the widget (its next move says so) or away from it.
        PointerOver(ControlAt(at), root, leftHeld);
        break;
      case WM_LBUTTONDOWN:
        SetCapture(from);
        PointerOver(ControlAt(at), root, false);
        Execute(Input().LeftPress(fromControl, root));
        break;
      case WM_LBUTTONUP: {
        RECT r{};
        GetClientRect(from, &r);
        POINT local = at;
        ScreenToClient(from, &local);
        const bool inside = fromControl >= 0 && PtInRect(&r, local);
        Execute(Input().LeftRelease(inside));
        if (GetCapture() == from) ReleaseCapture();
        break;
      }
      case WM_CAPTURECHANGED:
        // The press lost its capture (another window took it): it ends without a click.
        Execute(Input().LeftRelease(false));
        break;
      default:
        Execute(Input().OtherPress());
        break;
    }
    Paint();
  }

  void OpenMenu(LPARAM at) {
    if (!main_ || !running_) return;
    int x = GET_X_LPARAM(at), y = GET_Y_LPARAM(at);
    if (at == -1) {  // from the keyboard: a third into the window
      const ui::ScreenRect r = main_->Rect();
      x = r.x + r.width / 3;
      y = r.y + r.height / 3;
    }
    HMENU menu = CreatePopupMenu();
    const auto items = ui::MenuItems();
    std::string published;  // the items on the automation surface while the menu is open
    for (std::size_t i = 0; i < items.size(); ++i) {
      UINT flags = MF_STRING;
      const bool checked = items[i].checkable && ui::IsChecked(items[i], MenuChecks());
      if (checked) flags |= MF_CHECKED;
      // The looks' heading is a grey title over its group, which indents under it with a
      // radio mark for the chosen one.
      if (items[i].heading) flags |= MF_GRAYED;
      std::wstring caption = Wide(items[i].caption);
      if (items[i].radio) caption = L"    " + caption;
      AppendMenuW(menu, flags, i + 1, caption.c_str());
      if (checked && items[i].radio) {
        MENUITEMINFOW radio{};
        radio.cbSize = sizeof radio;
        radio.fMask = MIIM_FTYPE;
        radio.fType = MFT_STRING | MFT_RADIOCHECK;
        SetMenuItemInfoW(menu, static_cast<UINT>(i + 1), FALSE, &radio);
      }
      if (i) published += ' ';
      published += items[i].name;
      published += checked ? "=1" : "=0";
    }
    SetForegroundWindow(main_->Handle());
    main_->SetMenuText(published);
    // Notified (WM_MENUSELECT) as the highlight moves; the choice comes back from the call.
    const int chosen =
        TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, main_->Handle(), nullptr);
    if (main_) {
      main_->SetMenuText("");
      main_->SetMenuItemText("");
    }
    DestroyMenu(menu);
    if (chosen > 0 && chosen <= static_cast<int>(items.size()) && Events())
      Events()->OnMenuCommand(items[chosen - 1].command);
    Paint();
  }

  void Timer(WPARAM systemId) {
    if (TimerWake::Ours(systemId) && DeliverDueTimers()) Paint();
  }

  // Minimised, the session locked or stepped aside for a fullscreen program: the animation
  // pauses, nothing is drawn, and the timers that only refresh what shows wait.
  void OutOfSight() {
    const bool hidden = minimised_ || locked_ || aside_;
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    if (Started()) Views().SetAllHidden(hidden);
    SetUnseen(hidden);
  }

  // The wall clock was set, the time zone changed or the system woke: the second-aligned
  // timers go back on the grid, and the program is told.
  void ClockChanged(bool resumed) {
    ClockWasSet(resumed);
    Paint();
  }

  void WatchForeground() {
    g_stepsAside = this;
    foregroundHook_ = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                      win32::ForegroundEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
    SetTimerPeriod(kForegroundTimer, kForegroundLookMs);
    CheckForeground();
  }

  void StopWatchingForeground() {
    if (foregroundHook_) UnhookWinEvent(foregroundHook_);
    if (locationHook_) UnhookWinEvent(locationHook_);
    foregroundHook_ = locationHook_ = nullptr;
    followed_ = nullptr;
    if (g_stepsAside == this) g_stepsAside = nullptr;
  }

  // Told when the window in front moves or changes its size (a program going fullscreen
  // without changing the foreground); only that program's events, not every window's.
  void FollowLocation(HWND window) {
    if (window == followed_) return;
    followed_ = window;
    if (locationHook_) UnhookWinEvent(locationHook_);
    locationHook_ = nullptr;
    if (!window) return;
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &process);
    locationHook_ =
        SetWinEventHook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE, nullptr,
                        win32::ForegroundEvent, process, thread, WINEVENT_OUTOFCONTEXT);
  }

  // Steps aside while a fullscreen program is in front on the widget's monitor, and back.
  // The look of every second asks the system's word again only when another window came to
  // the front or the one in front moved: not a question to the shell every second.
  void CheckForeground(bool look = false) {
    if (!main_ || !running_) return;
    std::optional<Foreground> front = OtherProgramInFront();
    FollowLocation(front ? front->window : nullptr);
    if (front) {
      if (!look || front->window != asked_.window || front->active.area != asked_.active.area) {
        front->active.saysFullscreen = SystemSaysFullscreen();
        asked_ = *front;
      }
      front->active.saysFullscreen = asked_.active.saysFullscreen;
    }
    const bool aside = front && ui::FullscreenOverWidget(main_->Rect(), front->active, Monitors());
    if (aside == aside_) return;
    aside_ = aside;
    main_->StepAside(aside, front ? front->window : nullptr);
    OutOfSight();
  }

  // The window closes at once: animations stop before any window goes, then the windows are
  // destroyed and the loop ends.
  void Close() {
    if (!running_) return;
    running_ = false;
    network_.reset();
    StopWatchingForeground();
    StopFront();
    tooltip_->Hide();
    controls_.reset();
    tooltip_.reset();
    wake_.reset();
    WTSUnRegisterSessionNotification(main_->Handle());
    main_->Destroy();
  }

  GdiText text_;
  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<ControlWindows> controls_;
  std::unique_ptr<Tooltip> tooltip_;
  std::unique_ptr<TimerWake> wake_;
  bool minimised_ = false;
  bool locked_ = false;
  bool aside_ = false;   // a fullscreen program is in front on the widget's monitor
  bool hidden_ = false;  // minimised, locked or aside
  bool resumeTold_ = false;
  bool foregroundTold_ = false;  // the system tells of foreground changes
  HWINEVENTHOOK foregroundHook_ = nullptr;
  HWINEVENTHOOK locationHook_ = nullptr;
  HWND followed_ = nullptr;  // the window in front whose moves are told
  Foreground asked_;         // the window in front when the system was last asked about it
  std::unique_ptr<NetworkWatch> network_;
  std::atomic<HWND> owner_{nullptr};  // where other threads post their work
  std::mutex workMutex_;
  std::deque<std::function<void()>> work_;
};

Win32Shell* ShellOf(HWND window) {
  HWND top = GetAncestor(window, GA_ROOT);
  return reinterpret_cast<Win32Shell*>(GetWindowLongPtrW(top ? top : window, GWLP_USERDATA));
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  if (Win32Shell* shell = ShellOf(hwnd)) return shell->MainMessage(hwnd, msg, wp, lp);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (Win32Shell* shell = ShellOf(hwnd)) return shell->ControlMessage(hwnd, msg, wp, lp);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void CALLBACK ForegroundEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG, DWORD,
                              DWORD) {
  if (g_stepsAside) g_stepsAside->ForegroundEvent(event, window, object);
}

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kWorkMessage) {
    if (Win32Shell* shell = ShellOf(hwnd)) shell->RunWork();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

bool RegisterClasses(std::string& error) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  struct {
    const wchar_t* name;
    WNDPROC proc;
  } classes[] = {{kMainClass, MainProc},
                 {kOwnerClass, OwnerProc},
                 {kLabelClass, ControlProc},
                 {kButtonClass, ControlProc},
                 {kPictureClass, ControlProc}};
  for (const auto& c : classes) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = c.proc;
    wc.hInstance = instance;
    wc.hCursor = arrow;
    wc.lpszClassName = c.name;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      error = "cannot register the window classes";
      return false;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<shell::Shell> OpenWin32Shell(std::string& error) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  if (!RegisterClasses(error)) return nullptr;
  return std::make_unique<Win32Shell>();
}

}  // namespace dw::win32
