/*
 * Rebuilds the manipulated node's own gizmo records in `specific_manips` each frame.
 * generate_manip_specific picks the node, build_for_node dispatches on its exact type, and each
 * builder calls set_count for the number of records it needs and then fills them in place through
 * record(). record() reuses a record of the same kind, so its hover and drag state survive. Forces
 * and shapes get one record per place they are used: collect_instances walks the graph downstream,
 * and Placements turns each place into a position and a rotation matrix. Force-field previews span
 * the simulation domain and size the simulator's vector grid through fill_grid, and the domain
 * box, when shown, is appended last.
 */
#include "fumorant2/manip_util/generate_manip_specific.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/node_force_toroidal.h"
#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/nodes/node_force_vorticles.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/simulator/vector_grid_sizing.h"
#include "graph/pin.h"

namespace fumorant2 {

namespace {

namespace fs = fumorant_simulator;
using graph::type_id_of;
using overlay::Manip;
using overlay::Manip_Kind;
using overlay::operator+;
using overlay::operator*;
using Vec3 = overlay::Vec3;

// Degrees to radians (π/180), for the cone and field-of-view angles handed to the overlay.
constexpr double RADIANS_PER_DEGREE = 0.017453292519943295;
// Used by light_rotation to turn atan2 results into the degrees the Euler helpers take.
constexpr double DEGREES_PER_RADIAN = 180 / std::numbers::pi;
// How far an emission shape's gizmo stands off its surface.
constexpr double SHAPE_MARGIN = 0.05;

// Exact type-id match only: a node of any other type gives null, as does a null node.
template <typename T>
T* as(graph::Node* node) {
    return node != nullptr && node->info->type == type_id_of<T> ? static_cast<T*>(node) : nullptr;
}

Vec3 same(double v) { return {v, v, v}; }
// Hands the quaternion to the overlay in x, y, z, w order before it builds the matrix.
overlay::Mat4 rotation_matrix(const Quat_d& q) { return overlay::quaternion_matrix({q.x, q.y, q.z, q.w}); }

// Record `i` as a record of `kind`. One that held another kind starts afresh, so that no
// field of that kind (a line force's length under a torus, a drag) stays behind.
Manip& record(overlay::Context& o, size_t i, Manip_Kind kind) {
    Manip& m = o.specific_manips[i];
    // Only a change of kind clears the record; within the same kind, every field a builder does
    // not assign keeps its value from the earlier frame. The index is not checked, so set_count
    // must already have sized the array past i.
    if (m.kind != kind) {
        m = Manip{};
        m.kind = kind;
    }
    return m;
}

// Every builder calls this before record(), so the indices it then fills exist.
void set_count(overlay::Context& o, size_t count) { overlay::set_manip_count(o.specific_manips, count); }

// The simulation domain: its size, and its centre in the simulator's single precision.
struct Domain {
    Vec3 size{};
    Vec3 centre{};
};

// Without a simulation both vectors stay zero. Example: voxel_size 0.1, 64 voxels and a zero
// position of 1 on an axis give size 6.4 and centre (6.4 − 1 − 1) × 0.5 = 2.2 on that axis.
Domain domain_of(const fs::Simulation_Context* sim) {
    Domain d;
    if (sim == nullptr) return d;
    for (size_t i = 0; i < 3; ++i) {
        d.size[i] = double(sim->voxel_size) * double(sim->num_voxels[i]);
        const float z = sim->zero_position_in_units[i];
        d.centre[i] = double((float(d.size[i]) - z - z) * 0.5f);
    }
    return d;
}

// Every consumer place of the node, through any downstream path and any consumer type, with no
// filter.
Node_Instances instances_of(graph::Node* node) {
    Node_Instances list;
    collect_instances(node, &list, nullptr, false);
    return list;
}

// The places a node is used: instance i stands at `position(i)`, turned by `turn(i)`.
struct Placements {
    Vec3 p0{};
    Quat_d q0{};
    // Borrowed, so the Node_Instances must outlive the Placements, as the locals in build_force
    // and build_vector_field do.
    const Node_Instances& list;

