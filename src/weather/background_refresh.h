// Slow work off the GUI thread, one piece at a time: the work runs on a thread of its own,
// and what it returns runs on the GUI thread once it has ended. Work asked for while a piece
// is still running is skipped, not queued: a refresh that falls due during a slow one would
// only fetch the same weather again.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "ui/gui_thread.h"

namespace dw {

class BackgroundRefresh {
 public:
  // Runs on the work's own thread; gives what is to run on the GUI thread afterwards.
  using Work = std::function<std::function<void()>()>;

  // `abandon` asks running work to end soon (called on the GUI thread when the program
  // ends); it must be safe to call while the work runs.
  explicit BackgroundRefresh(shell::GuiThread& gui, std::function<void()> abandon = {});
  // Abandon(0).
  ~BackgroundRefresh();
  BackgroundRefresh(const BackgroundRefresh&) = delete;
  BackgroundRefresh& operator=(const BackgroundRefresh&) = delete;

  // GUI thread. Starts the work unless a piece is still running; false when skipped.
  bool Start(Work work);
  bool Running() const;
  // GUI thread. Waits up to `limit` for the running piece to end; if it has, its result runs
  // now, on the calling thread, instead of later from the loop. True when none is running.
  bool FinishWithin(std::chrono::milliseconds limit);
  // GUI thread, when the program ends: the running piece's result is dropped, `abandon` is
  // called, and its thread is waited for at most `grace`; a thread still running then is
  // detached, keeping only state it shares with nobody. True when no thread is left.
  bool Abandon(std::chrono::milliseconds grace);

 private:
  struct Shared;
  void JoinEnded();

  std::shared_ptr<Shared> shared_;
  std::function<void()> abandon_;
  std::thread thread_;
};

}  // namespace dw
