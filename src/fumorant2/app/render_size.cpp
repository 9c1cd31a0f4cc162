/*
 * Picks one render-target size large enough for every display: the largest width and height seen,
 * raised to a full-HD minimum in the detected orientation.
 */
#include "fumorant2/app/render_size.h"

#include <algorithm>

namespace fumorant2 {

Display_Size render_size(std::span<const Display_Size> displays) {
    Display_Size size;
    for (const Display_Size& d : displays) {
        size.width = std::max(size.width, d.width);
        size.height = std::max(size.height, d.height);
    }
    // A square counts as portrait, so 1000 x 1000 becomes 1080 x 1920.
    const bool landscape = size.height < size.width;
    size.width = std::max(size.width, landscape ? 1920 : 1080);
    size.height = std::max(size.height, landscape ? 1080 : 1920);
    return size;
}

}  // namespace fumorant2