    // p0 is the node's own position and q0 its own rotation; a node without a rotation leaves q0
    // at its default.
    Placements(const graph::Node* node, const Node_Instances& instances) : list(instances) {
        p0 = get_node_position(node, 0).value_or(Vec3{});
        if (const std::optional<Vec3d> r0 = get_node_rotation(node)) q0 = euler_degrees_to_quaternion(*r0);
    }
    size_t count() const { return list.positions.size(); }
    Quat_d qi(size_t i) const { return euler_degrees_to_quaternion(list.rotations[i]); }
    // The node's own position is turned by the instance rotation and then moved to the instance
    // position. Example: an instance at (0, 3, 0) turned 90° about z with p0 (1, 0, 0) gives (0,
    // 3, 0) + (0, 1, 0) = (0, 4, 0).
    Vec3 position(size_t i) const { return list.positions[i] + quaternion_rotate(qi(i), p0); }
    // The forces turn by the instance's rotation first, then by their own.
    overlay::Mat4 turn(size_t i) const { return rotation_matrix(quaternion_multiply(q0, qi(i))); }
};

// ------------------------------------------------------------------------------------------
// Lights and the camera

template <typename Light>
Quat_d light_rotation(const Light& light, const Vec3& source) {
    // The stored angles are used as they are unless `light_dir_definition_prev` is Positions, in
    // which case they are recomputed from the direction to the target. Example: a target one unit
    // along +x gives azimuth −0 − 90 = −90 and elevation 0.
    double azimuth = light.light_azimuth, elevation = light.light_elevation;
    if (light.light_dir_definition_prev == decltype(light.light_dir_definition_prev)::Positions) {
        const Vec3 d = overlay::operator-(light.light_target_position, source);
        azimuth = -std::atan2(d[1], d[0]) * DEGREES_PER_RADIAN - 90;
        elevation = -std::atan2(d[2], std::sqrt(d[0] * d[0] + d[1] * d[1])) * DEGREES_PER_RADIAN;
    }
    // The product tilts about x by elevation − 90 first, then turns about z by −azimuth.
    return quaternion_multiply(euler_degrees_to_quaternion({0, 0, -azimuth}),
                               euler_degrees_to_quaternion({elevation - 90, 0, 0}));
}

// The target dot of a light whose direction comes from its angles is the light itself.
template <typename Light>
Vec3 light_target(const Light& light, const Vec3& position) {
    return light.light_dir_definition == decltype(light.light_dir_definition)::Angles ? position
                                                                                      : light.light_target_position;
}

// A single record at index 0, with the bulb size on all three axes.
void build_point_light(overlay::Context& o, const nodes::Node_Light_Point& light) {
    set_count(o, 1);
    Manip& m = record(o, 0, Manip_Kind::Point_Light);
    m.position = light.light_position;
    m.size = same(light.light_bulb_size);
}

void build_ambient_light(overlay::Context& o, const nodes::Node_Light_Ambient& light) {
    set_count(o, 1);
    record(o, 0, Manip_Kind::Ambient_Light).position = light.ambient_position;
}

void build_dir_light(overlay::Context& o, const nodes::Node_Light_Directional& light) {
    set_count(o, 1);
    Manip& m = record(o, 0, Manip_Kind::Dir_Light);
    m.position = light.light_source_position;
    m.point_b = light_target(light, m.position);
    const Quat_d q = light_rotation(light, light.light_source_position);
    m.rotation = {q.x, q.y, q.z, q.w};
    m.part = 1;
}

void build_spot_light(overlay::Context& o, const nodes::Node_Light_Spot& light) {
    set_count(o, 1);
    Manip& m = record(o, 0, Manip_Kind::Spot_Light);
    m.position = light.light_position;
    m.point_c = light.light_target_position;  // the cone reaches the target in either definition
    // The overlay takes the cone angle in radians.
    m.values[0] = light.light_cone_angle * RADIANS_PER_DEGREE;
    m.point_b = light_target(light, m.position);
    const Quat_d q = light_rotation(light, light.light_position);
    m.rotation = {q.x, q.y, q.z, q.w};
    m.part = 1;
}

// The look-at point lies `distance` along `forward` from the position, and point_b and point_c
// both hold it. The rotation turns by pitch about x first, then by yaw about z; roll is not used
// here.
void build_camera(overlay::Context& o, const nodes::Node_Camera& camera) {
    set_count(o, 1);
    Manip& m = record(o, 0, Manip_Kind::Camera);
    m.position = camera.position;
    m.point_b = m.position + camera.forward * camera.distance;
    m.point_c = m.point_b;
    m.values[0] = camera.field_of_view * RADIANS_PER_DEGREE;
    const Quat_d q = quaternion_multiply(euler_degrees_to_quaternion({0, 0, camera.yaw}),
                                         euler_degrees_to_quaternion({camera.pitch, 0, 0}));
    m.rotation = {q.x, q.y, q.z, q.w};
}

// ------------------------------------------------------------------------------------------
// Forces

struct Radii {
    double inner = 0, outer = 0;
};

template <typename Force>
Radii falloff_radii(const Force& force) {
    // No falloff gives both radii 0. Otherwise the inner radius is the start and the outer one
    // lies `falloff_distance` further out: start 1 and distance 2 give 1 and 3.
    if (force.falloff_type == fs::Falloff_Type::None) return {};
    return {force.falloff_start, force.falloff_start + force.falloff_distance};
}

// The length of a line force's segment, 50 for an endless line; negative when it pulls.
double signed_line_length(const nodes::Node_Force_Line& force) {
    // The segment length has a floor of 0.01, so a segment of 0 or less still draws: length 0 with
    // a negative push gives −0.01.
    const double length = force.use_segment ? std::max(force.segment_length, 0.01) : 50;
    return force.push_strength >= 0 ? length : -length;
}

void fill_point_force(Manip& m, const nodes::Node_Force_Point& force, const Placements& at, size_t i) {
    m.position = at.position(i);
    const Radii r = falloff_radii(force);
    m.size = same(r.inner);
    m.scale = same(r.outer);
}

void fill_line_force(Manip& m, const nodes::Node_Force_Line& force, const Placements& at, size_t i) {
    m.position = at.position(i);
    m.matrix = at.turn(i);
    const Radii r = falloff_radii(force);
    m.size = same(r.inner);
    m.scale = same(r.outer);
    m.values[0] = force.twist_strength;
    m.max_magnitude = signed_line_length(force);
    // heatmap carries whether the line is endless.
    m.heatmap = !force.use_segment;
    const double s = force.push_strength >= 0 ? 1 : -1;
    // offset lies one unit from the position along matrix entries 8–10, on the opposite side when
    // push is negative.
    m.offset = m.position + Vec3{m.matrix[8], m.matrix[9], m.matrix[10]} * s;
}

void fill_torus_force(Manip& m, const nodes::Node_Force_Toroidal& force, const Placements& at, size_t i) {
    m.position = at.position(i);
    m.matrix = at.turn(i);
    const Radii r = falloff_radii(force);
    m.size = same(r.inner);
    // The torus's own radius goes on y, and the falloff's outer radius on x and z.
    m.scale = {r.outer, force.radius, r.outer};
    const auto clamped = [](double v) { return std::clamp(v, -2.0, 2.0); };
    // Each strength is clamped to [−2, 2] and twist is negated: push 5, repel −0.5 and twist 1
    // give 2, −0.5 and −1.
    m.values = {clamped(force.push_strength), clamped(force.repel_strength), clamped(-force.twist_strength)};
}

// ------------------------------------------------------------------------------------------
// Force-field previews

template <typename Node>
bool whole_grid(const Node& node) {
    return node.visual_mode == fs::Vector_Grid_Vis_Mode::_3D_Grid;
}

// The preview's settings from the node's visualisation parameters; `size` must be set.
// Sizes the simulator's grid to the record.
template <typename Node>
void fill_grid(Manip& m, const Node& node, fs::Simulation_Context* sim, double max_magnitude) {
    // Without a simulation the density is 0, and max_index and the texture fall back to −1 and 0.
    const float density = sim != nullptr ? sim->vector_grid_density : 0;
    // scale.x is the shader density for the mode (0 for the whole grid, 1 otherwise), and y and z
    // are the arrows' minimum and full size.
    m.scale = {double(fs::vector_grid_shader_density(density, whole_grid(node) ? 0 : 1)), node.visual_min_size,
               node.visual_size};
    m.display_mode = whole_grid(node) ? 0 : 1;
    m.arrow_type = node.visual_arrow_type != fs::Vector_Grid_Vis_Arrow_Type::Arrow ? 1 : 0;
    m.values = {node.visual_offset_x, node.visual_offset_y, node.visual_offset_z};
    m.angle = node.visual_arrow_thiccness;
    m.heatmap = node.visual_heatmap;
    // Axis and colour values above 2 are not copied, so the record keeps whatever it held before.
    if (int64_t(node.visual_axis) <= 2) m.axis = int64_t(node.visual_axis);
    if (int64_t(node.visual_arrow_color) <= 2) m.color_mode = int64_t(node.visual_arrow_color);
    // record() has already set the kind, so only vorticles and simulation previews take the
    // simulator's max index; every other kind gets −1.
    const bool reduced_here = m.kind == Manip_Kind::Vorticles_Grid || m.kind == Manip_Kind::Simulation_Grid;
    m.max_index = reduced_here && sim != nullptr ? sim->vector_grid_max_index : -1;
    m.grid_texture = sim != nullptr ? sim->vector_grid_render_handle : 0;
    m.max_magnitude = max_magnitude;
    // Runs last, once m.size and m.scale[0] are final, because the simulator's grid is sized from
    // them.
    if (sim != nullptr) fs::size_vector_grid(*sim, m.size, m.scale[0], whole_grid(node), int64_t(node.visual_axis));
}

// A preview over the whole simulation domain.
template <typename Node>
void fill_domain_grid(Manip& m, const Node& node, fs::Simulation_Context* sim, double max_magnitude) {
    // The preview is centred on the domain, sized to it and unscaled; without a simulation all of
    // these are zero.
    const Domain d = domain_of(sim);
    m.position = d.centre;
    m.size = d.size;
    m.matrix = overlay::uniform_scale(1);
    fill_grid(m, node, sim, max_magnitude);
}

// A force's records, one per instance, then its preview while it shows one.
template <typename Force, typename Fill>
void build_force(overlay::Context& o, fs::Simulation_Context* sim, Force& force, Manip_Kind kind, Manip_Kind grid,
                 double max_magnitude, Fill fill) {
    // Records 0 to n − 1 are the instances and record n is the preview: three instances with the
    // preview on make four records, with the grid at index 3. With no instance, only the preview
    // (if it is on) remains.
    const Node_Instances instances = instances_of(&force);
    const Placements at(&force, instances);
    const size_t n = at.count();
    set_count(o, n + (force.visual_enable ? 1 : 0));
    for (size_t i = 0; i < n; ++i) fill(record(o, i, kind), force, at, i);
    if (force.visual_enable) fill_domain_grid(record(o, n, grid), force, sim, max_magnitude);
}

// Unlike the other forces this node has no per-instance gizmo, only one preview per instance, and
// no record at all while the preview is off.
void build_vector_field(overlay::Context& o, fs::Simulation_Context* sim, nodes::Node_Force_Vector_Field& field) {
    if (!field.visual_enable) return set_count(o, 0);
    const Node_Instances instances = instances_of(&field);
    const Placements at(&field, instances);
    set_count(o, at.count());
    for (size_t i = 0; i < at.count(); ++i) {
        Manip& m = record(o, i, Manip_Kind::Vector_Force_Grid);
        m.position = at.position(i);
        m.matrix = at.turn(i);
        // The preview box is the field's size times its uniform scale.
        m.size = Vec3{field.size[0], field.size[1], field.size[2]} * field.scale;
        fill_grid(m, field, sim, field.max_magnitude);
    }
}

template <typename Node>
void build_domain_preview(overlay::Context& o, fs::Simulation_Context* sim, const Node& node, Manip_Kind kind,
                          double max_magnitude) {
    if (!node.visual_enable) return set_count(o, 0);
    set_count(o, 1);
    fill_domain_grid(record(o, 0, kind), node, sim, max_magnitude);
}

double strength_sum(double push, double twist, double repel) {
    // The sum of the absolute strengths times 1.5: push 1, twist −2 and repel 0 give 4.5.
    return (std::abs(push) + std::abs(twist) + std::abs(repel)) * 1.5;
}

// ------------------------------------------------------------------------------------------
// Emission shapes

void fill_shape_extents(Manip& m, const nodes::Node_Shape_Primitive& s) {
    using T = fs::Primitive_Emit_Type;
    constexpr double k = SHAPE_MARGIN;
    // Radius plus margin on x and y, and height plus margin on z.
    const auto round = [&](double radius, double height) { return Vec3{radius + k, radius + k, height + k}; };
    switch (s.type) {
        // Example: sphere radius 1 gives 1.05 on every axis; a box of (2, 4, 6) gives half-extents
        // plus margin, (1.05, 2.05, 3.05).
        case T::Sphere: m.size = same(s.sphere_radius + k); break;
        case T::Box: m.size = s.box_size * 0.5 + same(k); break;
        case T::Rounded_Box:
            m.size = s.rounded_box_size * 0.5 + same(k);
            m.scale = same(s.rounded_box_bevel);
            break;
        // The record's names run crosswise: `capsule_length` is the radius, `capsule_radius`
        // the length, so the gizmo is the radius across and half the length along z.
        case T::Capsule: m.size = round(s.capsule_length, s.capsule_radius * 0.5); break;
        case T::Torus:
            // The size is the full reach, inner plus outer, on every axis; scale.x carries the
            // outer radius and scale.y the slightly enlarged inner radius.
            m.size = same(s.torus_inner_radius + s.torus_outer_radius);
            m.scale[0] = s.torus_outer_radius;
            m.scale[1] = s.torus_inner_radius + 0.025;
            break;
        case T::Cylinder: m.size = round(s.cylinder_radius, s.cylinder_height); break;
        case T::Rounded_Cylinder:
            m.size = round(s.rounded_cylinder_radius, s.rounded_cylinder_height);
            m.scale = same(s.rounded_cylinder_bevel);
            break;
        case T::Tube:
            m.size = round(s.tube_radius, s.tube_height);
            m.scale = same(s.tube_thickness + k);
            break;
        case T::Cone:
            m.size = round(s.cone_radius_one, s.cone_height);
            m.scale = same(s.cone_radius_two + k);
            break;
        case T::Rounded_Cone:
            m.size = round(s.rounded_cone_radius_one, s.rounded_cone_height);
            m.scale = same(s.rounded_cone_radius_two + k);
            break;
        case T::Ellipsoid: m.size = s.ellipsoid_radius + same(k); break;
        case T::Hemisphere: m.size = same(s.hemisphere_radius + k); break;
        case T::Spiral:
            m.size = same(1);
            m.scale = same(s.spiral_pinching);
            // The spiral packs its parameters into offset: x is the radius plus margin, y the
            // revolutions and z the height plus margin, with size fixed at 1.
            m.offset = {s.spiral_radius + k, s.spiral_revolutions, s.spiral_height + k};
            break;
        // An unknown type returns before display_mode is set, so the record keeps its earlier
        // extents and mode.
        default: return;
    }
    // display_mode is the shape type's integer value.
    m.display_mode = int64_t(s.type);
}

// Every switched-on shape that feeds the emitter, each with the places it reaches the
// emitter by: a shape that reaches it by two paths has two.
void build_emitter_shapes(overlay::Context& o, nodes::Node_Particles_Emitter& emitter) {
    struct Shape_Places {
        const nodes::Node_Shape_Primitive* shape;
        Node_Instances places;
    };
    std::vector<Shape_Places> shapes;
    size_t total = 0;
    // A switched-off emitter, or one without inputs, gets no records.
    if (graph::node_enabled(emitter) && !emitter.inputs.empty())
        for (graph::Pin* pin : graph::linked_real_pins(emitter.inputs[0])) {
            auto* shape = as<nodes::Node_Shape_Primitive>(pin->parent);
            // Inputs that are not primitive shapes, or are switched off, are skipped.
            if (shape == nullptr || !shape->on) continue;
            Shape_Places& s = shapes.emplace_back(Shape_Places{shape, {}});
            // The walk is filtered to this emitter and steps only into particle emitters, so
            // places reached through other consumers are not counted.
            collect_instances(shape, &s.places, &emitter, true);
            total += s.places.positions.size();
        }
    // Sized by the places, not by the shapes, so that every record lies inside the array.
    set_count(o, total);
    // Each shape fills a run that starts at base: a first shape with two places takes 0 and 1, and
    // a second shape with one place takes 2.
    size_t base = 0;
    for (const Shape_Places& s : shapes) {
        setup_shape_manip(o, *s.shape, s.places, base);
        base += s.places.positions.size();
    }
}

// A shape shows its gizmo only while it feeds a switched-on particle emitter.
void build_shape(overlay::Context& o, nodes::Node_Shape_Primitive& shape) {
    const std::vector<graph::Pin*> fed = shape.outputs.empty() ? std::vector<graph::Pin*>{}
                                                               : graph::linked_real_pins(shape.outputs[0]);
    // Any switched-on particle emitter linked to the first output qualifies; a disabled shape
    // still shows nothing.
    const bool feeds_emitter = std::any_of(fed.begin(), fed.end(), [](graph::Pin* pin) {
        const auto* emitter = as<nodes::Node_Particles_Emitter>(pin->parent);
        return emitter != nullptr && emitter->on;
    });
    if (!feeds_emitter || !graph::node_enabled(shape)) return set_count(o, 0);
    Node_Instances places;
    // No filter here, so every place reached through particle emitters counts, whichever emitter
    // it is.
    collect_instances(&shape, &places, nullptr, true);
    set_count(o, places.positions.size());
    setup_shape_manip(o, shape, places, 0);
}

// The first exact type match wins; a type not listed clears the records.
void build_for_node(overlay::Context& o, fs::Simulation_Context* sim, graph::Node* node) {
    using namespace nodes;
    if (auto* n = as<Node_Light_Point>(node)) return build_point_light(o, *n);
    if (auto* n = as<Node_Light_Directional>(node)) return build_dir_light(o, *n);
    if (auto* n = as<Node_Light_Ambient>(node)) return build_ambient_light(o, *n);
    if (auto* n = as<Node_Light_Spot>(node)) return build_spot_light(o, *n);
    if (auto* n = as<Node_Camera>(node)) return build_camera(o, *n);
    // The point-force preview scales with repel alone: repel −2 gives 3.
    if (auto* n = as<Node_Force_Point>(node))
        return build_force(o, sim, *n, Manip_Kind::Point_Force, Manip_Kind::Point_Force_Grid,
                           std::abs(n->repel_strength) * 1.5, fill_point_force);
    if (auto* n = as<Node_Force_Line>(node))
        return build_force(o, sim, *n, Manip_Kind::Line_Force, Manip_Kind::Line_Force_Grid,
                           strength_sum(n->push_strength, n->twist_strength, n->repel_strength), fill_line_force);
    if (auto* n = as<Node_Force_Toroidal>(node))
        return build_force(o, sim, *n, Manip_Kind::Torus_Force, Manip_Kind::Torus_Force_Grid,
                           strength_sum(n->push_strength, n->twist_strength, n->repel_strength), fill_torus_force);
    if (auto* n = as<Node_Force_Vector_Field>(node)) return build_vector_field(o, sim, *n);
    if (auto* n = as<Node_Force_Noise>(node)) {
        // Takes the largest signed bias, not the largest magnitude: bias (−3, 0.5, 1) and
        // amplitude 2 give (1 + 2) × 1.5 = 4.5.
        const double bias = std::max({n->bias[0], n->bias[1], n->bias[2]});
        return build_domain_preview(o, sim, *n, Manip_Kind::Noise_Force_Grid, (std::abs(bias) + n->amplitude) * 1.5);
    }
    if (auto* n = as<Node_Force_Vorticles>(node))
        return build_domain_preview(o, sim, *n, Manip_Kind::Vorticles_Grid, 10);
    if (auto* n = as<Node_Simulation>(node)) return build_domain_preview(o, sim, *n, Manip_Kind::Simulation_Grid, 10);
    if (auto* n = as<Node_Particles_Emitter>(node)) return build_emitter_shapes(o, *n);
    if (auto* n = as<Node_Shape_Primitive>(node)) return build_shape(o, *n);
    set_count(o, 0);
}

}  // namespace

void setup_shape_manip(overlay::Context& o, const nodes::Node_Shape_Primitive& shape, const Node_Instances& instances,
                       size_t base) {
    const Placements at(&shape, instances);
    // Records that would fall past the end of the array are skipped; a base beyond the end leaves
    // no room at all.
    const size_t room = o.specific_manips.size() - std::min(base, o.specific_manips.size());
    for (size_t i = 0; i < std::min(at.count(), room); ++i) {
        Manip& m = record(o, base + i, Manip_Kind::Shape);
        m.position = at.position(i);
        // A shape turns by its own rotation first, then by the instance's: the forces' order reversed.
        m.matrix = rotation_matrix(quaternion_multiply(at.qi(i), at.q0));
        fill_shape_extents(m, shape);
    }
}

void generate_manip_specific(overlay::Context& o, fs::Simulation_Context* sim, graph::Context* graph,
                             bool show_bbox) {
    // Without a graph or a manipulated node the records are cleared, but the domain box can still
    // follow.
    graph::Node* node = graph != nullptr ? get_manipulated_node(graph) : nullptr;
    if (node == nullptr) set_count(o, 0);
    else build_for_node(o, sim, node);
    if (!show_bbox) return;
    const Domain d = domain_of(sim);
    // Appended after set_count, so within this call the box is the last record and never passes
    // through record(); emplace_back default-constructs a new record each time.
    Manip& box = o.specific_manips.emplace_back();
    box.kind = Manip_Kind::Domain_Box;
    box.position = d.centre;
    box.size = d.size;
}

}  // namespace fumorant2
