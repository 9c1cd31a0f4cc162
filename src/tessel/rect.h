#pragma once
// Integer screen rectangles: pixels, origin top-left, y down.

#include <algorithm>
#include <cstdint>

namespace tessel {

struct Rect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// x <= px < x + w and y <= py < y + h: an empty rectangle contains nothing.
inline bool rect_contains(Rect r, int32_t px, int32_t py) {
    return r.x <= px && px < r.x + r.w && r.y <= py && py < r.y + r.h;
}

// The part of `r` inside `bounds`; never negative in size: a rectangle that misses
// `bounds` comes back with width or height 0 at the nearest position inside it.
inline Rect rect_intersect(Rect r, Rect bounds) {
    const int32_t x0 = std::max(r.x, bounds.x), y0 = std::max(r.y, bounds.y);
    const int32_t x1 = std::max(x0, std::min(r.x + r.w, bounds.x + bounds.w));
    const int32_t y1 = std::max(y0, std::min(r.y + r.h, bounds.y + bounds.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace tessel
