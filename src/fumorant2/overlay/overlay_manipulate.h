#pragma once
// Once per UI frame: which handle of which transform gizmo lies under the mouse, and the
// drag of the one pressed. The results stay in the records for the write-back and the
// drawing of the same frame.

#include <array>
#include <cstdint>

#include "fumorant2/overlay/overlay_context.h"
#include "tessel/context.h"

namespace overlay {

// The frame's input as picking and dragging read it.
struct Manip_Input {
    std::array<int32_t, 2> mouse{};  // window pixels, y down
    std::array<int32_t, 2> mouse_delta{};
    bool left_held = false;     // the left button alone
    bool left_pressed = false;  // the left button alone went down this frame
    bool shift_only = false;
    double ui_scale = 1;
    uint64_t hot_id = 0;
    uint64_t active_id = 0;
};

Manip_Input manip_input(const tessel::Context& ui);

// Screen scales, hover flags, the summary flags and the drags of `manips`. Dragging runs
// only while the viewport widget is hot or active.
void get_manip_hoverinfo(Context& overlay, uint64_t viewport_id, tessel::Rect viewport, const Manip_Input& input);
void get_manip_hoverinfo(Context& overlay, uint64_t viewport_id, tessel::Rect viewport, const tessel::Context& ui);

}  // namespace overlay
