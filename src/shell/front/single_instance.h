// One widget at a time. The first start holds a claim the system keeps for it as long as it
// lives (on X11 the selection _DESKWATCH_S<screen> of its display; on Windows a named mutex
// of the user's session); a later start finds the running widget, asks its window to the
// front and ends. Each port defines the claim in its single_instance.cpp.
#pragma once

namespace dw::shell {

class SingleInstance {
 public:
  enum class Outcome {
    First,           // this process holds the claim now
    AlreadyRunning,  // another process holds it; its window was asked to the front
    NoDisplay,       // there is no desktop to show on: the program reports that itself
  };

  // Claims, or activates the running widget.
  SingleInstance();
  // Gives the claim up.
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Outcome outcome() const { return outcome_; }

 private:
  void* claim_ = nullptr;  // the system's handle of the claim, while this process holds it
  Outcome outcome_ = Outcome::NoDisplay;
};

}  // namespace dw::shell
