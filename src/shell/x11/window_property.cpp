/*
 * Reads up to maxItems items in one XGetWindowProperty call and copies them out when the format is
 * 32 and the type matches.
 */
#include "shell/x11/window_property.h"

namespace dw::x11 {

std::vector<unsigned long> Format32Property(Display* display, Window window, Atom property,
                                            Atom type, long maxItems) {
  std::vector<unsigned long> items;
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, maxItems, False, type, &actualType, &format,
                         &count, &after, &data) == Success &&
      data != nullptr && format == 32 && actualType == type) {
    // Xlib hands 32-bit items over as longs.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  // Freed whether or not the items were taken, since a mismatched type can still return data.
  if (data) XFree(data);
  return items;
}

}  // namespace dw::x11
