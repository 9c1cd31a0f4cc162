/*
 * Checks the viewport projection helpers against a camera at the origin with a 90 degree field of
 * view and a 100 by 100 display. The tests cover where world points land in a viewport rectangle,
 * when a view pyramid can be built and what its five points are, and which points get no pixel.
 * Each table of cases runs in a loop, with the case's label or value streamed into any failure
 * message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fumorant2/ui/camera_frame_overlay.h"
#include "fumorant2/ui/tests/camera_navigation_fixture.h"
#include "fumorant2/ui/viewport_projection.h"

namespace fumorant2 {
namespace {

using Projection = fumorant_simulator::Camera_Projection;

// The camera sits at the origin looking along +Y, right +X, up +Z.
struct Viewport_Projection : Camera_Navigation_Fixture {
    void SetUp() override {
        Camera_Navigation_Fixture::SetUp();
        cam->exposed.position = {0, 0, 0};
        cam->exposed.field_of_view = 90;
        cam->display_resolution = {100, 100};
    }
};

// At 90 degrees, a point as far to the side as it is ahead reaches the frame's edge, so {10, 10,
// 0} lands at x 200 in the 200 by 100 rectangle. The rectangle is half as tall as it is wide, so
// {0, 10, 5} already reaches the top. Letterboxed, the square display becomes a picture 100 wide
// spanning x 50 to 150, so the left edge is at 50. With an orthographic width of 2, x 0.5 is a
// quarter of the rectangle right of centre, at 150.
TEST_F(Viewport_Projection, PointsLandOnTheFrameOfTheCamera) {
    struct Case {
        const char* what;
        Projection projection;
        bool letterboxed;
        Vec3 point;
        std::array<double, 2> pixel;
    };
    const Case cases[] = {
        {"centre", Projection::Perspective, false, {0, 10, 0}, {100, 50}},
        {"right edge", Projection::Perspective, false, {10, 10, 0}, {200, 50}},
        {"top edge", Projection::Perspective, false, {0, 10, 5}, {100, 0}},
        {"left edge of a letterboxed frame", Projection::Perspective, true, {-10, 10, 0}, {50, 50}},
        {"orthographic", Projection::Orthographic, false, {0.5, 3, 0}, {150, 50}},
    };
    for (const Case& c : cases) {
        cam->exposed.projection = c.projection;
        cam->exposed.orthographic_width = 2;
        const auto p = project_to_viewport(0.5, c.point, cam, c.letterboxed, {0, 0, 200, 100});
        EXPECT_NEAR(p[0], c.pixel[0], 1e-9) << c.what;
        EXPECT_NEAR(p[1], c.pixel[1], 1e-9) << c.what;
    }
}

TEST_F(Viewport_Projection, ThePyramidNeedsAFieldOfViewStrictlyInsideHalfATurn) {
    for (double fov : {0.0, -10.0, 180.0, 270.0, std::numeric_limits<double>::quiet_NaN()}) {
        cam->field_of_view = fov;
        EXPECT_FALSE(camera_view_pyramid(*cam).has_value()) << fov;
    }
    cam->display_resolution = {200, 100};
    cam->exposed.position = {1, 2, 3};
    run_camera_update(cam);
    cam->field_of_view = 90;  // tan(45 degrees) = 1: K = 4, S = 8
    const auto pyramid = camera_view_pyramid(*cam);
    ASSERT_TRUE(pyramid.has_value());
    // The apex is the camera position. The four corners lie 4 ahead at y 6, 16 either side of x 1
    // and 8 either side of z 3, so the spread of the corners carries the 2:1 aspect of the 200 by
    // 100 display.
    const std::array<Vec3, 5> expected = {{{1, 2, 3}, {-15, 6, -5}, {17, 6, -5}, {17, 6, 11}, {-15, 6, 11}}};
    for (size_t i = 0; i < 5; ++i) expect_near3((*pyramid)[i], expected[i], 1e-9);
}

TEST_F(Viewport_Projection, PyramidPointsThatCannotBeDrawnHaveNoPixel) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        Vec3 point;
        bool drawn;
    } cases[] = {
        {"ahead", {0, 10, 0}, true},
        {"beside, far off the screen", {1e6, 10, 0}, true},
        {"behind", {0, -10, 0}, false},
        {"level with the camera", {10, 0, 0}, false},
        {"just ahead, projected beyond any pixel", {1, 1e-12, 0}, false},
        {"not a number", {nan, 10, 0}, false},
    };
    for (const auto& c : cases) {
        // Being far off screen does not remove the pixel: a point 1e6 to the side at depth 10
        // keeps one, while a point at depth 1e-12 loses it.
        const auto p = pyramid_pixel(0.5, c.point, cam, false, {0, 0, 200, 100});
        EXPECT_EQ(p.has_value(), c.drawn) << c.what;
    }
}

}  // namespace
}  // namespace fumorant2
