#include "weather/background_refresh.h"

#include <condition_variable>
#include <mutex>

namespace dw {

// What the work's thread and the GUI thread share; the thread keeps it alive, so a thread
// left running at exit never touches freed memory.
struct BackgroundRefresh::Shared {
  std::mutex lock;
  std::condition_variable ended;
  bool running = false;
  bool abandoned = false;
  shell::GuiThread* gui = nullptr;  // null once abandoned: the loop may be gone
  std::function<void()> result;     // the ended work's result, until it has run

  // GUI thread: runs the result that is waiting, if any.
  static void RunResult(const std::shared_ptr<Shared>& shared) {
    std::function<void()> result;
    {
      std::lock_guard<std::mutex> guard(shared->lock);
      result = std::move(shared->result);
      shared->result = nullptr;
    }
    if (result) result();
  }
};

BackgroundRefresh::BackgroundRefresh(shell::GuiThread& gui, std::function<void()> abandon)
    : shared_(std::make_shared<Shared>()), abandon_(std::move(abandon)) {
  shared_->gui = &gui;
}

BackgroundRefresh::~BackgroundRefresh() {
  Abandon(std::chrono::milliseconds(0));
}

bool BackgroundRefresh::Running() const {
  std::lock_guard<std::mutex> guard(shared_->lock);
  return shared_->running;
}

void BackgroundRefresh::JoinEnded() {
  // Called only when the work has said it ended: the join waits for the thread's last
  // instructions, never for the work.
  if (thread_.joinable()) thread_.join();
}

bool BackgroundRefresh::Start(Work work) {
  {
    std::lock_guard<std::mutex> guard(shared_->lock);
    if (shared_->running || shared_->abandoned) return false;
    shared_->running = true;
  }
  JoinEnded();
  thread_ = std::thread([shared = shared_, work = std::move(work)] {
    std::function<void()> result = work();
    std::lock_guard<std::mutex> guard(shared->lock);
    shared->running = false;
    shared->ended.notify_all();
    if (shared->abandoned || !shared->gui) return;
    shared->result = std::move(result);
    shared->gui->Post([shared] { Shared::RunResult(shared); });
  });
  return true;
}

bool BackgroundRefresh::FinishWithin(std::chrono::milliseconds limit) {
  {
    std::unique_lock<std::mutex> guard(shared_->lock);
    if (!shared_->ended.wait_for(guard, limit, [this] { return !shared_->running; })) return false;
  }
  JoinEnded();
  // The loop's copy of the same call then finds nothing left to run.
  Shared::RunResult(shared_);
  return true;
}

bool BackgroundRefresh::Abandon(std::chrono::milliseconds grace) {
  bool running = false;
  {
    std::lock_guard<std::mutex> guard(shared_->lock);
    shared_->abandoned = true;
    shared_->gui = nullptr;
    shared_->result = nullptr;
    running = shared_->running;
  }
  if (running && abandon_) abandon_();
  {
    std::unique_lock<std::mutex> guard(shared_->lock);
    running = !shared_->ended.wait_for(guard, grace, [this] { return !shared_->running; });
  }
  if (!thread_.joinable()) return true;
  if (running) {
    // Some exchanges cannot be interrupted at all (a blocked WinINet send); the program's
    // end must not wait for one. The thread holds all it uses through `shared`.
    thread_.detach();
    return false;
  }
  thread_.join();
  return true;
}

}  // namespace dw
