// Changes of the system's network (an address came or went), watched on a small thread of
// its own with the system's address-change notification. Where the system offers none,
// nothing is watched and nothing is told.
#pragma once

#include "shell/win32/win32_api.h"

#include <functional>
#include <thread>

namespace dw::win32 {

class NetworkWatch {
 public:
  // `changed` runs on the watching thread, at most every few hundred milliseconds.
  explicit NetworkWatch(std::function<void()> changed);
  // Stops the watch and waits for its thread (at once: it only ever waits on events).
  ~NetworkWatch();
  NetworkWatch(const NetworkWatch&) = delete;
  NetworkWatch& operator=(const NetworkWatch&) = delete;

 private:
  void Watch();

  std::function<void()> changed_;
  HANDLE stop_ = nullptr;
  HANDLE notified_ = nullptr;
  std::thread thread_;
};

}  // namespace dw::win32
