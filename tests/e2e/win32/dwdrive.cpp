// The e2e tests' hands and eyes on Windows: a console program that reads one command a line
// on standard input and answers one line (UTF-8) each, so a test drives and reads the widget
// from another process the way automation tools do. It sends real input (SendInput) and
// reads what the widget publishes: window texts (WM_GETTEXT), the published texts (window
// properties holding global atoms), the window's rectangle, region and alpha.
//
//   find MS             waits up to MS ms for the widget's window: "ok" or "none"
//   count               how many widget windows exist
//   screen              W H of the primary monitor as the system reports it now
//   monitors            x y w h of each monitor, separated by ", "
//   rect                x y w h of the window
//   region              "none", or: type rects  bx by bw bh (the region's box, window coords)
//   inregion X Y        1 when window point (X, Y) is in the region, else 0
//   alpha               the layered alpha, or "none" when the window is not layered
//   state | focus | note  the state line, the focused control's name, the note shown
//   controls            one line per control: name<TAB>class<TAB>x y w h, then "."
//   text NAME | tip NAME    a control's window text (WM_GETTEXT) / its published tip
//   rectof NAME         x y w h of a control on the screen
//   tipwindow           x y w h of a shown tooltip of the widget, or "none"
//   move X Y | down | up | click X Y | rdown | rup
//   key NAME            esc, enter, tab, shift+tab, space, down, up
//   foreground          1 when the widget is the foreground window
//   topmost             1 when the widget is a topmost window (WS_EX_TOPMOST), else 0
//   above [popup]       1 when the widget is above the cover (or popup) window in the
//                       z-order, else 0
//   cover X Y W H       shows an ordinary window of our own there, its client area solid red
//   activatecover       brings the cover window to the front
//   raise               puts the widget at the top of the z-order (SetWindowPos HWND_TOP)
//   popup X Y W H       shows a borderless window of our own there (solid blue), in front
//                       and the foreground window: a fullscreen program when it covers a
//                       whole monitor; again: moved there and brought to the front
//   closepopup          closes it
//   menu                the open right-click menu's items as the widget publishes them
//                       (name=1|0 for checked, space-separated), or "none" when none is open
//   menuitem            the open menu's highlighted item as the widget publishes it
//   choose NAME         clicks an item of the open menu
//   post dpi N | post lock | post unlock | post display | post resume
//                       posts WM_DPICHANGED (no rectangle), WM_WTSSESSION_CHANGE,
//                       WM_DISPLAYCHANGE or WM_POWERBROADCAST (resumed automatically) to the
//                       widget, for what the system here never sends
//   broadcast time | broadcast intl | broadcast zone | broadcast settings
//                       sends WM_TIMECHANGE, or WM_SETTINGCHANGE naming "intl", "TimeZone" or
//                       nothing, to every top-level window, as the system does when the
//                       clock, the zone or the formats are changed
//   owner               the class of the widget's owner window, or "none"
//   desktop             makes a window of the shell desktop's class ("Progman") unless one
//                       exists: "made" or "exists"; closedesktop closes the one made
//   broadcast taskbar   sends "TaskbarCreated" to every top-level window, as the shell does
//                       when it has made its desktop and taskbar
//   quit
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#endif
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <wtsapi32.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

HWND g_main = nullptr;

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                      nullptr);
  return s;
}

std::string Prop(HWND w, const wchar_t* name) {
  HANDLE h = GetPropW(w, name);
  if (!h) return {};
  wchar_t buf[256] = {};
  UINT n = GlobalGetAtomNameW(static_cast<ATOM>(reinterpret_cast<UINT_PTR>(h)), buf, 256);
  return Utf8(std::wstring(buf, n));
}

std::string Text(HWND w) {
  wchar_t buf[1024] = {};
  LRESULT n = SendMessageW(w, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buf));
  return Utf8(std::wstring(buf, static_cast<std::size_t>(n)));
}

std::vector<HWND> Widgets() {
  std::vector<HWND> all;
  HWND w = nullptr;
  while ((w = FindWindowExW(nullptr, w, L"deskwatch", L"deskwatch")) != nullptr) all.push_back(w);
  return all;
}

std::vector<HWND> Children() {
  std::vector<HWND> list;
  EnumChildWindows(
      g_main,
      [](HWND w, LPARAM out) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(out)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&list));
  return list;
}

HWND Control(const std::string& name) {
  for (HWND w : Children())
    if (Prop(w, L"deskwatch.name") == name) return w;
  return nullptr;
}

std::string RectText(const RECT& r) {
  std::ostringstream o;
  o << r.left << ' ' << r.top << ' ' << r.right - r.left << ' ' << r.bottom - r.top;
  return o.str();
}

