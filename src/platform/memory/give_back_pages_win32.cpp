#include <windows.h>

#include "platform/memory.h"

namespace dw::platform {

void GiveBackProgramPages(std::span<const std::uint8_t> bytes) {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  const auto page = static_cast<std::uintptr_t>(info.dwPageSize);
  if (page == 0 || bytes.empty()) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t last = (begin + bytes.size()) / page * page;
  if (last <= first) return;
  // Unlocking pages that were never locked takes them out of the working set; they are
  // clean pages of the program file, read again from it if ever touched.
  VirtualUnlock(reinterpret_cast<void*>(first), last - first);
}

}  // namespace dw::platform
