// The gizmo drawing in one overlay pass of the renderer, read back from its target: the
// centre dot of each gizmo that is not held, nothing while the gizmos are hidden.

#include "fumorant2/overlay/overlay_render.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fumorant2/renderer/tests/renderer_fixture.h"

namespace overlay {
namespace {

using Overlay_Render = renderer::Renderer_Gl_Test;

TEST(Overlay_Meshes, ThePlaneTemplateIsTheFirstMesh) {
    Context o;
    const auto plane = generate_plane_vertices();
    place_vertex_data(o, plane.data(), plane.size(), Gizmo_Mesh::Plane);
    EXPECT_EQ(o.mesh_ranges[size_t(Gizmo_Mesh::Plane)].first, 0);
    EXPECT_EQ(o.mesh_ranges[size_t(Gizmo_Mesh::Plane)].count, 6);
    for (const auto& v : o.vertices) {
        EXPECT_EQ(std::abs(v[0]), 1.0f);
        EXPECT_EQ(std::abs(v[1]), 1.0f);
        EXPECT_EQ(v[2], -1.0f);
        EXPECT_EQ(v[3], 1.0f);
    }
}

TEST_F(Overlay_Render, EachGizmoNotHeldShowsItsDot) {
    auto state = renderer::renderer_state_create(64, 64);
    Context o;
    init(o, {64, 64});
    for (size_t i = 0; i < 16; i += 5) o.view_projection[i] = 1;  // the origin at the centre
    set_manip_count(o.manips, 1);
    const renderer::Overlay_Drawing table = drawing(o);
    const auto centre_and_corner = [&] {
        renderer::render_overlay(*state, &table, {0, 0, 64, 64}, 0);
        const std::vector<renderer::Rgba8> pixels = renderer::read_rgba8(*state->overlay_texture);
        return std::array{pixels[32 * 64 + 32], pixels[4 * 64 + 4]};
    };
    const auto [centre, corner] = centre_and_corner();
    EXPECT_GT(centre[3], 250);
    EXPECT_GT(centre[0], 250) << "white";
    EXPECT_EQ(corner[3], 0) << "35 pixels across, not the whole pass";

    o.manips[0].dragging = o.manips[0].center_hot = true;
    EXPECT_EQ(centre_and_corner()[0][3], 0) << "held: no dot";
    o.manips[0].dragging = false;
    o.mode = Manip_Mode::Hidden;
    EXPECT_EQ(centre_and_corner()[0][3], 0) << "hidden";
    fini(o);
    renderer::renderer_state_destroy(std::move(state));
    EXPECT_EQ(o.vao, 0u);
}

}  // namespace
}  // namespace overlay
