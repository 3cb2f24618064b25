// The face's look while the widget runs: what the user chose (remembered in the state file,
// changed by the menu), what the system prefers while the choice is to follow it, and the
// shell told of the look to show.
#pragma once

#include <memory>
#include <optional>

#include "platform/system_look.h"
#include "shell/shell.h"
#include "ui/look.h"

namespace dw {

class WidgetScale;

class LookKeeper {
 public:
  // `gui` carries the system's news back to the GUI thread.
  LookKeeper(shell::Shell& shell, shell::GuiThread& gui, const WidgetScale& scale);
  ~LookKeeper();
  LookKeeper(const LookKeeper&) = delete;
  LookKeeper& operator=(const LookKeeper&) = delete;

  // Before the window first shows, made with that look's face (WidgetScale::Background of
  // LookFor(choice, none)): the chosen look, the light one while the system is to be asked
  // (it is asked only once the window is on screen, so the start never waits for it).
  void Start(ui::LookChoice choice);
  // The window is on screen: a choice to follow the system starts listening now.
  void WindowShown();
  // The menu's choice, shown at once.
  void Choose(ui::LookChoice choice);
  ui::LookChoice Choice() const { return choice_; }

 private:
  void Show();
  void Listen();

  shell::Shell& shell_;
  shell::GuiThread& gui_;
  const WidgetScale& scale_;
  ui::LookChoice choice_ = ui::LookChoice::Light;
  std::optional<bool> systemDark_;  // what the system said last; none before it said anything
  bool shown_ = false;
  std::unique_ptr<platform::SystemLookWatch> watch_;
};

}  // namespace dw
