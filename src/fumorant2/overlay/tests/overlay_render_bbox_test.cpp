// The simulation domain's box as the node-specific pass draws it, read back from one pass
// on a small target: where the bracket arms end for boxes larger and smaller than their
// two arms, and the brackets' wider, hard-edged, longer stripes against the faint lines.

#include "fumorant2/overlay/overlay_render_bbox.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fumorant2/overlay/gizmo_placement.h"
#include "fumorant2/overlay/overlay_render.h"
#include "fumorant2/overlay/tests/overlay_camera.h"
#include "fumorant2/overlay/tests/specific_pass_fixture.h"

namespace overlay {
namespace {


constexpr double FRONT = 20;  // the box is 40 deep: its front face is far from its back face on the screen
constexpr double FAINT_ALPHA = 25 / 255.0;
const std::array<double, 3> PINK = {226 / 255.0, 113 / 255.0, 194 / 255.0};

struct Bbox_Gizmo : Specific_Pass_Test {
    void SetUp() override {
        Specific_Pass_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        o.mode = Manip_Mode::Hidden;
        // The front face 7 units away: about 16 pixels to the world unit.
        look_at_origin(o, {0, 0, FRONT + 7}, 1);
        box().kind = Manip_Kind::Domain_Box;
    }
    Manip& box() { return o.specific_manips[0]; }
    // Where a world point lands in the pass, in pixels: pixel (i, j) spans i to i + 1.
    std::array<double, 2> screen(const Vec3& p) const {
        const auto c = transform_point(jittered_view_projection(o.view_projection, 0, SIZE, SIZE), p);
        return {(c[0] / c[3] + 1) / 2 * SIZE, (c[1] / c[3] + 1) / 2 * SIZE};
    }
    // Pixels per world unit along the front face, which faces the camera squarely.
    double pixels_per_unit() const { return screen({1, 0, FRONT})[0] - screen({0, 0, FRONT})[0]; }
};

TEST_F(Bbox_Gizmo, EveryArmEndsOneWorldUnitFromItsCorner) {
    const struct {
        double size;
        const char* what;
    } cases[] = {
        {6, "a large box: faint lines between the brackets"},
        {4, "the mesh's own proportions"},
        {2, "the arms meet at the edge's centre"},
        {0.5, "the arms cross and reach past the far corner"},
    };
    for (const auto& c : cases) {
        box().size = {c.size, c.size, 2 * FRONT};
        box().position = {0, 0, 0};
        draw();
        // Along the front face's bottom edge, pixel by pixel, against the world x of each
        // pixel's centre: opaque within an arm (its ends half a pixel longer), faint on
        // the rest of the edge, clear beyond.
        const double h = c.size / 2, ppu = pixels_per_unit(), half_pixel = 0.5 / ppu;
        const auto [left, row_y] = screen({-h, -h, FRONT});
        const int32_t row = int32_t(std::floor(row_y));
        const std::array<std::array<double, 2>, 2> arms = {{{-h - half_pixel, -h + 1 + half_pixel}, {h - 1 - half_pixel, h + half_pixel}}};
        const std::array<double, 5> edges = {arms[0][0], arms[0][1], arms[1][0], arms[1][1], h};
        int opaque = 0, faint = 0, clear = 0;
        for (int32_t i = 0; i < SIZE; ++i) {
            const double x = -h + (i + 0.5 - left) / ppu;
            bool near_edge = std::abs(std::abs(x) - h) < 3 / ppu;  // the crossing lines at the corners
            for (const double e : edges) near_edge = near_edge || std::abs(x - e) < 1 / ppu || std::abs(x + e) < 1 / ppu;
            if (near_edge) continue;
            const double a = at(i, row)[3];
            const bool in_arm = (x > arms[0][0] && x < arms[0][1]) || (x > arms[1][0] && x < arms[1][1]);
            if (in_arm) {
                EXPECT_GT(a, 0.9) << c.what << ": arm at x " << x;
                ++opaque;
            } else if (std::abs(x) < h) {
                EXPECT_NEAR(a, FAINT_ALPHA, 0.05) << c.what << ": faint line at x " << x;
                ++faint;
            } else {
                EXPECT_EQ(a, 0) << c.what << ": beyond the box at x " << x;
                ++clear;
            }
        }
        EXPECT_GE(opaque, 4) << c.what;
        EXPECT_GE(clear, 20) << c.what;
        if (c.size > 2) EXPECT_GE(faint, 4) << c.what;
        else EXPECT_EQ(faint, 0) << c.what;
    }
}

// Where the box was moved to: its front bottom edge a quarter of a pixel above a row's
// centre, and an arm's inner end a chosen distance before a column's centre.
struct Placed {
    int32_t row;     // the pixel row whose centre is a quarter pixel below the edge
    int32_t column;  // the pixel column whose centre lies past the arm's end, toward the edge's middle
};

TEST_F(Bbox_Gizmo, BracketsAreWiderHardEdgedAndHalfAPixelLonger) {
    const double h = 3;
    // `arm_end` is the world x of the inner end of the left (-h + 1) or right (h - 1) arm.
    const auto place = [&](double arm_end, double beyond) {
        box().size = {2 * h, 2 * h, 2 * FRONT};
        box().position = {0, 0, 0};
        const auto [u, v] = screen({arm_end, -h, FRONT});
        const double ppu = pixels_per_unit(), toward_middle = arm_end < 0 ? 1 : -1;
        const double want_u = std::floor(u) + 0.5 - toward_middle * beyond, want_v = std::floor(v) + 0.75;
        box().position = {(want_u - u) / ppu, (want_v - v) / ppu, 0};
        draw();
        return Placed{int32_t(std::floor(v)), int32_t(std::floor(u))};
    };

    // Across the stripes, by a pixel centre's distance from the line: a bracket is 3
    // pixels wide, opaque over its inner half and down to a quarter at its edge; a faint
    // line 2 pixels wide, fading from the centre.
    const Placed p = place(-h + 1, 0.25);
    const auto column_of = [&](double x) { return int32_t(std::floor(screen(box().position + Vec3{x, -h, FRONT})[0])); };
    const int32_t arm_column = column_of(-h + 0.5), middle_column = column_of(0);
    const struct {
        int32_t row_offset;
        double distance;
        double bracket_alpha, faint_alpha;
    } across[] = {
        {-1, 1.25, 0.5, 0},
        {0, 0.25, 1, 0.75 * FAINT_ALPHA},
        {1, 0.75, 1, 0.25 * FAINT_ALPHA},
        {2, 1.75, 0, 0},
    };
    for (const auto& c : across) {
        const Pixel bracket = at(arm_column, p.row + c.row_offset), faint = at(middle_column, p.row + c.row_offset);
        EXPECT_NEAR(bracket[3], c.bracket_alpha, 0.01) << "bracket, " << c.distance << " px from the line";
        EXPECT_NEAR(faint[3], c.faint_alpha, 0.01) << "faint line, " << c.distance << " px from the line";
        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(bracket[k], std::pow(PINK[k], 2.2) * c.bracket_alpha, 0.01) << "bracket colour [" << k << "]";
    }

    // Along: each arm's stripe, whether the segment starts or ends at its inner end, still
    // covers a pixel centre a quarter pixel past that end, but not one three quarters past.
    for (const double arm_end : {-h + 1, h - 1}) {
        const Placed covered = place(arm_end, 0.25);
        EXPECT_NEAR(at(covered.column, covered.row)[3], 1, 0.01) << "a quarter pixel past the arm ending at x " << arm_end;
        const Placed past = place(arm_end, 0.75);
        EXPECT_NEAR(at(past.column, past.row)[3], 0.75 * FAINT_ALPHA, 0.01)
            << "three quarters of a pixel past the arm ending at x " << arm_end;
    }
}

}  // namespace
}  // namespace overlay
