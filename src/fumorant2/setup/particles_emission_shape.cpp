/*
 * Fills the emission part of a GPU emitter record from the node behind the emitter's linked shape
 * pin. set_emission_shape first resets the type to Point. A primitive node then has its primitive
 * type mapped to an emission type and its sizes written into the record. An Import node gives a
 * polygon model index and a mask taken from the pin's position among its outputs. Any other node
 * type leaves the record a point emitter.
 */
#include "fumorant2/setup/particles_emission_shape.h"

#include <algorithm>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/import_model.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/setup/shading_values.h"

namespace fumorant2 {

namespace {

using fumorant_simulator::Particle_Emission_Type;
using fumorant_simulator::Primitive_Emit_Type;

std::array<float, 3> floats(double a, double b, double c) { return {float(a), float(b), float(c)}; }

// Halves each component before it is stored, e.g. a box size of (2, 4, 6) is written as (1, 2, 3).
std::array<float, 3> halved(const std::array<double, 3>& v) {
    return floats(v[0] * 0.5, v[1] * 0.5, v[2] * 0.5);
}

// Writes only the fields its own case needs; all other fields keep whatever out already held. A
// type value not listed in the switch writes nothing and falls back to Point.
Particle_Emission_Type primitive_emission(fumorant_simulator::Particles_Emitter_Data& out,
                                          const nodes::Node_Shape_Primitive& p) {
    switch (p.type) {
        case Primitive_Emit_Type::Sphere:
            out.part_emission_sphere_radius = float(p.sphere_radius);
            return Particle_Emission_Type::Sphere;
        case Primitive_Emit_Type::Box:
            out.part_emission_box_size = halved(p.box_size);
            return Particle_Emission_Type::Box;
        case Primitive_Emit_Type::Rounded_Box:
            out.part_emission_box_size = halved(p.rounded_box_size);
            // The bevel is halved along with the size, so a bevel of 0.2 becomes 0.1.
            out.part_emission_box_bevel = float(p.rounded_box_bevel * 0.5);
            return Particle_Emission_Type::Rounded_Box;
        // Several types pack three values into part_emission_box_size instead of named fields.
        // Capsule stores (radius, length, 0), rounded cylinder stores (radius, height, bevel), and
        // both cone types store (radius one, radius two, height).
        case Primitive_Emit_Type::Capsule:
            out.part_emission_box_size = floats(p.capsule_radius, p.capsule_length, 0);
            return Particle_Emission_Type::Capsule;
        case Primitive_Emit_Type::Torus:
            out.part_emission_torus_minor_radius = float(p.torus_inner_radius);
            out.part_emission_torus_major_radius = float(p.torus_outer_radius);
            return Particle_Emission_Type::Torus;
        case Primitive_Emit_Type::Cylinder:
            // Cylinder and tube heights are doubled, so a node height of 1.5 is written as 3.
            out.part_emission_cylinder_height = float(p.cylinder_height * 2);
            out.part_emission_cylinder_radius = float(p.cylinder_radius);
            return Particle_Emission_Type::Cylinder;
        case Primitive_Emit_Type::Rounded_Cylinder:
            out.part_emission_box_size =
                floats(p.rounded_cylinder_radius, p.rounded_cylinder_height, p.rounded_cylinder_bevel);
            return Particle_Emission_Type::Rounded_Cylinder;
        case Primitive_Emit_Type::Tube:
            out.part_emission_cylinder_height = float(p.tube_height * 2);
            out.part_emission_cylinder_radius = float(p.tube_radius);
            out.part_emission_tube_thickness = float(p.tube_thickness);
            return Particle_Emission_Type::Tube;
        case Primitive_Emit_Type::Cone:
            out.part_emission_box_size = floats(p.cone_radius_one, p.cone_radius_two, p.cone_height);
            return Particle_Emission_Type::Cone;
        case Primitive_Emit_Type::Rounded_Cone:
            out.part_emission_box_size =
                floats(p.rounded_cone_radius_one, p.rounded_cone_radius_two, p.rounded_cone_height);
            return Particle_Emission_Type::Rounded_Cone;
        case Primitive_Emit_Type::Ellipsoid:
            out.part_emission_ellipsoid_size = as_float(p.ellipsoid_radius);
            return Particle_Emission_Type::Ellipsoid;
        case Primitive_Emit_Type::Hemisphere:
            out.part_emission_sphere_radius = float(p.hemisphere_radius);
            return Particle_Emission_Type::Hemisphere;
        case Primitive_Emit_Type::Spiral:
            out.part_emission_spiral_radius = float(p.spiral_radius);
            out.part_emission_spiral_revolutions = float(p.spiral_revolutions);
            out.part_emission_spiral_height = float(p.spiral_height);
            out.part_emission_spiral_pinching = percent(p.spiral_pinching);
            return Particle_Emission_Type::Spiral;
    }
    return Particle_Emission_Type::Point;
}

}  // namespace

void set_emission_shape(fumorant_simulator::Particles_Emitter_Data& out, const graph::Pin* shape) {
    out.part_emission_type = Particle_Emission_Type::Point;
    if (!shape) return;
    const graph::Node* node = shape->parent;
    if (node->info->type == graph::type_id_of<nodes::Node_Shape_Primitive>) {
        out.part_emission_type = primitive_emission(out, *static_cast<const nodes::Node_Shape_Primitive*>(node));
    } else if (node->info->type == graph::type_id_of<nodes::Node_Import>) {
        const auto* asset = static_cast<const nodes::Node_Import*>(node)->asset;
        // A missing asset counts as model -1, so the type stays Point.
        const int64_t model = asset ? asset->model_index : -1;
        // Any negative model index is written as -1.
        out.part_polygons_model_index = model < 0 ? -1 : model;
        if (model >= 0) out.part_emission_type = Particle_Emission_Type::From_Polygons;
        const auto& outputs = node->outputs;
        // The mask is the pin's index among the node's outputs and is set even without a model. If
        // shape is not among the outputs, std::find yields the end, and the mask equals
        // outputs.size().
        out.part_polygons_emission_mask = std::find(outputs.begin(), outputs.end(), shape) - outputs.begin();
    }
}

}  // namespace fumorant2
