// A Desktop that records what the handlers asked of the window system, an Inet that fails
// every session, and a GUI thread whose posted work runs when the test says: for unit tests
// of handler logic only.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/inet.h"
#include "ui/desktop.h"
#include "ui/gui_thread.h"

namespace dw::testing {

class FakeDesktop : public shell::Desktop {
 public:
  void Beep() override { ++beeps; }
  void SetWindowAlpha(int level) override { alphas.push_back(level); }
  void SetWindowShape(const std::vector<shell::ShapeRect>& r) override { shape = r; }
  void SetWindowEdge(shell::EdgeSource source) override { edge = source ? source() : std::nullopt; }
  void WakeAfter(int delayMs, std::function<void()> work) override {
    wakeDelayMs = delayMs;
    wake = delayMs >= 0 ? std::move(work) : nullptr;
  }

  int beeps = 0;
  std::vector<int> alphas;
  std::vector<shell::ShapeRect> shape;
  std::optional<shell::EdgeCoverage> edge;
  int wakeDelayMs = -1;  // the last wake-up asked for; negative: cancelled or none
  std::function<void()> wake;
};

class OfflineInet : public platform::Inet {
 public:
  platform::InetHandle Open(const char*, int, const char*, const char*, std::uint32_t) override {
    ++opens;
    return 0;
  }
  platform::InetHandle Connect(platform::InetHandle, const char*, int, const char*, const char*,
                               int, std::uint32_t, std::uintptr_t) override {
    return 0;
  }
  platform::InetHandle OpenRequest(platform::InetHandle, const char*, const char*, const char*,
                                   const char*, const char* const*, std::uint32_t,
                                   std::uintptr_t) override {
    return 0;
  }
  bool SetOption(platform::InetHandle, int, const void*, std::uint32_t) override { return false; }
  bool SendRequest(platform::InetHandle, const char*, std::uint32_t, const void*,
                   std::uint32_t) override {
    return false;
  }
  bool ReadFile(platform::InetHandle, void*, std::uint32_t, std::uint32_t* n) override {
    *n = 0;
    return false;
  }
  bool QueryInfo(platform::InetHandle, int, char*, std::uint32_t*, std::uint32_t*) override {
    return false;
  }
  bool CloseHandle(platform::InetHandle) override { return true; }
  platform::InetFailureInfo LastFailure() const override {
    return {platform::InetFailure::NoNetwork, "offline"};
  }
  void Abandon() override {}

  int opens = 0;
};

class ManualGuiThread : public shell::GuiThread {
 public:
  void Post(std::function<void()> work) override {
    std::lock_guard<std::mutex> guard(lock_);
    queue_.push_back(std::move(work));
  }
  // Runs what was posted so far, in order; how many pieces ran.
  int RunPosted() {
    std::deque<std::function<void()>> batch;
    {
      std::lock_guard<std::mutex> guard(lock_);
      batch.swap(queue_);
    }
    for (auto& work : batch) work();
    return static_cast<int>(batch.size());
  }
  std::size_t Queued() {
    std::lock_guard<std::mutex> guard(lock_);
    return queue_.size();
  }

 private:
  std::mutex lock_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace dw::testing
