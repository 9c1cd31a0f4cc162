#pragma once
// The Render node's "Mapping" block in the inspector: one row per captured pass, its
// source channels linked to the channels of a named output by dragging between pins,
// with the pass's background colour, HDR switch, channel mode and output name, rows
// reordered by their handles, deleted, and added with "Add Render Pass".
//
// Links are drawn one frame late: the pins' places are known only once the rows are laid
// out, so each frame records the curves that the next frame draws under its rows.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "fumorant2/nodes/render.h"
#include "tessel/context.h"

namespace fumorant2 {

struct Main_Ui;

struct Link_Curve {
    int32_t start_x = 0, start_y = 0, end_x = 0, end_y = 0;
    tessel::Color color;  // all zero: the style's Text_Dim
};

enum class Channel_Side : uint8_t { Source, Destination };

// The pin a link is dragged from, by position rather than address: rows are freed by
// undo, by a project switch or by deleting the row, and the drag must not outlive them.
// It is checked against the node every frame and ends when any of this no longer holds.
struct Dragged_Channel {
    uint64_t node_id = 0;
    int64_t row = 0;
    Channel_Side side = Channel_Side::Source;
    int64_t channel = 0;
    size_t row_count = 0;      // the node's rows when the drag began
    int64_t undo_cursor = 0;   // the project's undo position when the drag began
    uint64_t graph_id = 0;     // the project's root graph when the drag began
};

// Kept per Render node under "#export_image_state_object".
struct Export_Image_State {
    std::optional<Dragged_Channel> dragged;
    std::vector<Link_Curve> curves;  // recorded last frame
    std::array<int32_t, 2> curves_origin{};
};

// The pass can show the background-colour swatch (only in straight-alpha blending).
bool capture_type_has_swatch(nodes::Capture_Type type, fumorant_simulator::Blend_Mode blend_mode);
// The pass has an HDR switch.
bool capture_type_has_hdr(nodes::Capture_Type type);

// The swatch's face: each component times 255, clamped to a byte, opaque.
tessel::Color background_swatch_color(const std::array<double, 3>& color);

// Records a curve from the middle of `from`'s right edge to the middle of `to`'s left edge.
void add_link(std::vector<Link_Curve>* curves, tessel::Rect from, tessel::Rect to, tessel::Color color);

struct Capture_Type_Choice {
    bool chosen = false;
    nodes::Capture_Type type{};
};
// The popup `popup_id` (opened by the widget before it) listing every capture type with a
// search box; a choice closes it.
Capture_Type_Choice capture_type_dropdown_menu(tessel::Context* ctx, std::string_view popup_id);

// The state of the node's block, made on first use.
Export_Image_State* export_image_state(tessel::Context* ctx, const graph::Node* node);

// The whole block for the tag "#capture_types"; edits apply to the node at once. `ui`
// (may be null) tells undo and project switches apart for a drag in progress.
void ui_parameters_export_image_capture_types(tessel::Context* ctx, Main_Ui* ui, nodes::Node_Render* node);

}  // namespace fumorant2
