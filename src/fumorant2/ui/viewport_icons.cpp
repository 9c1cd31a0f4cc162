/*
 * Draws clickable icons over the viewport for every graph node except the camera being looked
 * through, and only when the graph's unique Simulation node can be found. node_items turns a node
 * into a list of optional world positions with optional icon names: lights, forces per instance,
 * and slice handles as items 1 to 3. node_icons projects each item through icon_pixel and draws a
 * square icon as tall as the style's Height. Clicking an unselected icon makes its node active and
 * raises its z-index. Icon_Frame carries what all nodes share in a frame: the ui, the camera, the
 * active node's id and the domain size.
 */
#include "fumorant2/ui/viewport_icons.h"

#include <string>
#include <vector>

#include "fumorant2/manip_util/node_transform.h"
#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/node_force_toroidal.h"
#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/nodes/node_force_vorticles.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/simulator/context.h"
#include "fumorant2/ui/camera_actions.h"
#include "fumorant2/ui/camera_frame_overlay.h"
#include "graph/walks.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/options.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

namespace {

using graph::type_id_of;

// An empty position hides the item but keeps its index, since handle and active-part checks go by
// index. An empty name means the node type's icon.
struct Icon_Item {
    std::optional<Vec3d> position;
    std::string name;
};

struct Icon_Frame {
    Main_Ui* ui;
    nodes::Node_Camera* camera;
    uint64_t active_id;
    Vec3d domain;  // the simulation domain's size in world units
};

constexpr std::string_view TARGET = "light_dir_target_viewport", TARGET_ACTIVE = "light_dir_target_viewport_active";

Vec3d add(const Vec3d& a, const Vec3d& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

template <typename T>
const T* as(const graph::Node* node) {
    // Matches only the exact registered type id; any other type gives null.
    return node->info->type == type_id_of<T> ? static_cast<const T*>(node) : nullptr;
}

bool slice_shown(bool active, bool visual_enable, fumorant_simulator::Vector_Grid_Vis_Mode mode) {
    // Slice handles appear only for the active node, with visuals enabled and in 2D-grid mode.
    return active && visual_enable && mode == fumorant_simulator::Vector_Grid_Vis_Mode::_2D_Grid;
}

// Items 1 to 3 of the types that show a 2D slice: its handles.
bool has_slice_handles(graph::Type_Id type) {
    return type == type_id_of<nodes::Node_Force_Noise> || type == type_id_of<nodes::Node_Force_Vector_Field> ||
           type == type_id_of<nodes::Node_Simulation>;
}

void light_items(std::vector<Icon_Item>& items, bool active, const Vec3d& source, std::string_view icon,
                 bool positions, const Vec3d& target, int64_t active_part) {
    const std::string base(icon);
    // Item 0 is the light's source. It takes the "_active" icon only on the active node whose
    // active part is 0.
    items.push_back({source, active && active_part == 0 ? base + "_active" : base});
    // The target item exists only on the active node when the direction is defined by positions.
    // It is highlighted when part 1 is active.
    if (active && positions) items.push_back({target, std::string(active_part == 1 ? TARGET_ACTIVE : TARGET)});
}

// One item per instance of the force at the instance's place, its own offset turned with it.
void instance_items(std::vector<Icon_Item>& items, graph::Node* node, const Vec3d& offset) {
    Node_Instances instances;
    // Each instance's offset is turned by that instance's rotation and added to its position.
    collect_instances(node, &instances, nullptr, false);
    for (size_t i = 0; i < instances.positions.size(); ++i) {
        const Quat_d q = euler_degrees_to_quaternion(instances.rotations[i]);
        items.push_back({add(instances.positions[i], quaternion_rotate(q, offset)), {}});
    }
}

void vector_field_items(std::vector<Icon_Item>& items, graph::Node* node, bool active) {
    const auto* f = static_cast<const nodes::Node_Force_Vector_Field*>(node);
    const Quat_d own = euler_degrees_to_quaternion(f->transform.rotation);
    Node_Instances instances;
    collect_instances(node, &instances, nullptr, false);
    const bool slice = slice_shown(active, f->visual_enable, f->visual_mode);
    for (size_t i = 0; i < instances.positions.size(); ++i) {
        // The node's own rotation first, then the instance's, as its gizmo turns.
        const Quat_d r = quaternion_multiply(euler_degrees_to_quaternion(instances.rotations[i]), own);
        const Vec3d p = add(instances.positions[i], quaternion_rotate(r, f->transform.position));
        items.push_back({p, {}});
        // Each instance adds four items: its centre, then handles at minus half the size along x,
        // y and z, turned with the same rotation.
        const Vec3d half{f->size[0] / 2, f->size[1] / 2, f->size[2] / 2};
        for (const Vec3d& h : {Vec3d{-half[0], 0, 0}, Vec3d{0, -half[1], 0}, Vec3d{0, 0, -half[2]}})
            items.push_back({slice ? std::optional<Vec3d>(add(p, quaternion_rotate(r, h))) : std::nullopt, {}});
    }
}

// Item 0 at `t`, then the three handles of the domain's slice, relative to `origin`.
void slice_items(std::vector<Icon_Item>& items, const Vec3d& t, bool slice, const Vec3d& origin, const Vec3d& d) {
    items.push_back({t, {}});
    // Example: a domain of 2 x 4 x 6 puts the handles at origin + (-1, 0, 3), (0, -2, 3) and (0,
    // 0, 6).
    for (const Vec3d& h : {Vec3d{-d[0] / 2, 0, d[2] / 2}, Vec3d{0, -d[1] / 2, d[2] / 2}, Vec3d{0, 0, d[2]}})
        items.push_back({slice ? std::optional<Vec3d>(add(origin, h)) : std::nullopt, {}});
}

int64_t node_active_part(const graph::Node* node) {
    if (const auto* n = as<nodes::Node_Light_Directional>(node)) return n->active_part;
    if (const auto* n = as<nodes::Node_Light_Spot>(node)) return n->active_part;
    if (const auto* n = as<nodes::Node_Force_Noise>(node)) return n->active_part;
    if (const auto* n = as<nodes::Node_Force_Vector_Field>(node)) return n->active_part;
    if (const auto* n = as<nodes::Node_Simulation>(node)) return n->active_part;
    // Node types without parts always report part 0.
    return 0;
}

std::vector<Icon_Item> node_items(const Icon_Frame& f, graph::Node* node) {
    std::vector<Icon_Item> items;
    const bool active = node->id == f.active_id;
    const int64_t part = node_active_part(node);
    using namespace nodes;
    // The cast drops const because run_camera_update needs a mutable camera to refresh its
    // position.
    if (auto* n = const_cast<Node_Camera*>(as<Node_Camera>(node))) {
        run_camera_update(n);
        items.push_back({n->position, {}});
    } else if (const auto* n = as<Node_Light_Point>(node)) {
        items.push_back({n->light_position, active ? "light_point_viewport_active" : "light_point_viewport"});
    } else if (const auto* n = as<Node_Light_Ambient>(node)) {
        items.push_back({n->ambient_position, active ? "light_ambient_viewport_active" : "light_ambient_viewport"});
    } else if (const auto* n = as<Node_Light_Directional>(node)) {
        light_items(items, active, n->light_source_position, "light_dir_viewport",
                    n->light_dir_definition == Dir_Light_Definition_Type::Positions, n->light_target_position, part);
    } else if (const auto* n = as<Node_Light_Spot>(node)) {
        light_items(items, active, n->light_position, "light_spot_viewport",
                    n->light_dir_definition == Spot_Light_Definition_Type::Positions, n->light_target_position, part);
    } else if (const auto* n = as<Node_Emitter>(node)) {
        items.push_back({n->transform.position, {}});
    } else if (const auto* n = as<Node_Collider>(node)) {
        items.push_back({n->transform.position, {}});
    } else if (const auto* n = as<Node_Force_Vorticles>(node)) {
        items.push_back({n->transform.position, {}});
    } else if (const auto* n = as<Node_Force_Point>(node)) {
        instance_items(items, node, n->transform.position);
    } else if (const auto* n = as<Node_Force_Line>(node)) {
        instance_items(items, node, n->transform.position);
    } else if (const auto* n = as<Node_Force_Toroidal>(node)) {
        instance_items(items, node, n->transform.position);
    } else if (as<Node_Force_Vector_Field>(node) != nullptr) {
        vector_field_items(items, node, active);
    } else if (const auto* n = as<Node_Force_Noise>(node)) {
        // Noise handles are placed relative to the world origin; the Simulation's handles below
        // are placed relative to its own position.
        slice_items(items, n->transform.position, slice_shown(active, n->visual_enable, n->visual_mode), {}, f.domain);
    } else if (const auto* n = as<Node_Simulation>(node)) {
        slice_items(items, n->transform.position, slice_shown(active, n->visual_enable, n->visual_mode),
                    n->transform.position, f.domain);
    }
    return items;
}

std::string item_name(const Icon_Frame& f, const graph::Node* node, const Icon_Item& item, size_t index, bool handle) {
    // A handle is drawn with the highlighted target icon only when its index is the active part of
    // the active node.
    if (handle) return std::string(int64_t(index) == node_active_part(node) && node->id == f.active_id ? TARGET_ACTIVE : TARGET);
    if (!item.name.empty()) return item.name;
    // Items with no name of their own use their node type's icon from the registry.
    return tessel_graph_graph::type_icon_name(f.ui->node_registry, node->info->type);
}

void node_icons(tessel::Context* ctx, const Icon_Frame& f, graph::Node* node, double voxel_size, tessel::Rect view) {
    std::vector<Icon_Item> items = node_items(f, node);
    const graph::Type_Id type = node->info->type;
    const bool handles = has_slice_handles(type);
    // Without entity icons only the slice handles stay: item 0 goes where it is never drawn.
    if (!f.ui->settings->viewport.show_viewport_icons) {
        if (!handles) return;
        // With icons off, the handle nodes keep their handles and move item 0 onto the camera
        // itself. There icon_pixel sees ahead = -0.1·forward, a negative dot product, so item 0 is
        // never drawn.
        if (!items.empty()) items[0].position = f.camera->position;
    }
    // Every camera other than the default one is projected letterboxed.
    const bool letterboxed = f.camera != f.ui->project->default_camera;
    const int32_t size = ctx->style.size(tessel::Size_Id::Height);
    graph::Context* graph = f.ui->project->graph;
    // Ids are scoped by the node's address and then by the item's index, so items stay distinct
    // across nodes.
    tessel::push_id_ptr(ctx, node);
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].position) continue;
        const auto pixel = icon_pixel(voxel_size, *items[i].position, f.camera, letterboxed, view);
        if (!pixel) continue;
        const tessel::Rect rect{(*pixel)[0] - size / 2, (*pixel)[1] - size / 2, size, size};
        const bool handle = handles && i >= 1 && i <= 3;
        const bool selected =
            handle || (node->id == f.active_id && (items.size() == 1 || int64_t(i) == node_active_part(node)));
        tessel::push_id_int(ctx, int64_t(i));
        const uint64_t id = tessel::get_id(ctx, "##selector");
        tessel::pop_id(ctx);
        // Selected icons are disabled, so only unselected icons react to clicks.
        const uint64_t options = tessel::Hand_Cursor | (selected ? uint64_t(tessel::Disabled) : 0);
        if ((tessel::update_control(ctx, id, rect, uint32_t(options)) & tessel::Clicked) && !selected) {
            graph->active_node_id = node->id;
            // The z-index is raised only when the node is not already on top; the pre-increment
            // gives it a new, unique top value.
            if (node->z_index != graph->top_z_index) node->z_index = ++graph->top_z_index;
        }
        tessel::draw_icon(ctx, id, rect, item_name(f, node, items[i], i, handle), selected ? uint64_t(tessel::Disabled) : 0);
    }
    tessel::pop_id(ctx);
}

}  // namespace

