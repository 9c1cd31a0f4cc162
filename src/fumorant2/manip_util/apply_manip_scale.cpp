/*
 * Turns a scale drag into the size parameters of the manipulated node. For each dragging record,
 * apply_scale multiplies the gizmo's base size by the drag factors. It averages the result over
 * the active axes, and separately over the active ones of x and y. The Import and noise nodes take
 * the uniform mean. A shape primitive writes it according to its type: full sizes for boxes, the
 * x/y mean with the z size for cylinders and tubes, and ratio-keeping updates for the torus and
 * cones.
 */
#include "fumorant2/manip_util/apply_manip_scale.h"

#include <cmath>

#include "fumorant2/manip_util/node_cast.h"
#include "fumorant2/manip_util/node_transform.h"
#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_shape_primitive.h"

namespace fumorant2 {

namespace {

using fumorant_simulator::Primitive_Emit_Type;

// Filled per record by apply_scale and read by scale_primitive.
struct Scaled {
    Vec3d size{};  // the gizmo's base size times the drag's factors
    double mean = 0;     // over the active axes
    double mean_xy = 0;  // over the active ones of x and y
    bool xy = false;     // x or y active
};

// A radius and a height that keep their ratio: with no old height to divide by, only the
// height is written.
void scale_with_height(double& radius_one, double& radius_two, double& height, double new_height) {
    // For example, with height 2, radii 1 and 0.5, and a new height of 4, the radii become 2 and
    // 1. At height 0 the radii are kept.
    if (height != 0) {
        radius_one *= new_height / height;
        radius_two *= new_height / height;
    }
    height = new_height;
}

void scale_primitive(nodes::Node_Shape_Primitive* p, const Scaled& s) {
    switch (p->type) {
        // A sphere takes the mean over the active axes, whichever those are.
        case Primitive_Emit_Type::Sphere: p->sphere_radius = s.mean; break;
        case Primitive_Emit_Type::Box: p->box_size = s.size; break;
        case Primitive_Emit_Type::Rounded_Box: p->rounded_box_size = s.size; break;
        case Primitive_Emit_Type::Torus:
            // The inner radius keeps its ratio to the outer one. Inner 1, outer 4 and a mean of 8
            // give inner 2. An outer radius of 0 leaves the inner radius as it is.
            if (p->torus_outer_radius != 0) p->torus_inner_radius = p->torus_inner_radius / p->torus_outer_radius * s.mean;
            p->torus_outer_radius = s.mean;
            break;
        case Primitive_Emit_Type::Cylinder:
            // Nothing is written unless x or y is active. The height always takes the z size, even
            // when z is inactive.
            if (!s.xy) break;
            p->cylinder_radius = s.mean_xy;
            p->cylinder_height = s.size[2];
            break;
        case Primitive_Emit_Type::Rounded_Cylinder:
            if (!s.xy) break;
            p->rounded_cylinder_radius = s.mean_xy;
            p->rounded_cylinder_height = s.size[2];
            break;
        case Primitive_Emit_Type::Tube:
            if (!s.xy) break;
            p->tube_radius = s.mean_xy;
            p->tube_height = s.size[2];
            break;
        case Primitive_Emit_Type::Cone:
            // For cones, the mean becomes the new height and the radii follow it.
            scale_with_height(p->cone_radius_one, p->cone_radius_two, p->cone_height, s.mean);
            break;
        case Primitive_Emit_Type::Rounded_Cone:
            scale_with_height(p->rounded_cone_radius_one, p->rounded_cone_radius_two, p->rounded_cone_height, s.mean);
            break;
        case Primitive_Emit_Type::Hemisphere: p->hemisphere_radius = s.mean; break;
        case Primitive_Emit_Type::Spiral: p->spiral_radius = s.mean; break;
        default: break;  // a capsule and an ellipsoid have no size the gizmo shows
    }
}

}  // namespace

bool apply_scale(graph::Node* node, const std::vector<overlay::Manip>& manips) {
    using namespace nodes;
    bool written = false;
    for (const overlay::Manip& m : manips) {
        if (!m.dragging) continue;
        Scaled s;
        int active = 0, active_xy = 0;
        for (size_t k = 0; k < 3; ++k) {
            // The size is computed for all three axes, because box sizes use inactive axes as
            // well.
            s.size[k] = m.size[k] * m.scale[k];
            // The centre handle makes all three axes active. For example, size {2,2,2} and scale
            // {1.5,1,1} with only x hot give size {3,2,2}, mean 3 and mean_xy 3.
            if (!(m.axis_hot[k] || m.center_hot)) continue;
            ++active;
            s.mean += s.size[k];
            if (k < 2) {
                ++active_xy;
                s.mean_xy += s.size[k];
            }
        }
        // A record with no active axis is skipped, and so is one whose mean or z size is not
        // finite. Cylinders read the z size even when z is inactive.
        if (active == 0 || !std::isfinite(s.mean) || !std::isfinite(s.size[2])) continue;
        s.mean /= active;
        s.xy = active_xy > 0;
        if (s.xy) s.mean_xy /= active_xy;
        if (auto* n = as<Node_Import>(node)) n->curr_xform.scale = s.mean;
        else if (auto* n = as<Node_Force_Noise>(node)) n->scale = s.mean;
        else if (auto* n = as<Node_Shape_Primitive>(node)) scale_primitive(n, s);
        else continue;
        written = true;
    }
    return written;
}

}  // namespace fumorant2
