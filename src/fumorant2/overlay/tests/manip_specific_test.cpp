// Which node-specific handle lies under the mouse: the torus force's strength arrows and
// the preview boxes' slice handles, picked as the viewport picks them every frame.

#include "fumorant2/overlay/manip_specific.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fumorant2/overlay/tests/overlay_camera.h"

namespace overlay {
namespace {

// The same id goes in as the view and as the input's hot_id in hover below.
constexpr uint64_t VIEW = 5;
constexpr tessel::Rect VIEWPORT{0, 0, 800, 600};

// One Context with an 800×600 perspective camera. Tests add torus and preview records to
// specific_manips, then hover a world point by projecting it to the pixel the mouse would sit on.
struct Specific_Picking : ::testing::Test {
    Context o;

    Specific_Picking() {
        // From (6, 4, 5) at the origin, z up.
        const Vec3 eye{6, 4, 5};
        // r = f × z and up = r × f give an orthonormal frame with z up, the same handedness
        // look_at_origin builds with y up.
        const Vec3 f = normalise(eye * -1), r = normalise(cross(f, {0, 0, 1}));
        look_from(o, eye, f, r, cross(r, f), 800.0 / 600.0);
    }
    // values hold the twist, repel and push strengths, in the order hot() names them. The cases
    // find this torus's handles on a circle of radius 2 in the xy plane.
    Manip& torus(Vec3 values, Vec3 position = {}) {
        // The returned reference points into specific_manips and may dangle after the next
        // emplace_back, so callers set its fields before adding another record.
        Manip& m = o.specific_manips.emplace_back();
        m.kind = Manip_Kind::Torus_Force;
        m.position = position;
        m.matrix = uniform_scale(1);
        m.scale = {0.5, 2, 0.5};
        m.values = values;
        return m;
    }
    // Slice previews with size {2, 2, 2} and display_mode 1. The slice cases find handles one unit
    // from the centre on the axes.
    Manip& preview(Manip_Kind kind) {
        Manip& m = o.specific_manips.emplace_back();
        m.kind = kind;
        m.matrix = uniform_scale(1);
        m.size = {2, 2, 2};
        m.display_mode = 1;
        return m;
    }
    std::array<int32_t, 2> pixel(const Vec3& w) const {
        const Ndc p = project_pixels(o, w, 800, 600);
        // Flips y with 600 - p[1], because mouse rows count from the opposite edge to
        // project_pixels' y.
        return {int32_t(std::lround(p[0])), int32_t(std::lround(600 - p[1]))};
    }
    void hover(const Vec3& w) {
        get_manip_hoverinfo(o, VIEW, VIEWPORT, Manip_Input{.mouse = pixel(w), .hot_id = VIEW});
    }
    // The hovered handle as "twist 0", "repel 3", "push", or "" for none.
    std::string hot(size_t i) const {
        // Builds the label from the axis_hot flags. Twist and repel carry hot_index, push does
        // not, and several flags join with "+". It also requires hovered to be set exactly when a
        // flag is.
        const Manip& m = o.specific_manips[i];
        static const char* names[] = {"twist", "repel", "push"};
        std::string r;
        for (size_t k = 0; k < 3; ++k)
            if (m.axis_hot[k]) r += std::string(r.empty() ? "" : "+") + names[k] + (k < 2 ? " " + std::to_string(m.hot_index[k]) : "");
        EXPECT_EQ(m.hovered, !r.empty());
        return r;
    }
};

TEST_F(Specific_Picking, TorusHandlesByStrengthAndPlace) {
    // 2·140/1000 = 0.28, times the eye distance √57 ≈ 7.55, halved, gives s ≈ 1.06. Moving half of
    // that along z from (2, 0, 0) takes the mouse off repel and onto twist.
    const double s = 2.0 * 140 / 1000 * length(Vec3{6, 4, 5} - Vec3{2, 0, 0}) / 2.0;  // the screen scale near the ring
    const struct {
        const char* what;
        Vec3 values;
        Vec3 mouse;
        const char* hot;
    } cases[] = {
        {"no strengths, no handles", {0, 0, 0}, {2, 0, 0}, ""},
        {"push alone, at -90° for push 1", {0, 0, 1}, {0, -2, 0}, "push"},
        {"push alone has no handle on the quarters", {0, 0, 1}, {2, 0, 0}, ""},
        {"over the ring point repel wins", {1, 1, 0}, {2, 0, 0}, "repel 0"},
        {"half a scale off the ring point the twist wins", {1, 1, 0}, {2, 0, 0.5 * s}, "twist 0"},
        {"twist alone over its ring point", {1, 0, 0}, {0, 2, 0}, "twist 1"},
        {"repel and push tied at quarter 3: repel", {0, 1, 1}, {0, -2, 0}, "repel 3"},
        {"far from every handle", {1, 1, 1}, {0, 0, 0}, ""},
    };
    // Clearing first leaves one torus to pick. The table shows repel winning over twist and over
    // push where they share a point, and the push handle only at (0, -2, 0).
    for (const auto& c : cases) {
        o.specific_manips.clear();
        torus(c.values);
        hover(c.mouse);
        EXPECT_EQ(hot(0), c.hot) << c.what;
    }
}

// The second torus's push handle lands on the first torus's repel point. Both records get flagged,
// so one record's pick does not block another's.
TEST_F(Specific_Picking, TwoToriDecideApart) {
    torus({0, 1, 0});
    torus({0, 0, 1}, {2, 2, 0});  // its push handle at -90° lies on the first one's quarter 0
    hover({2, 0, 0});
    EXPECT_EQ(hot(0), "repel 0");
    EXPECT_EQ(hot(1), "push");
}

// A transform gizmo hovered at (-1, 0, 0) clears the torus's repel flag there. The grid's x slice
// handle at the same spot still lights, and the context stays hovered.
TEST_F(Specific_Picking, AHoveredTransformGizmoSuppressesTorusHandlesButNotSliceHandles) {
    Manip& move = o.manips.emplace_back();
    move.position = {-1, 0, 0};
    torus({0, 1, 0}, {-3, 0, 0});  // repel 0 at (-1, 0, 0)
    preview(Manip_Kind::Vector_Force_Grid);  // its x handle at (-1, 0, 0) too
    hover({-1, 0, 0});
    ASSERT_TRUE(o.transform_hovered);
    EXPECT_EQ(hot(0), "");
    EXPECT_TRUE(o.specific_manips[1].axis_hot[0]);
    EXPECT_TRUE(o.hovered);
}

// The vector grid lights at -x, -y and -z but not at +z, while the noise grid lights z at +z. The
// simulation grid at -z, display_mode 0 and the domain box light nothing.
TEST_F(Specific_Picking, SliceHandlesOnThreeFacesOnlyInTheSliceView) {
    const struct {
        Manip_Kind kind;
        int64_t display_mode;
        Vec3 mouse;
        std::array<bool, 3> hot;
    } cases[] = {
        {Manip_Kind::Vector_Force_Grid, 1, {-1, 0, 0}, {true, false, false}},
        {Manip_Kind::Vector_Force_Grid, 1, {0, -1, 0}, {false, true, false}},
        {Manip_Kind::Vector_Force_Grid, 1, {0, 0, -1}, {false, false, true}},
        {Manip_Kind::Vector_Force_Grid, 1, {0, 0, 1}, {false, false, false}},
        {Manip_Kind::Noise_Force_Grid, 1, {0, 0, 1}, {false, false, true}},
        {Manip_Kind::Simulation_Grid, 1, {0, 0, -1}, {false, false, false}},
        {Manip_Kind::Noise_Force_Grid, 0, {-1, 0, 0}, {false, false, false}},
        {Manip_Kind::Domain_Box, 1, {-1, 0, 0}, {false, false, false}},
    };
    for (const auto& c : cases) {
        o.specific_manips.clear();
        // Overrides the default display_mode 1 through the returned reference.
        preview(c.kind).display_mode = c.display_mode;
        hover(c.mouse);
        EXPECT_EQ(o.specific_manips[0].axis_hot, c.hot) << int(c.kind) << " at " << c.mouse[0] << "," << c.mouse[1] << "," << c.mouse[2];
    }
}

// While another record drags with its repel flag set, the grid's x handle under the mouse stays
// unflagged. The dragging record keeps its flag.
TEST_F(Specific_Picking, SliceHandlesFreezeWhileAnotherRecordDrags) {
    Manip& other = torus({0, 1, 0}, {5, 5, 0});
    other.dragging = true;
    other.axis_hot[1] = true;
    preview(Manip_Kind::Vector_Force_Grid);
    hover({-1, 0, 0});
    EXPECT_FALSE(o.specific_manips[1].axis_hot[0]);
    EXPECT_TRUE(o.specific_manips[0].axis_hot[1]) << "a drag keeps its own flags";
}

}  // namespace
}  // namespace overlay