std::optional<std::array<int32_t, 2>> icon_pixel(double voxel_size, const Vec3d& point, nodes::Node_Camera* camera,
                                                 bool letterboxed, tessel::Rect rect) {
    // The camera's position and forward vector are refreshed before they are read.
    run_camera_update(camera);
    Vec3d ahead{};
    // The point is measured from a spot 0.1 along forward. Example: with the camera at the origin
    // looking along +z, a point at z = 0.05 gives a negative dot product and is rejected. The
    // negated test also rejects a NaN dot product.
    for (size_t j = 0; j < 3; ++j) ahead[j] = point[j] - (camera->position[j] + 0.1 * camera->forward[j]);
    if (!(dot3(ahead, camera->forward) > 0)) return std::nullopt;
    // Outside this range the tangent of the half angle is zero, infinite or negative.
    const bool perspective = camera->projection == fumorant_simulator::Camera_Projection::Perspective;
    if (perspective && !(camera->field_of_view > 0 && camera->field_of_view < 180)) return std::nullopt;
    return pyramid_pixel(voxel_size, point, camera, letterboxed, rect);
}

void ui_viewport_primitive_icons(tessel::Context* ctx, Main_Ui* ui, nodes::Node_Camera* camera, tessel::Rect rect) {
    graph::Context* graph = ui->project->graph;
    // With no graph, no camera or no nodes, nothing is drawn.
    if (graph == nullptr || camera == nullptr || graph->nodes.empty()) return;
    const auto* simulation = graph::find_unique_node_of_type<nodes::Node_Simulation>(graph);
    // Without a Simulation node there is no voxel size to project with, so nothing is drawn.
    if (simulation == nullptr) return;
    Vec3d domain{};
    if (ui->simulator != nullptr) {
        const auto& s = ui->simulator->sim_ctx;
        // Example: 64 x 32 x 32 voxels of size 0.5 give a domain of 32 x 16 x 16. With no
        // simulator the domain stays zero and the slice handles collapse onto their origin.
        for (size_t j = 0; j < 3; ++j) domain[j] = double(s.num_voxels[j]) * s.voxel_size;
    }
    const Icon_Frame frame{ui, camera, graph->active_node_id, domain};
    // Icons are clipped to the viewport rect so that edge icons do not spill over the panel.
    tessel::push_clip_rect(ctx, rect, true, 0);
    for (graph::Node* node : graph->nodes)
        if (node != camera) node_icons(ctx, frame, node, simulation->voxel_size, rect);
    tessel::pop_clip_rect(ctx);
}

}  // namespace fumorant2
