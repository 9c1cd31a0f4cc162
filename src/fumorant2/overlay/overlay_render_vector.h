#pragma once
// The section of the node-specific gizmo pass for the force-field preview volumes (kinds
// 8 to 14): the volume's box with its slice handles' highlights, then the field inside it,
// one slice of flat line arrows or the whole grid of solid or line arrows, read from the
// grid buffer the simulator filled in the previous frame.

#include <array>
#include <cstdint>

#include "fumorant2/overlay/overlay_context.h"
#include "fumorant2/renderer/overlay_passes.h"

namespace overlay {

// One preview's instanced draw. The grid's buffer may have been sized again since it was
// filled: the draw never reads past the entries it holds.
struct Vector_Preview_Draw {
    std::array<int32_t, 3> grid{};  // cells along x, y and z
    int32_t instances = 0;          // one glyph a cell: the whole grid, or one slice
    int32_t max_index = -1;         // the entry holding the longest vector, or -1
};

// The draw for `preview` over a grid buffer of `buffer_entries` 16-byte entries.
Vector_Preview_Draw vector_preview_draw(const Manip& preview, int64_t buffer_entries);

// The box, then the slice or the arrows.
void render_vector_force(Context& overlay, const Manip& preview, const Mat4& jittered,
                         const renderer::Viewport_Rect& rect);

}  // namespace overlay
