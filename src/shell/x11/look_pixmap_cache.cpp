/*
 * A least-recently-used store of server pixmaps keyed by signature. A list holds entries in use
 * order, and a map points from each signature to its list node. Find moves a hit to the front.
 * Keep copies the painted pixmap into a new one, evicting from the back when full.
 */
#include "shell/x11/look_pixmap_cache.h"

#include <algorithm>

namespace dw::x11 {

LookPixmapCache::LookPixmapCache(Display* display, int width, int height, int depth)
    : display_(display), width_(width), height_(height), depth_(depth) {
  // A 200×40 control gives 262144 / 8000 = 32 looks. A control larger than the budget gets
  // capacity 0 and keeps nothing, and zero area counts as 1.
  const long area = std::max(1L, static_cast<long>(width) * height);
  capacity_ = std::min<std::size_t>(kMaxLooks, static_cast<std::size_t>(kPixelBudget / area));
}

LookPixmapCache::~LookPixmapCache() {
  for (const Entry& e : order_) XFreePixmap(display_, e.second);
  if (gc_) XFreeGC(display_, gc_);
}

Pixmap LookPixmapCache::Find(const std::string& signature) {
  auto it = index_.find(signature);
  if (it == index_.end()) return 0;
  // splice relinks the node in place, so the iterator stored in index_ stays valid.
  order_.splice(order_.begin(), order_, it->second);
  return it->second->second;
}

Pixmap LookPixmapCache::Keep(const std::string& signature, Pixmap painted) {
  if (capacity_ == 0 || signature.size() > kMaxSignatureBytes) return 0;
  if (Pixmap kept = Find(signature)) return kept;
  if (!gc_) {
    XGCValues values{};
    values.graphics_exposures = False;  // a copy between pixmaps exposes nothing
    gc_ = XCreateGC(display_, painted, GCGraphicsExposures, &values);
  }
  // Eviction happens before the new pixmap is made, so the list never holds more than capacity_
  // entries.
  if (order_.size() >= capacity_) {
    // The window may still show the oldest: the server keeps a background alive by itself.
    XFreePixmap(display_, order_.back().second);
    index_.erase(order_.back().first);
    order_.pop_back();
  }
  Pixmap kept = XCreatePixmap(display_, painted, width_, height_, static_cast<unsigned>(depth_));
  XCopyArea(display_, painted, kept, gc_, 0, 0, width_, height_, 0, 0);
  order_.emplace_front(signature, kept);
  index_.emplace(signature, order_.begin());
  return kept;
}

}  // namespace dw::x11
