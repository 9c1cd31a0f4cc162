/*
 * Keeps the Render node's rows and the links between their channels consistent, and builds the
 * node's description. Adding a row links each output channel to the source channel of the same
 * index. Linking and unlinking always edit the link lists at both ends together.
 * channel_to_indices turns a channel address back into row and channel numbers for saving. The
 * init procedure builds a four-channel Render All row whose alpha comes from a separate Alpha row.
 * Update drops links beyond a pass's or an output's channel count, and delete unlinks and frees
 * every row.
 */
#include "fumorant2/nodes/render.h"

#include <algorithm>

#include "fumorant2/nodes/node_type_lists.h"

namespace nodes {

// ---------------------------------------------------------------------------------------
// Capture types

namespace {

constexpr std::array<std::string_view, 4> rgba = {"R", "G", "B", "A"};
constexpr std::array<std::string_view, 4> rgb = {"R", "G", "B", ""};
constexpr std::array<std::string_view, 4> xyz = {"X", "Y", "Z", ""};
constexpr std::array<std::string_view, 4> alpha = {"Alpha", "", "", ""};
constexpr std::array<std::string_view, 4> mask = {"Mask", "", "", ""};

// Indexed by the numeric value of Capture_Type, so entries must stay in the enum's member order;
// is_color_pass relies on these positions too.
constexpr std::array<Capture_Type_Info, capture_type_count> capture_types = {{
    {"Render Viewport", 4, rgba},
    {"Render All", 4, rgba},
    {"Smoke", 4, rgba},
    {"Emissive + Scattering", 4, rgba},
    {"Emissive", 4, rgba},
    {"Scattering", 4, rgba},
    {"Direct Light", 4, rgba},
    {"Ambient Light", 4, rgba},
    {"Alpha", 1, alpha},
    {"Depth", 1, mask},
    {"Motion Vector", 3, xyz},
    {"Six Point 1 (TLR)", 3, {"Top", "Left", "Right", ""}},
    {"Six Point 2 (BBF)", 3, {"Bottom", "Back", "Front", ""}},
    {"Six Point Normal Map", 3, xyz},
    {"Gradient Based Normal Map", 3, xyz},
    {"Albedo", 4, rgba},
    {"Smoke Mask", 1, mask},
    {"Flames Mask", 1, mask},
    {"Temperature", 1, mask},
    {"Render Shapes", 4, rgba},
    {"Direct Light Shapes", 4, rgba},
    {"Ambient Light Shapes", 4, rgba},
    {"Emissive Shapes", 4, rgba},
    {"Scattering Shapes", 4, rgba},
    {"Emissive + Scattering Shapes", 4, rgba},
    {"Shadow Shapes", 3, rgb},
    {"Alpha Shapes", 1, alpha},
}};

}  // namespace

const Capture_Type_Info& capture_type_info(Capture_Type type) {
    const auto i = size_t(type);
    // A value past the table falls back to its first entry, Render Viewport.
    return i < capture_types.size() ? capture_types[i] : capture_types[0];
}

bool is_color_pass(Capture_Type type) {
    const auto v = int(type);
    // By the table's order, 0 to 7 run from Render Viewport to Ambient Light and 19 to 25 from
    // Render Shapes to Shadow Shapes; Albedo (15) and Alpha Shapes (26) count as data passes.
    return (v >= 0 && v <= 7) || (v >= 19 && v <= 25);
}

// ---------------------------------------------------------------------------------------
// Links

// Removes the first occurrence; the last entry takes its place, so order is not kept.
static void remove_link(std::vector<Node_Render_Channel*>& links, const Node_Render_Channel* channel) {
    const auto it = std::find(links.begin(), links.end(), channel);
    // Removing an end that was never linked does nothing.
    if (it == links.end()) return;
    *it = links.back();
    links.pop_back();
}

void node_render_unlink_channel(Node_Render_Channel* channel) {
    // Each pass removes the last partner here and this channel from that partner, so the list
    // shrinks by one and the loop ends even when the partner lacked the back-reference.
    while (!channel->links.empty()) {
        Node_Render_Channel* other = channel->links.back();
        remove_link(channel->links, other);
        remove_link(other->links, channel);
    }
}

void node_render_link_channels(Node_Render_Channel* src, Node_Render_Channel* dst) {
    // Pushed before the unlink: if src already fed dst, src now holds dst twice and the unlink
    // removes one copy, leaving one. The unlink also takes dst away from every other source.
    src->links.push_back(dst);
    // Also drops an older copy of this very link, so it exists once on each side.
    node_render_unlink_channel(dst);
    dst->links.push_back(src);
}

// ---------------------------------------------------------------------------------------
// Rows

Node_Render_Row* node_render_add_row(Node_Render* node, Capture_Type type, bool at_front) {
    const Capture_Type_Info& info = capture_type_info(type);
    auto row = std::make_unique<Node_Render_Row>();
    row->src.type = type;
    row->dst.name = std::string(info.label);
    // Example: Smoke has four channels, so source R, G and B feed a three-channel output and
    // source A stays free; Alpha gives a one-channel output.
    row->dst.channel_count = std::min<int64_t>(info.channel_count, 3);  // a four-channel pass gets RGB
    for (int64_t i = 0; i < row->dst.channel_count; ++i)
        node_render_link_channels(&row->src.channels[size_t(i)], &row->dst.channels[size_t(i)]);
    // A new colour row copies the hdr of the last colour row already present, so colour rows
    // agree; data rows keep false.
    if (is_color_pass(type)) {
        for (const auto& other : node->rows)
            if (is_color_pass(other->src.type)) row->src.hdr = other->src.hdr;
    }
    // Taken before the move; it stays valid when the vector grows because the row lives on the
    // heap.
    Node_Render_Row* result = row.get();
    node->rows.insert(at_front ? node->rows.begin() : node->rows.end(), std::move(row));
    return result;
}

void node_render_free_row(std::unique_ptr<Node_Render_Row> row) {
    // A null row is ignored. All eight channels are unlinked so no other row points into this one
    // when the unique_ptr frees it on return.
    if (!row) return;
    for (Node_Render_Channel& channel : row->src.channels) node_render_unlink_channel(&channel);
    for (Node_Render_Channel& channel : row->dst.channels) node_render_unlink_channel(&channel);
}

void node_render_set_source_capture_type(Node_Render_Row* row, Capture_Type type) {
    // Example: a row still named "Smoke" switched to Depth becomes "Depth"; a row the user named
    // otherwise keeps its name.
    if (row->dst.name == capture_type_info(row->src.type).label) row->dst.name = std::string(capture_type_info(type).label);
    row->src.type = type;
}

std::optional<Channel_Indices> node_render_channel_to_indices(const Node_Render* node,
                                                              const Node_Render_Channel* channel) {
    // Source channels are checked before destination channels, and both give the same indices, so
    // the caller must know which side it passed.
    for (size_t r = 0; r < node->rows.size(); ++r) {
        const Node_Render_Row& row = *node->rows[r];
        for (size_t c = 0; c < 4; ++c)
            if (&row.src.channels[c] == channel) return Channel_Indices{int64_t(r), int64_t(c)};
        for (size_t c = 0; c < 4; ++c)
            if (&row.dst.channels[c] == channel) return Channel_Indices{int64_t(r), int64_t(c)};
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Procedures

static void unlink_from(std::array<Node_Render_Channel, 4>& channels, int64_t first) {
    // A negative first counts as 0; 4 or more unlinks nothing.
    for (int64_t i = std::max<int64_t>(first, 0); i < 4; ++i) node_render_unlink_channel(&channels[size_t(i)]);
}

static void render_init(graph::Node* node) {
    auto* self = graph::node_as<Node_Render>(node);
    self->display_scale_multiplier = 100.0;
    Node_Render_Row* all = node_render_add_row(self, Capture_Type::Render_All, false);
    // add_row capped the output at three channels; at four, A has no source until the Alpha row's
    // R is linked below.
    all->dst.channel_count = 4;
    Node_Render_Row* alpha_row = node_render_add_row(self, Capture_Type::Alpha, false);
    Node_Render_Channel* alpha_r = &alpha_row->src.channels[size_t(Node_Render_Channel_Type::R)];
    // add_row linked Alpha R to its own output, and linking only clears dst, so this drop leaves
    // Alpha R feeding Render All's A alone.
    node_render_unlink_channel(alpha_r);
    node_render_link_channels(alpha_r, &all->dst.channels[size_t(Node_Render_Channel_Type::A)]);
}

static void render_delete(graph::Node* node) {
    auto* self = graph::node_as<Node_Render>(node);
    // Each unique_ptr is moved into free_row, which frees the row; clear then removes the null
    // slots.
    for (auto& row : self->rows) node_render_free_row(std::move(row));
    self->rows.clear();
}

// Drops the links that a changed pass or output channel count leaves outside the channels.
static void render_update(graph::Node* node) {
    for (auto& row : graph::node_as<Node_Render>(node)->rows) {
        // Example: a row switched from Smoke to Depth keeps only source R linked, so its output's
        // G and B lose their sources here.
        unlink_from(row->src.channels, capture_type_info(row->src.type).channel_count);
        unlink_from(row->dst.channels, row->dst.channel_count);
    }
}

// ---------------------------------------------------------------------------------------
// Description

static constexpr graph::Type_Id scene_types[] = {graph::type_id_from_name("Node_Scene")};

graph::Node_Info render_node_info;

void init_render_node_info() {
    graph::Node_Info& info = render_node_info;
    info = {};
    info.label = "Render";
    info.description = "Used to set render settings and export to image files";
    info.exporter = true;
    // These names must match the tabs render_get_parameters compares against.
    info.tabs = {"Render Passes", "Export", "Render Settings"};
    info.vtable.init = render_init;
    info.vtable.delete_ = render_delete;
    info.vtable.update = render_update;
    info.vtable.get_parameters = render_get_parameters;
    info.vtable.read_metadata = render_read_metadata;
    info.vtable.write_metadata = render_write_metadata;
    info.parameters = render_parameters();
    info.input_pins = {
        {.label = "Camera", .description = "Represents camera data.", .singleton = true, .compatible_types = camera_node_types},
        {.label = "Scene", .description = "Represents scene data.", .singleton = true, .compatible_types = scene_types},
    };
}

}  // namespace nodes
