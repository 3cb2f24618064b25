// What the right-click menu's items do.
#include <string>

#include "app/app.h"
#include "app/home.h"
#include "app/look_keeper.h"
#include "platform/autostart.h"
#include "platform/codepage.h"
#include "settings/settings_buttons.h"
#include "ui/main_layout.h"
#include "ui/properties.h"

#ifndef DESKWATCH_VERSION
// The About note shows this when the build gives no version.
#define DESKWATCH_VERSION "unknown"
#endif

namespace dw {

namespace {

constexpr int kDescribedMinutes = 2;
constexpr int kOpaque = 255;

// The start-at-login flag is asked of the platform each time, so the check follows the system's
// actual setting.
ui::MenuChecks Checks(const Home& home) {
  return {home.Stacking(), platform::StartsAtLogin(), home.Look()};
}

// The refresh period, the transparency and the place as a first run has them; per-window
// alpha, once on, stays on (at the opaque level).
void RestoreDefaults(Widget& widget, Home& home, shell::Shell& shell) {
  // Only the two refresh-period buttons get their layout captions back, converted with Utf8ToGbk
  // before being written.
  for (const ui::ControlRecord& r : ui::MainLayout()) {
    const std::string_view name = r.name;
    if (name == ui::name::kPeriodUp || name == ui::name::kPeriodDown)
      widget.controls.WriteProperty(r.name, ui::prop::kButtonCaption,
                                    platform::Utf8ToGbk(r.caption));
  }
  RestoreRefreshMinutes(widget, kDescribedMinutes);
  widget.settings.TransparencyLevel = kOpaque;
  // Alpha is applied only if some was applied before. Otherwise only the setting changes, and no
  // per-window alpha is turned on.
  if (shell.AppliedAlpha()) ApplyTransparency(widget, kOpaque);
  home.SetStacking(ui::Stacking::Normal);
  shell.SetStacking(ui::Stacking::Normal);
  // With the place forgotten, the next Keep writes none, and the window is centred at its current
  // size.
  home.ForgetPlace();
  const ui::ScreenRect now = shell.WindowRect();
  const ui::ScreenRect centre = ui::Centred(now.width, now.height, shell.Monitors());
  shell.MoveWindow(centre.x, centre.y);
}

}  // namespace

void OnMenuCommand(Widget& widget, Home& home, LookKeeper& looks, shell::Shell& shell,
                   ui::MenuCommand command) {
  switch (command) {
    case ui::MenuCommand::Looks:
      return;  // the heading of the looks
    case ui::MenuCommand::LookLight:
    case ui::MenuCommand::LookDark:
    case ui::MenuCommand::LookSystem:
      // Dereferencing is taken for granted here, since only the three look items reach this case.
      home.SetLook(*ui::LookChosen(command));
      looks.Choose(home.Look());
      break;
    case ui::MenuCommand::KeepAbove:
    case ui::MenuCommand::KeepBelow: {
      const ui::Stacking stacking = ui::StackingAfter(home.Stacking(), command);
      home.SetStacking(stacking);
      shell.SetStacking(stacking);
      break;
    }
    case ui::MenuCommand::StartAtLogin:
      // This toggles against what the platform reports now, not a stored flag.
      platform::SetStartAtLogin(!platform::StartsAtLogin());
      break;
    case ui::MenuCommand::Defaults:
      RestoreDefaults(widget, home, shell);
      break;
    case ui::MenuCommand::About:
      shell.ShowNote("deskwatch " DESKWATCH_VERSION
                     "\n圆形手表桌面小部件:时钟、农历、天气\nMIT 许可证 (MIT License)");
      break;
    case ui::MenuCommand::Quit:
      shell.CloseWindow();
      // Quit and the looks heading return before the checks are refreshed and before Keep.
      return;
  }
  // Keep writes the state file only when its text differs from what was last written.
  shell.SetMenuChecks(Checks(home));
  home.Keep(widget.settings);
}

}  // namespace dw
