#pragma once
// The pixels that reached the screen, read by peers: the X server's own dump of the root
// window, converted by ImageMagick and read by PIL. Failures are gtest failures.

#include <array>
#include <vector>

namespace testsupport {

using Screen_Point = std::array<int, 2>;
using Screen_Rgb = std::array<int, 3>;

// One colour per point, in order; a failed read gives as many black pixels.
std::vector<Screen_Rgb> screen_pixels(const std::vector<Screen_Point>& points);

}  // namespace testsupport
