#pragma once
// Integer screen rectangles: pixels, origin top-left, y down.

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

}  // namespace tessel
