#pragma once
// The Render node: which render passes are captured (rows), how the channels of those
// passes fill the channels of the output images (links), and the export and render
// settings the export pipeline applies.
//
// A row's source is one captured pass, its destination one output image. A destination
// channel takes at most one source channel; a source channel may feed any number of
// destination channels. Links are symmetric and stay inside one node. Rows are heap
// records that never move, so a channel's address is its identity:
//
//   Node_Render_Row* smoke = nodes::node_render_add_row(render, Capture_Type::Smoke, false);
//   nodes::node_render_link_channels(&smoke->src.channels[0], &render->rows[0]->dst.channels[3]);  // R into A

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fumorant2/simulator/types_enums.h"
#include "graph/node.h"

namespace nodes {

struct Node_Camera;

FUMO_ENUM(Exported_Image_File_Type, uint8_t, Png, Tga, Exr)
FUMO_ENUM(Export_Image_Mode, uint8_t, Flipbook, Sequence)
FUMO_ENUM(EXR_Type, uint8_t, Single_Layer, Multi_Layer, Multi_Part)

using fumorant_simulator::Capture_Type;

struct Node_Export2_Image_Sizes {
    std::array<graph::Integer, 2> flipbook_col_row{};  // columns, rows
    graph::Image_Dimensions sprite_size{};             // one image of a sequence
    graph::Image_Dimensions flipbook_size{};           // the whole flipbook image
};
FUMO_RECORD_FIELDS(Node_Export2_Image_Sizes, flipbook_col_row, sprite_size, flipbook_size)

// ---------------------------------------------------------------------------------------
// Render settings: each field is a parameter "render.<sub-record>.<field>".

struct Render_Common_Settings {
    fumorant_simulator::Blend_Mode blend_mode{};
    fumorant_simulator::Emissive_Alpha_Mode emissive_alpha_mode{};
    bool invert_render_alpha = false;
    bool invert_shapes_alpha = false;
    fumorant_simulator::Shape_Rendering_Mode shapes_rendering{};
    fumorant_simulator::Shape_Masking_Mode shapes_masking{};
    bool volume_occludes_particles = false;
    bool particles_occlude_volume = false;
    bool render_volume = false;
    bool render_particles = false;
};
FUMO_RECORD_FIELDS(Render_Common_Settings, blend_mode, emissive_alpha_mode, invert_render_alpha, invert_shapes_alpha,
                   shapes_rendering, shapes_masking, volume_occludes_particles, particles_occlude_volume,
                   render_volume, render_particles)

struct Render_Motion_Vector_Settings {
    double outer_blur_radius = 0;
    double inner_blur_radius = 0;
};
FUMO_RECORD_FIELDS(Render_Motion_Vector_Settings, outer_blur_radius, inner_blur_radius)

struct Render_Temperature_Settings {
    double temperature_range_min = 0;
    double temperature_range_max = 0;
};
FUMO_RECORD_FIELDS(Render_Temperature_Settings, temperature_range_min, temperature_range_max)

struct Render_Smoke_Settings {
    double smoke_range_min_pc = 0;
    double smoke_range_max_pc = 0;
};
FUMO_RECORD_FIELDS(Render_Smoke_Settings, smoke_range_min_pc, smoke_range_max_pc)

struct Render_Flames_Settings {
    double flames_range_min_pc = 0;
    double flames_range_max_pc = 0;
};
FUMO_RECORD_FIELDS(Render_Flames_Settings, flames_range_min_pc, flames_range_max_pc)

struct Render_Normal_Settings {
    double normal_global_att_pc = 0;
    double normal_density_boost = 0;
    double normal_intensity = 0;
    bool normal_normalize = false;
};
FUMO_RECORD_FIELDS(Render_Normal_Settings, normal_global_att_pc, normal_density_boost, normal_intensity,
                   normal_normalize)

struct Render_Derivative_Normal_Settings {
    double derivative_normal_low = 0;
    double derivative_normal_med = 0;
    double derivative_normal_high = 0;
};
FUMO_RECORD_FIELDS(Render_Derivative_Normal_Settings, derivative_normal_low, derivative_normal_med,
                   derivative_normal_high)

struct Render_Depth_Settings {
    double depth_min = 0;
    double depth_max = 0;
};
FUMO_RECORD_FIELDS(Render_Depth_Settings, depth_min, depth_max)

struct Render_Shapes_Shadow_Settings {
    bool shapes_cast_shadows = false;
    bool ground_receives_shadows = false;
};
FUMO_RECORD_FIELDS(Render_Shapes_Shadow_Settings, shapes_cast_shadows, ground_receives_shadows)

struct Render_Shapes_Scattering_Settings {
    bool ground_receives_scattering = false;
};
FUMO_RECORD_FIELDS(Render_Shapes_Scattering_Settings, ground_receives_scattering)

struct Render_Six_Point_Settings {
    bool six_points_world_space = false;
    bool six_points_black_background = false;
    double six_points_density_boost = 0;
    double six_points_exposure = 0;
    double six_points_gamma = 0;
    double six_points_blacks = 0;
    double six_points_whites = 0;
    bool six_points_per_direction_params = false;
    double six_points_global_att_pc = 0;
    double six_points_global_att_pc_up = 0;
    double six_points_global_att_pc_dn = 0;
    double six_points_global_att_pc_rg = 0;
    double six_points_global_att_pc_lt = 0;
    double six_points_global_att_pc_bk = 0;
    double six_points_global_att_pc_fr = 0;
};
FUMO_RECORD_FIELDS(Render_Six_Point_Settings, six_points_world_space, six_points_black_background,
                   six_points_density_boost, six_points_exposure, six_points_gamma, six_points_blacks,
                   six_points_whites, six_points_per_direction_params, six_points_global_att_pc,
                   six_points_global_att_pc_up, six_points_global_att_pc_dn, six_points_global_att_pc_rg,
                   six_points_global_att_pc_lt, six_points_global_att_pc_bk, six_points_global_att_pc_fr)

struct Render_Settings {
    Render_Common_Settings common{};
    Render_Motion_Vector_Settings motion_vector{};
    Render_Temperature_Settings temperature{};
    Render_Smoke_Settings smoke{};
    Render_Flames_Settings flames{};
    Render_Normal_Settings normal{};
    Render_Derivative_Normal_Settings derivative_normal{};
    Render_Depth_Settings depth{};
    Render_Shapes_Shadow_Settings shapes_shadow{};
    Render_Shapes_Scattering_Settings shapes_scattering{};
    Render_Six_Point_Settings six_point{};
};
FUMO_RECORD_FIELDS(Render_Settings, common, motion_vector, temperature, smoke, flames, normal, derivative_normal,
                   depth, shapes_shadow, shapes_scattering, six_point)

// ---------------------------------------------------------------------------------------
// Rows and channels

// Index into a source's or destination's `channels`.
enum class Node_Render_Channel_Type : int64_t { R, G, B, A };

struct Node_Render_Channel {
    std::vector<Node_Render_Channel*> links;  // the other ends; not owned
};

struct Node_Render_Source {
    Capture_Type type{};
    std::array<Node_Render_Channel, 4> channels{};
    std::array<double, 3> background_color{};
    bool hdr = false;
};

struct Node_Render_Destination {
    std::string name;  // "$(name)" in file names
    std::array<Node_Render_Channel, 4> channels{};
    int64_t channel_count = 0;  // how many of the four the output image has
};

struct Node_Render_Row {
    Node_Render_Source src{};
    Node_Render_Destination dst{};
};

// ---------------------------------------------------------------------------------------
// The node record

struct Node_Render : graph::Node {
    Capture_Type preview_capture_type{};
    Node_Export2_Image_Sizes cached_sizes{};  // taken by the export pipeline when an export starts
    bool scale_to_fit = false;
    double display_scale_multiplier = 0;
    int64_t export_preview_idx = 0;
    std::vector<std::unique_ptr<Node_Render_Row>> rows{};  // display and export order
    bool expanded = false;
    Export_Image_Mode export_mode{};
    Node_Export2_Image_Sizes sizes{};
    bool auto_frames = false;
    graph::Integer first_frame = 0;
    graph::Integer unbounded_num_frames = 0;  // before the flipbook's limit
    graph::Integer stride_frames = 0;
    graph::Integer numbering_offset = 0;
    bool absolute_frames = false;
    std::string directory{};
    std::string filename{};
    Exported_Image_File_Type file_type{};
    EXR_Type exr_type{};
    Render_Settings render{};
    bool ready_for_export = false;
    int64_t num_exported_frames = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Render, preview_capture_type, cached_sizes, scale_to_fit, display_scale_multiplier,
                           export_preview_idx, rows, expanded, export_mode, sizes, auto_frames, first_frame,
                           unbounded_num_frames, stride_frames, numbering_offset, absolute_frames, directory, filename,
                           file_type, exr_type, render, ready_for_export, num_exported_frames)

// One member of the capture-type table.
struct Capture_Type_Info {
    std::string_view label;  // also the destination name of a new row
    int64_t channel_count = 0;
    std::array<std::string_view, 4> channel_names{};  // empty where the panel chooses
};
inline constexpr size_t capture_type_count = binser::enum_members<Capture_Type>.size();
const Capture_Type_Info& capture_type_info(Capture_Type type);
// Colour passes share one hdr setting; the others are data passes.
bool is_color_pass(Capture_Type type);

extern graph::Node_Info render_node_info;  // complete once init_render_node_info has run
void init_render_node_info();
std::vector<graph::Parameter_Info> render_parameters();

// Procedure slots kept beside their helpers in files of their own.
void render_get_parameters(graph::Node* node, std::string_view tab, std::vector<std::string>* res);
void render_read_metadata(graph::Node* node, graph::Metadata_Handler* handler);
void render_write_metadata(graph::Node* node, graph::Metadata_Handler* handler);

// The shape of one exported picture, width over height: the sprite in Sequence mode, one
// flipbook cell in Flipbook mode.
double node_render_aspect_ratio(const Node_Render* node);
// Whether a camera's display (its `display_resolution`) has another shape than the
// pictures the Render node exports: they differ by 0.01 or more.
bool camera_aspect_differs(const Node_Render* node, const Node_Camera* camera);

// Creates a row for the pass with an RGB (or narrower) output fed from its own channels,
// inserted first or appended.
Node_Render_Row* node_render_add_row(Node_Render* node, Capture_Type type, bool at_front);
// Unlinks every channel of the row and frees it; the caller has taken it out of `rows`.
void node_render_free_row(std::unique_ptr<Node_Render_Row> row);
// Makes `src` the only source of `dst`; `src` keeps its other destinations.
void node_render_link_channels(Node_Render_Channel* src, Node_Render_Channel* dst);
void node_render_unlink_channel(Node_Render_Channel* channel);

struct Channel_Indices {
    int64_t row = 0;
    int64_t channel = 0;
};
// Where a channel sits among the rows' source and destination channels; nothing when it
// belongs to no row of the node.
std::optional<Channel_Indices> node_render_channel_to_indices(const Node_Render* node,
                                                              const Node_Render_Channel* channel);

// Renames the row after its new pass unless the user renamed it. Links stay until the
// next update drops those that no longer fit.
void node_render_set_source_capture_type(Node_Render_Row* row, Capture_Type type);

// The pass's own keys on the "Render Settings" tab; the six-point passes add the block
// they share only with `include_shared`.
std::vector<std::string_view> node_render_render_parameter_names(const Node_Render* node, Capture_Type type,
                                                                 bool include_shared);

}  // namespace nodes
