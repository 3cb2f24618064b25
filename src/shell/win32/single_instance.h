// One widget per user session. The first process holds a named mutex for as long as it
// lives; a later start finds the running widget's window, asks it to the front and ends.
#pragma once

namespace dw::win32 {

class SingleInstance {
 public:
  enum class Outcome { First, AlreadyRunning };
  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Outcome outcome() const { return outcome_; }

 private:
  void* mutex_ = nullptr;
  Outcome outcome_ = Outcome::First;
};

// The message a later start posts to the running widget's window: come to the front.
unsigned ComeForwardMessage();

}  // namespace dw::win32
