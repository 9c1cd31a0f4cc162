/*
 * Builds the Import node's parameter rows: a fixed list covering transform, simulation, rendering,
 * playback and animation, followed by the per-mask rows that append_mask_rows generates. Each row
 * is named by the dotted path of a Node_Import field, such as curr_xform.scale or mask_refs.2.1,
 * and carries its label, description, bounds and default. Because names are string_views, every
 * generated name points into a constexpr table here, so the tables must keep one entry per mask
 * and per channel. init_import_node_info stores the result as the node's parameters, and
 * get_parameters picks names out of it tab by tab.
 */
#include <string_view>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/parameter_defaults.h"

namespace nodes {

namespace {

using fumorant_simulator::Master_Scale;
using fumorant_simulator::Model_Mask_Mode;

// Row names are views, so the per-mask ones are spelled out.
constexpr std::string_view rendered_names[4] = {"rendered_masks.0", "rendered_masks.1", "rendered_masks.2",
                                                "rendered_masks.3"};
// The label and description tables are indexed by mask like the name table above, so entry m of
// each describes the same row.
constexpr std::string_view rendered_labels[4] = {"Render mask 1", "Render mask 2", "Render mask 3", "Render mask 4"};
constexpr std::string_view rendered_descriptions[4] = {
    "If checked, triangles belonging to mask 1 will be rendered.",
    "If checked, triangles belonging to mask 2 will be rendered.",
    "If checked, triangles belonging to mask 3 will be rendered.",
    "If checked, triangles belonging to mask 4 will be rendered."};
// Mode rows are indexed by mask only; colour and reference names are indexed by mask then channel,
// matching mask_colors[m][c] and mask_refs[m][c].
constexpr std::string_view mode_names[4] = {"mask_modes.0", "mask_modes.1", "mask_modes.2", "mask_modes.3"};
constexpr std::string_view color_names[4][4] = {
    {"mask_colors.0.0", "mask_colors.0.1", "mask_colors.0.2", "mask_colors.0.3"},
    {"mask_colors.1.0", "mask_colors.1.1", "mask_colors.1.2", "mask_colors.1.3"},
    {"mask_colors.2.0", "mask_colors.2.1", "mask_colors.2.2", "mask_colors.2.3"},
    {"mask_colors.3.0", "mask_colors.3.1", "mask_colors.3.2", "mask_colors.3.3"}};
constexpr std::string_view ref_names[4][4] = {{"mask_refs.0.0", "mask_refs.0.1", "mask_refs.0.2", "mask_refs.0.3"},
                                              {"mask_refs.1.0", "mask_refs.1.1", "mask_refs.1.2", "mask_refs.1.3"},
                                              {"mask_refs.2.0", "mask_refs.2.1", "mask_refs.2.2", "mask_refs.2.3"},
                                              {"mask_refs.3.0", "mask_refs.3.1", "mask_refs.3.2", "mask_refs.3.3"}};
// Channel order is red, green, blue, alpha, the same order as each mask's colour flags.
constexpr std::string_view channel_labels[4] = {"Vertex color - red", "Vertex color - green", "Vertex color - blue",
                                                "Vertex color - alpha"};
constexpr std::string_view channel_descriptions[4] = {
    "If checked, the red component of vertices will be used for masking.",
    "If checked, the green component of vertices will be used for masking.",
    "If checked, the blue component of vertices will be used for masking.",
    "If checked, the alpha component of vertices will be used for masking."};

// Appends 4 + 4 + 16 + 16 = 40 rows grouped by kind rather than by mask: all render flags, then
// all modes, then the colours, then the references, each group running through the masks in order.
void append_mask_rows(std::vector<graph::Parameter_Info>* rows) {
    for (size_t m = 0; m < 4; ++m) {
        // Every mask starts rendered.
        rows->push_back({.name = rendered_names[m], .label = rendered_labels[m],
                         .description = rendered_descriptions[m], .default_value = boolean(true)});
    }
    for (size_t m = 0; m < 4; ++m) {
        // Each mask starts in Meshes mode and is shown as buttons.
        rows->push_back({.name = mode_names[m], .label = "Mode",
                         .description = "\"Meshes\" will mask meshes in the model. \"Bones\" will mask bones of the "
                                        "skeleton if there is one.",
                         .display = graph::display::Buttons, .default_value = graph::default_enum(Model_Mask_Mode::Meshes)});
    }
    for (size_t m = 0; m < 4; ++m) {
        for (size_t c = 0; c < 4; ++c) {
            // Every channel starts unchecked, so a new mask uses no vertex colour.
            rows->push_back({.name = color_names[m][c], .label = channel_labels[c],
                             .description = channel_descriptions[c], .default_value = boolean(false)});
        }
    }
    for (size_t m = 0; m < 4; ++m) {
        for (size_t c = 0; c < 4; ++c) {
            // Unlike the rows above it, this row marks both ends of 0..1 as enforced, and it
            // starts at 0.
            rows->push_back({.name = ref_names[m][c], .label = "Reference value",
                             .description = "Color values below the reference value are not included in the mask.",
                             .bounds = {0, 1}, .enforced = Enforce_Both, .default_value = f64(0)});
        }
    }
}

}  // namespace

// The fixed rows precede the 40 generated mask rows; all of them are named by field path.
std::vector<graph::Parameter_Info> import_parameters() {
    std::vector<graph::Parameter_Info> rows = {
        {.name = "curr_xform.pivot", .label = "Pivot", .description = "Offset of the origin of the mesh in world space.",
         .unit = "m", .bounds = {-50, 50}, .default_value = f64x3(0, 0, 0)},
        {.name = "curr_xform.master_scale", .label = "Master scale",
         .description = "Coarse-grained scale in powers of 10. It is recommended to use this first before making "
                        "finer adjustments to the scale.",
         .enum_labels = {{0, "× 0.0001"}, {1, "× 0.001"}, {2, "× 0.01"}, {3, "× 0.1"}, {4, "× 1"}, {5, "× 10"},
                         {6, "× 100"}, {7, "× 1000"}, {8, "× 10000"}},
         .default_value = graph::default_enum(Master_Scale::X_1)},
        {.name = "curr_xform.scale", .label = "Scale",
         .description = "It is recommended to use this after setting the master scale for finer scale adjustments.",
         .unit = "%", .bounds = {10, 1000}, .default_value = f64(100)},
        {.name = "curr_xform.position", .label = "Position", .description = "Position of the mesh.", .unit = "m",
         .bounds = {-50, 50}, .default_value = f64x3(0, 0, 0)},
        {.name = "curr_xform.rotation", .label = "Rotation", .description = "Rotation of the mesh.", .unit = "°",
         .bounds = {-360, 360}, .default_value = f64x3(0, 0, 0)},
        {.name = "thickness_emission", .label = "Thickness emission",
         .description = "Thickness of the mesh used for emission.", .unit = "m", .bounds = {0, 1},
         .default_value = f64(0.2)},
        {.name = "thickness_collision", .label = "Thickness collision",
         .description = "Thickness of the mesh used for collisions.", .unit = "m", .bounds = {0, 1},
         .default_value = f64(0.2)},
        {.name = "albedo", .label = "Albedo", .description = "Main color of the polygons.", .bounds = {0, 1},
         .default_value = rgb(0.2, 0.2, 0.2)},
        {.name = "volumetric_shading", .label = "Volumetric shading",
         .description = "If on, the meshes will be displayed using the volumetric shading used for the smoke, "
                        "otherwise a more classical shading is used.",
         .default_value = boolean(true)},
        {.name = "filename", .label = "Filename", .description = "The filename", .default_value = graph::default_text("")},
        {.name = "lighting_bias", .label = "Lighting bias (vol.)",
         .description = "Lighting bias is the offset used from the surface to access the lighting map, working like "
                        "the shadow bias you have in realtime engines.",
         .bounds = {0, 5}, .default_value = f64(1.5)},
        {.name = "frame_offset", .label = "Frame delay",
         .description = "The number of frames by which to delay the animation. A negative value will advance the "
                        "animation.",
         .bounds = {-250, 250}, .default_value = f64(0)},
        {.name = "duration_offset", .label = "Duration offset",
         .description = "The number of frames by which to modify the duration of the animation. It can be useful for "
                        "getting perfectly looping animations.",
         .bounds = {-250, 250}, .default_value = f64(0)},
        {.name = "loop_animation", .label = "Loop animation",
         .description = "If checked, the animation will loop forever.", .default_value = boolean(true)},
        {.name = "override_fps", .label = "Override FPS",
         .description = "If checked, the original FPS of the animation will be overriden by the custom value.",
         .default_value = boolean(false)},
        {.name = "fps", .label = "FPS",
         .description = "The FPS to use for the animation. A negative value will play the animation in reverse.",
         .bounds = {-250, 250}, .default_value = f64(60)},
        {.name = "animated", .label = "Animate",
         .description = "If checked, the selected animation will be played provided the model contains animations.",
         .default_value = boolean(true)},
        {.name = "render_all", .label = "Render all", .description = "If checked, all triangles will be rendered.",
         .default_value = boolean(true)},
    };
    append_mask_rows(&rows);
    return rows;
}

}  // namespace nodes