void Send(INPUT* inputs, int n) {
  SendInput(n, inputs, sizeof(INPUT));
}

void MoveTo(int x, int y) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  in.mi.dx = static_cast<LONG>((x * 65535.0) / (sw - 1) + 0.5);
  in.mi.dy = static_cast<LONG>((y * 65535.0) / (sh - 1) + 0.5);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  Send(&in, 1);
}

void Button(DWORD flag) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flag;
  Send(&in, 1);
}

void Key(WORD vk, bool shift) {
  std::vector<INPUT> keys;
  auto add = [&](WORD k, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = k;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(k, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    keys.push_back(in);
  };
  if (shift) add(VK_SHIFT, false);
  add(vk, false);
  add(vk, true);
  if (shift) add(VK_SHIFT, true);
  Send(keys.data(), static_cast<int>(keys.size()));
}

// A window filled with one colour (0x00BBGGRR).
template <COLORREF kColour>
LRESULT CALLBACK SolidProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    HBRUSH brush = CreateSolidBrush(kColour);
    FillRect(dc, &ps.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(w, &ps);
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

// A top-level window on a thread of its own, which keeps it drawn and answering like another
// program's window; the thread ends with the window (closed by WM_CLOSE from anywhere).
HWND WindowOfItsOwn(const wchar_t* cls, WNDPROC proc, DWORD exStyle, DWORD style,
                    const wchar_t* title, int x, int y, int w, int h, bool foreground) {
  // Shared with the thread, which may outlive a wait that gave up.
  auto made = std::make_shared<HWND>(nullptr);
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread([=] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = cls;
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(exStyle, cls, title, style, x, y, w, h, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    if (window && foreground) SetForegroundWindow(window);
    *made = window;
    SetEvent(ready);
    MSG m;
    while (window && GetMessageW(&m, nullptr, 0, 0) > 0) {
      DispatchMessageW(&m);
      if (!IsWindow(window)) break;
    }
  }).detach();
  const bool done = WaitForSingleObject(ready, 10000) == WAIT_OBJECT_0;
  if (!done) return nullptr;  // the event stays with a thread that may still set it
  CloseHandle(ready);
  return *made;
}

// The cover: an ordinary window with a caption, solid red, which the window manager manages as
// any other.
HWND g_cover = nullptr;
// The popup: a borderless window, solid blue, like a game or a slide show that has taken the
// screen.
HWND g_popup = nullptr;
// A window of the desktop's class, for a system without a shell of its own.
HWND g_desktop = nullptr;

void Popup(int x, int y, int w, int h) {
  if (g_popup) {
    SetWindowPos(g_popup, HWND_TOP, x, y, w, h, 0);
    SetForegroundWindow(g_popup);
    return;
  }
  g_popup = WindowOfItsOwn(L"dwdrive.popup", SolidProc<RGB(0, 0, 255)>, 0, WS_POPUP | WS_VISIBLE,
                           L"popup", x, y, w, h, true);
}

// A shown top-level window of the given class in the widget's process, if any.
HWND ShownWindowOfClass(const wchar_t* wanted) {
  struct Search {
    DWORD pid;
    const wchar_t* cls;
    HWND found;
  } s{0, wanted, nullptr};
  GetWindowThreadProcessId(g_main, &s.pid);
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        wchar_t cls[64] = {};
        GetClassNameW(w, cls, 64);
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == s->pid && lstrcmpiW(cls, s->cls) == 0 && IsWindowVisible(w)) {
          s->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// The open popup menu of the widget's process, if any.
HWND MenuWindow() {
  return ShownWindowOfClass(L"#32768");
}

std::string Answer(const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  std::string arg;
  std::getline(in >> std::ws, arg);
  if (cmd == "find") {
    const DWORD until = GetTickCount() + static_cast<DWORD>(std::atoi(arg.c_str()));
    do {
      std::vector<HWND> all = Widgets();
      if (!all.empty() && IsWindowVisible(all.front())) {
        g_main = all.front();
        return "ok";
      }
      Sleep(50);
    } while (static_cast<LONG>(until - GetTickCount()) > 0);
    return "none";
  }
  if (cmd == "count") return std::to_string(Widgets().size());
  if (cmd == "monitors") {
    std::string out;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT r, LPARAM list) -> BOOL {
          std::string& o = *reinterpret_cast<std::string*>(list);
          o += (o.empty() ? "" : ", ") + RectText(*r);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
  }
  if (cmd == "popup") {
    int x = 0, y = 0, w = 0, h = 0;
    std::istringstream(arg) >> x >> y >> w >> h;
    Popup(x, y, w, h);
    return g_popup ? "ok" : "none";
  }
  if (cmd == "closepopup") {
    if (!g_popup) return "none";
    // Closed by its own thread, as a program closes its window.
    SendMessageW(g_popup, WM_CLOSE, 0, 0);
    g_popup = nullptr;
    return "ok";
  }
  if (cmd == "desktop") {
    if (FindWindowW(L"Progman", nullptr)) return "exists";
    g_desktop = WindowOfItsOwn(L"Progman", DefWindowProcW, WS_EX_TOOLWINDOW, WS_POPUP,
                               L"Program Manager", 0, 0, 1, 1, false);
    return g_desktop ? "made" : "none";
  }
  if (cmd == "closedesktop") {
    if (!g_desktop) return "none";
    // Closed by its own thread, as the shell ends its desktop.
    SendMessageW(g_desktop, WM_CLOSE, 0, 0);
    g_desktop = nullptr;
    return "ok";
  }
  if (cmd == "broadcast" && arg == "taskbar") {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0,
                        SMTO_ABORTIFHUNG, 5000, &result);
    return "ok";
  }
  if (cmd == "broadcast") {
    const wchar_t* section = arg == "intl"       ? L"intl"
                             : arg == "zone"     ? L"TimeZone"
                             : arg == "settings" ? nullptr
                                                 : L"?";
    DWORD_PTR result = 0;
    if (arg == "time")
      SendMessageTimeoutW(HWND_BROADCAST, WM_TIMECHANGE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
    else if (section == nullptr || lstrcmpW(section, L"?") != 0)
      SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(section),
                          SMTO_ABORTIFHUNG, 5000, &result);
    else
      return "?broadcast";
    return "ok";
  }
  if (cmd == "screen")
    return std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " " +
           std::to_string(GetSystemMetrics(SM_CYSCREEN));
  if (!g_main || !IsWindow(g_main)) return "gone";
  if (cmd == "owner") {
    HWND owner = GetWindow(g_main, GW_OWNER);
    wchar_t name[64] = L"";
    if (!owner || !GetClassNameW(owner, name, 64)) return "none";
    return Utf8(name);
  }
  if (cmd == "rect") {
    RECT r;
    GetWindowRect(g_main, &r);
    return RectText(r);
  }
  if (cmd == "region" || cmd == "inregion") {
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    const int type = GetWindowRgn(g_main, rgn);
    std::string out;
    if (type == ERROR || type == NULLREGION) {
      out = cmd == "region" ? "none" : "0";
    } else if (cmd == "inregion") {
      int x = 0, y = 0;
      std::istringstream(arg) >> x >> y;
      out = PtInRegion(rgn, x, y) ? "1" : "0";
    } else {
      RECT box;
      GetRgnBox(rgn, &box);
      DWORD size = GetRegionData(rgn, 0, nullptr);
      std::vector<char> data(size);
      GetRegionData(rgn, size, reinterpret_cast<RGNDATA*>(data.data()));
      out = std::to_string(type) + " " +
            std::to_string(reinterpret_cast<RGNDATA*>(data.data())->rdh.nCount) + " " +
            RectText(box);
    }
    DeleteObject(rgn);
    return out;
  }
  if (cmd == "alpha") {
    if (!(GetWindowLongPtrW(g_main, GWL_EXSTYLE) & WS_EX_LAYERED)) return "none";
    BYTE alpha = 0;
    DWORD flags = 0;
    COLORREF key = 0;
    if (!GetLayeredWindowAttributes(g_main, &key, &alpha, &flags) || !(flags & LWA_ALPHA))
      return "none";
    return std::to_string(alpha);
  }
  if (cmd == "state") return Prop(g_main, L"deskwatch.state");
  if (cmd == "focus") return Prop(g_main, L"deskwatch.focus");
  if (cmd == "note") return Prop(g_main, L"deskwatch.note");
  if (cmd == "foreground") return GetForegroundWindow() == g_main ? "1" : "0";
  if (cmd == "topmost") return (GetWindowLongPtrW(g_main, GWL_EXSTYLE) & WS_EX_TOPMOST) ? "1" : "0";
  if (cmd == "cover") {
    int x = 0, y = 0, w = 0, h = 0;
    std::istringstream(arg) >> x >> y >> w >> h;
    if (!g_cover)
      g_cover = WindowOfItsOwn(L"dwdrive.cover", SolidProc<RGB(255, 0, 0)>, 0,
                               WS_OVERLAPPEDWINDOW | WS_VISIBLE, L"cover", x, y, w, h, false);
    return g_cover ? "ok" : "none";
  }
  if (cmd == "activatecover") {
    if (!g_cover) return "none";
    SetForegroundWindow(g_cover);
    SetWindowPos(g_cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return "ok";
  }
  if (cmd == "raise") {
    // As another program or the system raises a window (activation does the same).
    SetWindowPos(g_main, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return "ok";
  }
  if (cmd == "above") {
    HWND other = arg == "popup" ? g_popup : g_cover;
    if (!other) return "none";
    // The system's z-order, top first.
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
      if (w == g_main) return "1";
      if (w == other) return "0";
    }
    return "?";
  }
  if (cmd == "menuitem") return Prop(g_main, L"deskwatch.menuitem");
  if (cmd == "menu") return MenuWindow() ? Prop(g_main, L"deskwatch.menu") : "none";
  if (cmd == "choose") {
    HWND menu = MenuWindow();
    if (!menu) return "none";
    std::istringstream items(Prop(g_main, L"deskwatch.menu"));
    std::string item;
    int index = -1, count = 0;
    while (items >> item) {
      if (item.substr(0, item.find('=')) == arg) index = count;
      ++count;
    }
    if (index < 0) return "?noitem";
    // The items are text items of one height, top to bottom in the menu's client area: a
    // click in the middle of the one asked for.
    RECT client;
    GetClientRect(menu, &client);
    POINT origin{0, 0};
    ClientToScreen(menu, &origin);
    const int h = (client.bottom - client.top) / count;
    MoveTo(origin.x + (client.right - client.left) / 2, origin.y + h * index + h / 2);
    Sleep(100);
    Button(MOUSEEVENTF_LEFTDOWN);
    Sleep(30);
    Button(MOUSEEVENTF_LEFTUP);
    return "ok";
  }
  if (cmd == "post") {
    std::istringstream in(arg);
    std::string what;
    int value = 0;
    in >> what >> value;
    if (what == "dpi")
      PostMessageW(g_main, WM_DPICHANGED, MAKEWPARAM(value, value), 0);
    else if (what == "lock" || what == "unlock")
      PostMessageW(g_main, WM_WTSSESSION_CHANGE,
                   what == "lock" ? WTS_SESSION_LOCK : WTS_SESSION_UNLOCK, 0);
    else if (what == "resume")
      PostMessageW(g_main, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    else if (what == "display")
      PostMessageW(g_main, WM_DISPLAYCHANGE, 32,
                   MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    else
      return "?post";
    return "ok";
  }
  if (cmd == "controls") {
    std::string out;
    for (HWND w : Children()) {
      wchar_t cls[64] = {};
      GetClassNameW(w, cls, 64);
      RECT r;
      GetWindowRect(w, &r);
      out += Prop(w, L"deskwatch.name") + "\t" + Utf8(cls) + "\t" + RectText(r) + "\n";
    }
    return out + ".";
  }
  if (cmd == "text" || cmd == "tip" || cmd == "rectof") {
    HWND w = Control(arg);
    if (!w) return "?nocontrol";
    if (cmd == "text") return Text(w);
    if (cmd == "tip") return Prop(w, L"deskwatch.tip");
    RECT r;
    GetWindowRect(w, &r);
    return RectText(r);
  }
  if (cmd == "tipwindow") {
    HWND tip = ShownWindowOfClass(L"tooltips_class32");
    if (!tip) return "none";
    RECT r;
    GetWindowRect(tip, &r);
    return RectText(r);
  }
  if (cmd == "move" || cmd == "click") {
    int x = 0, y = 0;
    std::istringstream(arg) >> x >> y;
    MoveTo(x, y);
    if (cmd == "click") {
      Sleep(50);
      Button(MOUSEEVENTF_LEFTDOWN);
      Sleep(30);
      Button(MOUSEEVENTF_LEFTUP);
    }
    return "ok";
  }
  if (cmd == "down") return Button(MOUSEEVENTF_LEFTDOWN), "ok";
  if (cmd == "up") return Button(MOUSEEVENTF_LEFTUP), "ok";
  if (cmd == "rdown") return Button(MOUSEEVENTF_RIGHTDOWN), "ok";
  if (cmd == "rup") return Button(MOUSEEVENTF_RIGHTUP), "ok";
  if (cmd == "key") {
    if (arg == "esc")
      Key(VK_ESCAPE, false);
    else if (arg == "enter")
      Key(VK_RETURN, false);
    else if (arg == "tab")
      Key(VK_TAB, false);
    else if (arg == "shift+tab")
      Key(VK_TAB, true);
    else if (arg == "space")
      Key(VK_SPACE, false);
    else if (arg == "down")
      Key(VK_DOWN, false);
    else if (arg == "up")
      Key(VK_UP, false);
    else
      return "?key";
    return "ok";
  }
  return "?command";
}

}  // namespace

// One answer is one line: line breaks and backslashes inside it are escaped.
std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

int main() {
  // Bytes as they are: no CR added before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, stdin)) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line == "quit") break;
    std::string answer = Answer(line);
    if (line != "controls") answer = Escaped(answer);
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  return 0;
}
