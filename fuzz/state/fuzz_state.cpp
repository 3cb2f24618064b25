// The state file's reader on any bytes: no crash, and what it reads it writes back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/state_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const dw::SavedState state =
      dw::ParseState(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!(dw::ParseState(dw::SerialiseState(state)) == state)) std::abort();
  return 0;
}
