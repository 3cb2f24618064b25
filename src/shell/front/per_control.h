// What a port keeps for each control that has a window of its own, by the control's index.
// A slot counts once its window is made (Slot::Made()).
#pragma once

#include <vector>

namespace dw::shell::front {

template <class Slot>
class PerControl {
 public:
  // The slot of `control` (>= 0), empty until the port fills it.
  Slot& Make(int control) {
    if (control >= static_cast<int>(slots_.size())) slots_.resize(control + 1);
    return slots_[control];
  }
  // The slot of a control whose window was made; null for any other.
  Slot* Find(int control) {
    if (control < 0 || control >= static_cast<int>(slots_.size()) || !slots_[control].Made())
      return nullptr;
    return &slots_[control];
  }
  Slot& operator[](int control) { return slots_[control]; }
  const Slot& operator[](int control) const { return slots_[control]; }
  int Size() const { return static_cast<int>(slots_.size()); }
  auto begin() { return slots_.begin(); }
  auto end() { return slots_.end(); }

 private:
  std::vector<Slot> slots_;
};

}  // namespace dw::shell::front
