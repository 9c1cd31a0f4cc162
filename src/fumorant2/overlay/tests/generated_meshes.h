#pragma once
// The meshes as start-up generates them, for the tests that read them entry by entry.

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "fumorant2/overlay/vertex_shapes.h"

namespace overlay {

inline void expect_xyz(const Vertex& v, const Vec3f& want, const std::string& what, float tolerance = 1e-5f) {
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(v[i], want[i], tolerance) << what << " [" << i << "]";
}

inline Vec3f xyz(const Vertex& v) { return {v[0], v[1], v[2]}; }

struct Generated : ::testing::Test {
    Context o;
    Line_Points lines = generate_gizmo_vertices(o);
    std::span<const Vertex> mesh(Gizmo_Mesh m) {
        const Mesh_Range r = o.mesh_ranges[size_t(m)];
        return std::span<const Vertex>(o.vertices).subspan(size_t(r.first), size_t(r.count));
    }
};

}  // namespace overlay
