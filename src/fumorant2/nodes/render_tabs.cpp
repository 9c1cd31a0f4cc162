// The Render node's tabs: the row editor, the export settings with their size and frame
// warnings, and the render settings of the passes the rows capture.

#include <cmath>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/nodes/output_names.h"
#include "fumorant2/nodes/render.h"

namespace nodes {

namespace {

// Appended right after the camera's display name, so the text reads "<camera name>'s aspect ratio
// ...".
constexpr std::string_view aspect_warning = "'s aspect ratio does not match Render node's aspect ratio";

// Keys for passes with settings of their own. The colour passes, Alpha, Albedo and the other
// unlisted passes have none, and node_render_render_parameter_names handles the six-point passes.
std::vector<std::string_view> pass_keys(Capture_Type type) {
    switch (type) {
        case Capture_Type::Depth: return {"render.depth.depth_min", "render.depth.depth_max"};
        case Capture_Type::Motion_Vector:
            return {"render.motion_vector.outer_blur_radius", "render.motion_vector.inner_blur_radius"};
        case Capture_Type::Sixpoint_Normal_Map:
            return {"render.normal.normal_global_att_pc", "render.normal.normal_density_boost",
                    "render.normal.normal_intensity", "render.normal.normal_normalize"};
        case Capture_Type::Gradient_Normal_Map:
            return {"render.derivative_normal.derivative_normal_low", "render.derivative_normal.derivative_normal_med",
                    "render.derivative_normal.derivative_normal_high"};
        case Capture_Type::Smoke_Mask: return {"render.smoke.smoke_range_min_pc", "render.smoke.smoke_range_max_pc"};
        case Capture_Type::Flames_Mask:
            return {"render.flames.flames_range_min_pc", "render.flames.flames_range_max_pc"};
        case Capture_Type::Temperature:
            return {"render.temperature.temperature_range_min", "render.temperature.temperature_range_max"};
        case Capture_Type::Shapes_Scattering: return {"render.shapes_scattering.ground_receives_scattering"};
        case Capture_Type::Shapes_Shadow_RGB:
            return {"render.shapes_shadow.shapes_cast_shadows", "render.shapes_shadow.ground_receives_shadows"};
        default: return {};
    }
}

bool is_six_point(Capture_Type type) {
    return type == Capture_Type::Sixpoint_TLR || type == Capture_Type::Sixpoint_BBF;
}

// The key itself, or an attention entry for it when the camera's aspect differs.
std::string sized_entry(std::string_view key, const Node_Render* self, const Node_Camera* camera) {
    // Gives "#attention <key> <camera name>'s aspect ratio ..."; without a connected camera the
    // plain key is used.
    if (camera != nullptr && camera_aspect_differs(self, camera))
        return "#attention " + std::string(key) + " " + node_display_name(camera) + std::string(aspect_warning);
    return std::string(key);
}

void append_export_tab(Node_Render* self, std::vector<std::string>* res) {
    const Node_Camera* camera = find_connected_camera_node(self);
    res->emplace_back("export_mode");
    // Sequence mode shows the sprite size; Flipbook shows the whole flipbook size plus the column
    // and row grid.
    const bool flipbook = self->export_mode == Export_Image_Mode::Flipbook;
    if (!flipbook) {
        res->push_back(sized_entry("sizes.sprite_size", self, camera));
    } else {
        res->push_back(sized_entry("sizes.flipbook_size", self, camera));
        res->insert(res->end(), {"sizes.flipbook_col_row", "#flipbook_col_row"});
    }
    res->insert(res->end(), {"#space", "first_frame"});
    // Example: if node_render_get_num_frames returns 16 while unbounded_num_frames rounds to 20,
    // this attention entry replaces the plain frame-count key. Sequence mode never warns.
    if (flipbook && node_render_get_num_frames(self, false) < std::round(self->unbounded_num_frames)) {
        res->emplace_back(
            "#attention unbounded_num_frames The number of frames exceeds the maximum number of frames and will be "
            "truncated -- increase the rows or columns to fix this instead of the number of frames");
    } else {
        res->emplace_back("unbounded_num_frames");
    }
    res->insert(res->end(),
                {"stride_frames", "numbering_offset", "absolute_frames", "#space", "#filepath", "#export_now"});
}

void append_render_settings_tab(Node_Render* self, std::vector<std::string>* res) {
    res->emplace_back("render.common.blend_mode");
    // Emissive alpha mode is listed only under straight alpha blending.
    if (self->render.common.blend_mode == fumorant_simulator::Blend_Mode::Straight_Alpha)
        res->emplace_back("render.common.emissive_alpha_mode");
    res->insert(res->end(), {"render.common.invert_render_alpha", "render.common.shapes_rendering",
                             "render.common.shapes_masking", "render.common.invert_shapes_alpha",
                             "render.common.volume_occludes_particles", "render.common.particles_occlude_volume",
                             "render.common.render_volume", "render.common.render_particles"});
    bool include_shared = true;
    // Types are visited in enum order and each appears once, however many rows capture it, so a
    // pass's settings are never listed twice.
    for (size_t t = 0; t < capture_type_count; ++t) {
        const auto type = Capture_Type(t);
        bool captured = false;
        for (const auto& row : self->rows) captured = captured || row->src.type == type;
        if (!captured) continue;
        const std::vector<std::string_view> keys = node_render_render_parameter_names(self, type, include_shared);
        if (!keys.empty()) {
            res->emplace_back("#space");
            res->insert(res->end(), keys.begin(), keys.end());
        }
        // The shared block goes off after the first six-point type. Example: with both six-point
        // passes captured and per-direction off, TLR adds the eight shared keys and
        // six_points_global_att_pc. BBF adds none, so it gets no "#space" either.
        if (is_six_point(type)) include_shared = false;
    }
}

}  // namespace

double node_render_aspect_ratio(const Node_Render* node) {
    const Node_Export2_Image_Sizes& s = node->sizes;
    if (node->export_mode != Export_Image_Mode::Flipbook) return s.sprite_size.width / s.sprite_size.height;
    // Example: a 2048 by 1024 flipbook in a 4 by 2 grid gives 512 / 512 = 1.
    return (s.flipbook_size.width / s.flipbook_col_row[0]) / (s.flipbook_size.height / s.flipbook_col_row[1]);
}

bool camera_aspect_differs(const Node_Render* node, const Node_Camera* camera) {
    const double camera_aspect = camera->display_resolution.width / camera->display_resolution.height;
    // A difference of 0.005 is no mismatch; 0.01 is.
    return std::fabs(node_render_aspect_ratio(node) - camera_aspect) >= 0.01;
}

std::vector<std::string_view> node_render_render_parameter_names(const Node_Render* node, Capture_Type type,
                                                                 bool include_shared) {
    // Passes other than the six-point ones ignore include_shared.
    if (!is_six_point(type)) return pass_keys(type);
    std::vector<std::string_view> keys;
    if (include_shared) {
        keys = {"render.six_point.six_points_world_space",   "render.six_point.six_points_black_background",
                "render.six_point.six_points_density_boost", "render.six_point.six_points_exposure",
                "render.six_point.six_points_gamma",         "render.six_point.six_points_blacks",
                "render.six_point.six_points_whites",        "render.six_point.six_points_per_direction_params"};
    }
    // With per-direction parameters, each six-point pass adds its own three directions whether or
    // not the shared block was included: TLR gets up, left and right, and BBF gets down, back and
    // front.
    if (node->render.six_point.six_points_per_direction_params) {
        if (type == Capture_Type::Sixpoint_TLR) {
            keys.insert(keys.end(), {"render.six_point.six_points_global_att_pc_up",
                                     "render.six_point.six_points_global_att_pc_lt",
                                     "render.six_point.six_points_global_att_pc_rg"});
        } else {
            keys.insert(keys.end(), {"render.six_point.six_points_global_att_pc_dn",
                                     "render.six_point.six_points_global_att_pc_bk",
                                     "render.six_point.six_points_global_att_pc_fr"});
        }
    } else if (include_shared) {
        // Without per-direction parameters, the single global attenuation key belongs to the
        // shared block and comes only with it.
        keys.emplace_back("render.six_point.six_points_global_att_pc");
    }
    return keys;
}

void render_get_parameters(graph::Node* node, std::string_view tab, std::vector<std::string>* res) {
    auto* self = graph::node_as<Node_Render>(node);
    // Tab names must match those in render_node_info.tabs; an unknown tab adds nothing.
    if (tab == "Render Passes") {
        res->emplace_back("#capture_types");
    } else if (tab == "Export") {
        append_export_tab(self, res);
    } else if (tab == "Render Settings") {
        append_render_settings_tab(self, res);
    }
}

}  // namespace nodes
