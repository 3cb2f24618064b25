#include "app/look_keeper.h"

#include "app/app.h"
#include "app/widget_scale.h"

namespace dw {

LookKeeper::LookKeeper(shell::Shell& shell, shell::GuiThread& gui, const WidgetScale& scale)
    : shell_(shell), gui_(gui), scale_(scale) {}

LookKeeper::~LookKeeper() {
  watch_.reset();  // the thread ends before anything it posts to goes
}

void LookKeeper::Start(ui::LookChoice choice) {
  choice_ = choice;
  // The window was made with this look's face: only the controls' colours follow.
  const ui::Look look = ui::LookFor(choice_, systemDark_);
  if (look != shell_.ShownLook()) shell_.ShowLook(look, {});
}

void LookKeeper::WindowShown() {
  shown_ = true;
  if (choice_ == ui::LookChoice::System) Listen();
}

void LookKeeper::Choose(ui::LookChoice choice) {
  choice_ = choice;
  if (choice_ == ui::LookChoice::System) {
    if (shown_) Listen();
  } else {
    watch_.reset();  // nobody needs the system's news now
    systemDark_.reset();
  }
  Show();
}

void LookKeeper::Show() {
  const ui::Look look = ui::LookFor(choice_, systemDark_);
  if (look == shell_.ShownLook()) return;
  shell_.ShowLook(look, BytesOf(scale_.Background(look)));
}

void LookKeeper::Listen() {
  if (watch_) return;
  watch_ = platform::WatchSystemLook([this](bool dark) {
    // On the watch's thread: the rest happens on the GUI thread, where this keeper lives
    // for as long as the loop runs posted work.
    gui_.Post([this, dark] {
      if (choice_ != ui::LookChoice::System) return;  // news that crossed a change of mind
      systemDark_ = dark;
      Show();
    });
  });
}

}  // namespace dw
