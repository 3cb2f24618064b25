// Sets an environment variable for the life of the object and restores it afterwards, on
// either system (a null value unsets it; on Windows so does an empty one).
#pragma once

#include <cstdlib>
#include <string>

namespace dw::test {

class ScopedEnv {
 public:
  ScopedEnv(const std::string& name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name.c_str())) {
      hadValue_ = true;
      oldValue_ = old;
    }
    Set(value);
  }
  ~ScopedEnv() { Set(hadValue_ ? oldValue_.c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const char* value) const {
#ifdef _WIN32
    _putenv_s(name_.c_str(), value != nullptr ? value : "");
#else
    if (value != nullptr)
      setenv(name_.c_str(), value, 1);
    else
      unsetenv(name_.c_str());
#endif
  }

  std::string name_;
  bool hadValue_ = false;
  std::string oldValue_;
};

}  // namespace dw::test
