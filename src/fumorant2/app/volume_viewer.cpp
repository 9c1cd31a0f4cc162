/*
 * Sizes the debug viewer's slice to its aspect ratio inside the viewport texture.
 */
#include "fumorant2/app/volume_viewer.h"

#include <algorithm>

namespace fumorant2 {

// A 200x100 slice in a 1920x1080 texture: its ratio of 2 exceeds 1.78, so the result is 1920x960.
// A height of 0 counts as 1.
std::array<int32_t, 2> fit_slice_aspect(std::array<int32_t, 2> slice_size, std::array<int32_t, 2> texture_size) {
    const double r = double(slice_size[0]) / std::max(slice_size[1], 1);
    const double texture_aspect = double(texture_size[0]) / std::max(texture_size[1], 1);
    if (r > texture_aspect) return {texture_size[0], int32_t(texture_size[0] / r)};
    return {int32_t(r * texture_size[1]), texture_size[1]};
}

}  // namespace fumorant2
