/*
 * Runs the manipulator frame for one viewport. It refreshes the viewing camera, and the
 * manipulated camera or light, so their positions are current before any gizmo is built from them.
 * build_manips then fills the transform records from the node, and generate_manip_specific adds
 * the records for particular node types. update_overlay_view sets the overlay's matrices from the
 * camera, and hover information is gathered from the input. Last, apply_manip_change writes back
 * whatever the drag changed. A record under drag is never reset by a rebuild, though an instance
 * record's position still follows the node.
 */
#include "fumorant2/manip_util/generate_manip.h"

#include <cmath>

#include "fumorant2/manip_util/apply_manip_change.h"
#include "fumorant2/manip_util/generate_manip_specific.h"
#include "fumorant2/manip_util/node_transform.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/node_force_toroidal.h"
#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/nodes/node_force_vorticles.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/node_shape_burst.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/nodes/node_shape_transform.h"
#include "fumorant2/nodes/node_simulation.h"
#include "graph/walks.h"

namespace fumorant2 {

namespace {

using graph::type_id_of;
using overlay::operator+;
using overlay::Manip;
using overlay::Manip_Kind;
using overlay::Manip_Mode;

// The factors are π/180 and 180/π.
constexpr double RADIANS_PER_DEGREE = 0.017453292519943295;
constexpr double DEGREES_PER_RADIAN = 57.29577951308232;

// Stored in x, y, z, w order, which apply_manip_change's quat_d reads back.
overlay::Quat quat(const Quat_d& q) { return {q.x, q.y, q.z, q.w}; }

// Does nothing for a null node, a node without info, or a type without an update function.
void run_update(graph::Node* node) {
    if (node != nullptr && node->info != nullptr && node->info->vtable.update != nullptr) node->info->vtable.update(node);
}

// The idle state of a transform record; a record under drag keeps its own.
void reset_drag_state(Manip& m, const Quat_d& rotation) {
    // A new drag starts from the current position, with no offset, unit scale and the rotation
    // shown.
    m.start_position = m.position;
    m.offset = {};
    m.rotation = quat(rotation);
    m.drag_rotation = m.rotation;
    m.values[0] = 0;
    m.scale = {1, 1, 1};
}

// Builds one record per instance. The record count is reset to match the instances each frame.
void build_instances(overlay::Context& o, graph::Node* node) {
    const Vec3d p0 = get_node_position(node, 0).value_or(Vec3d{});
    const std::optional<Vec3d> r0 = get_node_rotation(node);
    const Quat_d q0 = r0 ? euler_degrees_to_quaternion(*r0) : Quat_d{};
    Node_Instances instances;
    collect_instances(node, &instances, nullptr, false);
    overlay::set_manip_count(o.manips, instances.positions.size());
    for (size_t i = 0; i < instances.positions.size(); ++i) {
        Manip& m = o.manips[i];
        const Quat_d qi = euler_degrees_to_quaternion(instances.rotations[i]);
        // The position updates even while dragging. For example, an instance at (10,0,0) with no
        // rotation and a node position 0 of (1,2,3) gives (11,2,3).
        m.position = instances.positions[i] + quaternion_rotate(qi, p0);
        if (m.dragging) continue;
        // The rotation qi·q0 is what apply_rotate inverts per instance.
        reset_drag_state(m, quaternion_multiply(qi, q0));
        m.size = get_manip_size(node);
        m.kind = Manip_Kind::Transform;
    }
}

void build_own_transform(overlay::Context& o, graph::Node* node) {
    overlay::set_manip_count(o.manips, 1);
    Manip& m = o.manips[0];
    // While a drag is under way, nothing, not even the position, is rebuilt.
    if (m.dragging) return;
    m.position = get_node_position(node, 0).value_or(Vec3d{});
    reset_drag_state(m, euler_degrees_to_quaternion(get_node_rotation(node).value_or(Vec3d{})));
    m.kind = Manip_Kind::Transform;
    m.size = get_manip_size(node);
}

template <typename Light>
void build_light(overlay::Context& o, Light* light, Manip_Kind kind) {
    overlay::set_manip_count(o.manips, 1);
    Manip& m = o.manips[0];
    // The stored part is reused only when the record already belongs to this kind of light.
    // Otherwise the gizmo starts on the source.
    m.part = m.kind == kind ? light->active_part : 0;
    const Vec3d p = get_node_position(light, 0).value_or(Vec3d{});
    const Vec3d t = get_node_position(light, 1).value_or(Vec3d{});
    // While axis 0 is dragged, the angle and everything else are left to the drag.
    if (!(m.dragging && m.axis_hot[0])) {
        // The azimuth is negated into radians, so an azimuth of 90 gives -π/2.
        m.angle = -light->light_azimuth * RADIANS_PER_DEGREE;
        if (!m.dragging) {
            m.position = m.part == 0 ? p : t;
            reset_drag_state(m, euler_degrees_to_quaternion({light->light_azimuth, light->light_elevation, 0}));
            m.kind = kind;
            m.point_a = p;
            m.point_b = t;
        }
    }
    // The target has no rotate gizmo, so in Rotate mode the record is removed, after it was filled
    // above.
    if (m.part == 1 && o.mode == Manip_Mode::Rotate) overlay::set_manip_count(o.manips, 0);
}

void build_camera(overlay::Context& o, nodes::Node_Camera* camera, const nodes::Node_Camera* viewing) {
    // The camera being looked through gets no gizmo.
    if (viewing != nullptr && camera->id == viewing->id) {
        overlay::set_manip_count(o.manips, 0);
        return;
    }
    overlay::set_manip_count(o.manips, 1);
    Manip& m = o.manips[0];
    if (m.dragging && m.axis_hot[0]) return;
    const nodes::Camera_Exposed& e = camera->exposed;
    // The yaw is not negated here, unlike a light's azimuth.
    m.angle = e.yaw * RADIANS_PER_DEGREE;
    if (m.dragging) return;
    m.position = e.position;
    // Both dots on the camera itself: it has no target of its own to grab.
    m.point_a = m.point_b = e.position;
    m.part = 0;
    // The Euler angles are passed as pitch, roll, yaw.
    reset_drag_state(m, euler_degrees_to_quaternion({e.pitch, e.roll, e.yaw}));
    m.kind = Manip_Kind::Camera;
    m.size = {1, 1, 1};
}

// True for twelve types whose gizmos come from collect_instances. This check runs first in
// build_manips.
bool is_instanced(graph::Type_Id type) {
    using namespace nodes;
    for (graph::Type_Id t : {type_id_of<Node_Light_Point>, type_id_of<Node_Light_Ambient>, type_id_of<Node_Force_Point>,
                             type_id_of<Node_Force_Line>, type_id_of<Node_Force_Toroidal>,
                             type_id_of<Node_Force_Vector_Field>, type_id_of<Node_Force_Noise>,
                             type_id_of<Node_Force_Vorticles>, type_id_of<Node_Shape_Primitive>,
                             type_id_of<Node_Shape_Burst>, type_id_of<Node_Shape_Transform>,
                             type_id_of<Node_Simulation>})
        if (type == t) return true;
    return false;
}

// Row by row into column by column.
overlay::Mat4 columns(const std::array<std::array<double, 4>, 4>& rows) {
    overlay::Mat4 m{};
    for (size_t r = 0; r < 4; ++r)
        for (size_t c = 0; c < 4; ++c) m[4 * c + r] = rows[r][c];
    return m;
}

}  // namespace

// The records are cleared when there is no node or when node_has_manip rejects the mode.
void build_manips(overlay::Context& o, graph::Node* node, const nodes::Node_Camera* viewing_camera) {
    if (node == nullptr || !node_has_manip(node->info->type, int64_t(o.mode))) {
        overlay::set_manip_count(o.manips, 0);
        return;
    }
    using namespace nodes;
    const graph::Type_Id type = node->info->type;
    if (is_instanced(type)) build_instances(o, node);
    else if (type == type_id_of<Node_Light_Spot>) build_light(o, static_cast<Node_Light_Spot*>(node), Manip_Kind::Spot_Light);
    else if (type == type_id_of<Node_Light_Directional>)
        build_light(o, static_cast<Node_Light_Directional*>(node), Manip_Kind::Dir_Light);
    else if (type == type_id_of<Node_Camera>) build_camera(o, static_cast<Node_Camera*>(node), viewing_camera);
    else build_own_transform(o, node);
}

// Returns the factor that widens the field of view when the camera image is narrower than the
// viewport. With a 1920×1080 camera in a 1600×600 viewport, shown = trunc(1.778·600) = 1066 and
// fit = 1600/1066 ≈ 1.50. When the camera is wider, the result is 1.
double view_fit(const nodes::Node_Camera& camera, bool built_in_camera, double width, double height) {
    if (built_in_camera) return 1;
    const auto w = float(int64_t(camera.display_resolution.width)), h = float(int64_t(camera.display_resolution.height));
    const float camera_aspect = w / h, viewport_aspect = float(width) / float(height);
    const double shown = camera_aspect > viewport_aspect ? width : std::trunc(double(camera_aspect) * height);
    // Falls back to 1 when shown is zero or not finite.
    return shown > 0 && std::isfinite(shown) ? width / shown : 1;
}

void update_overlay_view(overlay::Context& o, const nodes::Node_Camera& camera, bool built_in_camera,
                         tessel::Rect rect, const fumorant_simulator::Simulation_Context* simulation,
                         double manip_scale) {
    const double width = rect.w, height = rect.h;
    const double fit = view_fit(camera, built_in_camera, width, height);
    const double voxel_size = simulation != nullptr ? double(simulation->voxel_size) : 0;
    o.aspect = width / height;
    // For example, a field of view of 60 with a fit of 1.5 gives t = 0.577·1.5 = 0.866, so the
    // stored field of view is 2·atan(0.866) ≈ 81.8 degrees.
    const double t = std::tan(camera.field_of_view * RADIANS_PER_DEGREE / 2) * fit;
    o.field_of_view = 2 * std::atan(t) * DEGREES_PER_RADIAN;
    // The camera's angle is taken as horizontal, and the vertical tangent is the horizontal one
    // divided by the aspect.
    const double tv = t / o.aspect;
    using overlay::dot;
    const Vec3d &r = camera.right, &u = camera.up, &f = camera.forward, &p = camera.position;
    // The rows are right, up and minus forward, with minus the camera position along each. The
    // view looks down negative z along forward.
    const overlay::Mat4 view = columns({{{r[0], r[1], r[2], -dot(r, p)},
                                         {u[0], u[1], u[2], -dot(u, p)},
                                         {-f[0], -f[1], -f[2], dot(f, p)},
                                         {0, 0, 0, 1}}});
    o.orthographic = camera.projection == fumorant_simulator::Camera_Projection::Orthographic;
    overlay::Mat4 projection{};
    if (o.orthographic) {
        // x is the visible width in world units. The depth is only slightly scaled.
        const double x = voxel_size * camera.orthographic_width * fit;
        projection = columns({{{1 / x, 0, 0, 0}, {0, o.aspect / x, 0, 0}, {0, 0, -0.001, 0}, {0, 0, 0, 1}}});
        o.ortho_extent = {fit * voxel_size, voxel_size / o.aspect * fit};
    } else {
        projection = columns({{{1 / (o.aspect * tv), 0, 0, 0},
                               {0, 1 / tv, 0, 0},
                               {0, 0, -1.0000200002000021, -0.2000020000200002},
                               {0, 0, -1, 0}}});
        o.ortho_extent = {1, 1};
    }
    // Applies the view first, then the projection.
    o.view_projection = overlay::multiply(projection, view);
    o.camera_position = p;
    o.camera_forward = f;
    o.camera_right = r;
    o.camera_up = u;
    o.camera_moving = camera.moved_by_input;
    o.orthographic_width = camera.orthographic_width;
    // A manip_scale of 100 gives a size factor of 1.
    o.size_factor = manip_scale * 0.01;
    o.voxel_size = voxel_size;
    // Without a simulation, the ground offset and grid buffer keep whatever they held before.
    if (simulation != nullptr) {
        const auto& z = simulation->zero_position_in_units;
        o.ground_offset = {-z[0], -z[1], -z[2]};
        o.vector_grid_ssbo = simulation->ssbo_vector_grid;
    }
}

void generate_manip(overlay::Context& o, fumorant_simulator::Simulation_Context* simulation,
                    graph::Context* graph, const Manip_Viewport& viewport, const overlay::Manip_Input& input) {
    o.mode = Manip_Mode(viewport.mode);
    // The camera is updated before its vectors are read by update_overlay_view.
    run_update(viewport.camera);
    // Without a graph, the node is null, so the records are cleared and nothing is applied.
    graph::Node* node = graph != nullptr ? get_manipulated_node(graph) : nullptr;
    using namespace nodes;
    if (node != nullptr && (node->info->type == type_id_of<Node_Camera> || node->info->type == type_id_of<Node_Light_Spot> ||
                            node->info->type == type_id_of<Node_Light_Directional>))
        run_update(node);
    build_manips(o, node, viewport.camera);
    generate_manip_specific(o, simulation, graph, viewport.show_bbox);
    if (viewport.camera != nullptr)
        update_overlay_view(o, *viewport.camera, viewport.built_in_camera, viewport.rect, simulation, viewport.manip_scale);
    overlay::get_manip_hoverinfo(o, viewport.id, viewport.rect, input);
    // Runs after the hover information, so this frame's input is written back. apply_manip_change
    // updates the node again if it changed.
    if (graph != nullptr) apply_manip_change(o, graph);
}

}  // namespace fumorant2
