// Whether the system prefers dark windows, and news when that changes: the freedesktop
// settings portal on the session bus (Linux), the current user's app theme in the registry
// (Windows). Used only while the user has the face follow the system.
#pragma once

#include <functional>
#include <memory>

namespace dw::platform {

class SystemLookWatch {
 public:
  virtual ~SystemLookWatch() = default;  // stops listening; `heard` is not called after
};

// Starts listening on a thread of its own. `heard` runs on that thread, with the system's
// preference as first read and again whenever it changes. A system that cannot tell (no
// session bus, no portal, no such setting) never calls it: the face stays light. Never
// blocks the caller.
std::unique_ptr<SystemLookWatch> WatchSystemLook(std::function<void(bool prefersDark)> heard);

}  // namespace dw::platform
