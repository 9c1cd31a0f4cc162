/*
 * Checks that update_manip_scale gives both record lists the same screen_scale from the camera and
 * viewport. Also checks that set_manip_count keeps surviving records untouched and resets new ones
 * to defaults.
 */
#include <gtest/gtest.h>

#include "fumorant2/overlay/overlay_context.h"

namespace overlay {
namespace {

// Perspective at 60° on a 1600×1200 viewport gives 0.07 per unit of distance: 10 gives 0.7 and 20
// gives 1.4. Doubling ui_scale and halving size_factor cancel out. Orthographic width 100 gives
// 5.04 at any distance.
TEST(Manip_Scale, FollowsDistanceInPerspectiveAndTheWidthInOrthographic) {
    const struct {
        const char* what;
        bool orthographic;
        double distance, ui_scale, size_factor, expected;
    } cases[] = {
        {"10 units away", false, 10, 1, 1, 0.7},
        {"twice as far", false, 20, 1, 1, 1.4},
        {"UI scale and preference", false, 10, 2, 0.5, 0.7},
        {"orthographic, width 100", true, 10, 1, 1, 5.04},
        {"orthographic ignores distance", true, 1000, 1, 1, 5.04},
    };
    for (const auto& c : cases) {
        Context o;
        o.field_of_view = 60;
        o.orthographic = c.orthographic;
        o.orthographic_width = 100;
        o.size_factor = c.size_factor;
        o.camera_position = {0, 0, c.distance};
        set_manip_count(o.manips, 1);
        set_manip_count(o.specific_manips, 1);
        update_manip_scale(o, {0, 0, 1600, 1200}, c.ui_scale);
        EXPECT_NEAR(o.manips[0].screen_scale, c.expected, 1e-9) << c.what;
        EXPECT_NEAR(o.specific_manips[0].screen_scale, c.expected, 1e-9) << c.what;
    }
}

// Shrinking to 1 and growing back to 3 returns records 1 and 2 at their defaults, even though
// record 1 was a dragging Camera before the shrink.
TEST(Manip_Count, GrownRecordsStartZeroAndKeptOnesKeepTheirDrag) {
    Context o;
    set_manip_count(o.manips, 2);
    o.manips[0].dragging = true;
    o.manips[0].mouse_travel = {30, 4};
    o.manips[1].dragging = true;
    o.manips[1].kind = Manip_Kind::Camera;
    set_manip_count(o.manips, 1);
    set_manip_count(o.manips, 3);
    EXPECT_TRUE(o.manips[0].dragging);
    EXPECT_EQ(o.manips[0].mouse_travel, (std::array<double, 2>{30, 4}));
    for (size_t i : {1u, 2u}) {
        const Manip& m = o.manips[i];
        EXPECT_FALSE(m.dragging || m.hovered || m.center_hot || m.axis_hot[0]) << i;
        EXPECT_EQ(m.kind, Manip_Kind::Transform) << i;
        EXPECT_EQ(m.position, (Vec3{0, 0, 0})) << i;
    }
}

}  // namespace
}  // namespace overlay
