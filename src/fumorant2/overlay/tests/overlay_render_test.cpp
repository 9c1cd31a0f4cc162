// The gizmo drawing in the overlay passes of the renderer, read back from their target:
// the centre dot of each gizmo that is not held, nothing while the gizmos are hidden, the
// move gizmo's coloured axes and its white hovered head, its 2-pixel stripes, and the GL
// state the node-specific frame leaves; its programs through the reference compiler.

#include "fumorant2/overlay/overlay_render.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "fumorant2/overlay/overlay_programs.h"
#include "fumorant2/simulator/shader_preprocess.h"
#include "fumorant2/overlay/tests/overlay_camera.h"
#include "fumorant2/renderer/tests/renderer_fixture.h"
#include "testsupport/command.h"
#include "testsupport/temp_dir.h"

namespace overlay {
namespace {

using Overlay_Render = renderer::Renderer_Gl_Test;

TEST_F(Overlay_Render, EachGizmoNotHeldShowsItsDot) {
    auto state = renderer::renderer_state_create(64, 64);
    Context o;
    ASSERT_EQ(init(o, {64, 64}), "");
    // Indices 0, 5, 10 and 15 are the diagonal of the 4x4 matrix. With the identity, the world
    // origin's clip point (0, 0, 0, 1) lands at NDC 0, which is pixel (32, 32) of the 64-pixel
    // target.
    for (size_t i = 0; i < 16; i += 5) o.view_projection[i] = 1;  // the origin at the centre
    set_manip_count(o.manips, 1);
    const renderer::Overlay_Drawing table = drawing(o);
    // Each call draws pass 0 again and reads the whole overlay texture back. The pixels are
    // row-major, so y * 64 + x picks the centre (32, 32) and a corner pixel (4, 4) well away from
    // the dot.
    const auto centre_and_corner = [&] {
        renderer::render_overlay(*state, &table, {0, 0, 64, 64}, 0);
        const std::vector<renderer::Rgba8> pixels = renderer::read_rgba8(*state->overlay_texture);
        return std::array{pixels[32 * 64 + 32], pixels[4 * 64 + 4]};
    };
    const auto [centre, corner] = centre_and_corner();
    // Alpha above 250 of 255 means the dot covers the centre fully, not just at its edge.
    EXPECT_GT(centre[3], 250);
    EXPECT_GT(centre[0], 250) << "white";
    EXPECT_EQ(corner[3], 0) << "35 pixels across, not the whole pass";

    // Setting both dragging and center_hot describes the held gizmo that this case expects to draw
    // no dot.
    o.manips[0].dragging = o.manips[0].center_hot = true;
    EXPECT_EQ(centre_and_corner()[0][3], 0) << "held: no dot";
    // Dragging is cleared first, so only the Hidden mode can account for the missing dot in the
    // next check.
    o.manips[0].dragging = false;
    o.mode = Manip_Mode::Hidden;
    EXPECT_EQ(centre_and_corner()[0][3], 0) << "hidden";
    // fini releases the context's GL objects while the renderer state still exists. The last check
    // shows that it zeroes the vertex array name.
    fini(o);
    renderer::renderer_state_destroy(std::move(state));
    EXPECT_EQ(o.vao, 0u);
}

// A gizmo at the origin seen on a 256-pixel target; the four passes of a frame.
struct Move_Gizmo : Overlay_Render {
    // This is the side of the square target in pixels. The NDC-to-pixel arithmetic in seen and the
    // tests maps -1..1 onto 0..SIZE.
    static constexpr int32_t SIZE = 256;
    std::unique_ptr<renderer::Renderer_State> state;
    Context o;
    renderer::Overlay_Drawing table{};

    void SetUp() override {
        Overlay_Render::SetUp();
        // The base SetUp may skip the test. Returning here leaves state null, which TearDown
        // checks before calling fini and destroy.
        if (IsSkipped()) return;
        state = renderer::renderer_state_create(SIZE, SIZE);
        ASSERT_EQ(init(o, {SIZE, SIZE}), "");
        // The drawing table is taken only after init has succeeded on the context it refers to.
        table = drawing(o);
        set_manip_count(o.manips, 1);
    }
    void TearDown() override {
        if (state != nullptr) {
            fini(o);
            renderer::renderer_state_destroy(std::move(state));
        }
        Overlay_Render::TearDown();
    }
    // The frame's picture: a quarter of each pass, as the viewport accumulates them.
    std::vector<std::array<double, 4>> frame() {
        // Every channel starts at zero. Four passes of value / 4 / 255 keep the sum within 0..1. A
        // pixel at full alpha in only two of the passes sums to 0.5.
        std::vector<std::array<double, 4>> sum(size_t(SIZE) * SIZE);
        for (int32_t pass = 0; pass < 4; ++pass) {
            renderer::render_overlay(*state, &table, {0, 0, SIZE, SIZE}, pass);
            const std::vector<renderer::Rgba8> pixels = renderer::read_rgba8(*state->overlay_texture);
            for (size_t i = 0; i < sum.size(); ++i)
                for (size_t k = 0; k < 4; ++k) sum[i][k] += pixels[i][k] / 4.0 / 255;
        }
        return sum;
    }
};

// Linear, premultiplied: the programs write colour^2.2 times alpha.
bool near_colour(const std::array<double, 4>& p, std::array<double, 3> srgb) {
    // Because the picture is premultiplied, a colour is compared only where alpha is near 1 and
    // the channels hold the plain linear colour. Partly covered edges are rejected.
    if (p[3] < 0.9) return false;
    for (size_t k = 0; k < 3; ++k)
        if (std::abs(p[k] - std::pow(srgb[k] / 255, 2.2)) > 0.08) return false;
    return true;
}

TEST_F(Move_Gizmo, ShowsItsColouredAxesAndTurnsAHoveredHeadWhite) {
    look_at_origin(o, {6, 5, 8}, 1);
    // This counts the pixels of the frame that are close to one colour. The square skipped around
    // the centre is 37 pixels across, so the white dot never counts as a white axis part.
    const auto count = [&](const std::vector<std::array<double, 4>>& picture, std::array<double, 3> colour) {
        int n = 0;
        for (int32_t y = 0; y < SIZE; ++y)
            for (int32_t x = 0; x < SIZE; ++x) {
                // The dot's square.
                if (std::abs(x - SIZE / 2) <= 18 && std::abs(y - SIZE / 2) <= 18) continue;
                n += near_colour(picture[size_t(y) * SIZE + size_t(x)], colour);
            }
        return n;
    };
    auto picture = frame();
    // The red count with nothing hovered is kept as the baseline for the hovered check below.
    const int red = count(picture, {255, 45, 70});
    EXPECT_GT(red, 20) << "red";
    EXPECT_GT(count(picture, {28, 170, 2}), 20) << "green";
    EXPECT_GT(count(picture, {0, 137, 255}), 20) << "blue";
    EXPECT_EQ(count(picture, {255, 255, 255}), 0) << "no white part before anything is hovered";

    // Only the x axis is hovered. Green must still show, so the other axes keep their colours.
    o.manips[0].axis_hot = {true, false, false};
    picture = frame();
    EXPECT_GT(count(picture, {255, 255, 255}), 20) << "the hovered x head and line are white";
    // The white parts replace the red ones, so fewer than half of the earlier red pixels may
    // remain.
    EXPECT_LT(count(picture, {255, 45, 70}), red / 2) << "the red head and line give way to the white ones";
    EXPECT_GT(count(picture, {28, 170, 2}), 20);
}

TEST_F(Move_Gizmo, AnAxisLineIsAStripeTwoPixelsWide) {
    // From a little above, the handles that lie along the x axis show below or above it.
    look_at_origin(o, {0, 3, 10}, 1);
    const auto picture = frame();
    // screen_scale is read after frame() because the pass sets it. The sampled points are then
    // fractions of the size the gizmo was actually drawn at.
    const double size = o.manips[0].screen_scale;  // as the pass sized the gizmo
    for (const double along : {0.6, 0.8}) {
        const auto clip = transform_point(o.view_projection, {along * size, 0, 0});
        // Clip space is divided by w and mapped from -1..1 to 0..SIZE. An NDC of 0 gives pixel
        // 128, and the row index uses the same y that frame's row-major layout stores.
        const int32_t x = int32_t((clip[0] / clip[3] + 1) / 2 * SIZE), row = int32_t((clip[1] / clip[3] + 1) / 2 * SIZE);
        double coverage = 0;
        int rows = 0;
        // Eleven rows, five on each side of the projected row, cover the stripe and its
        // antialiased edges.
        for (int32_t y = row - 5; y <= row + 5; ++y) {
            const double alpha = picture[size_t(y) * SIZE + size_t(x)][3];
            coverage += alpha;
            // This counts the rows with any visible coverage. A tent two pixels wide can touch at
            // most three rows, which the check below allows.
            rows += alpha > 0.02;
        }
        EXPECT_NEAR(coverage, 1, 0.1) << "a tent from 1 on its centre line to 0 a pixel away, at " << along;
        EXPECT_LE(rows, 3) << along;
    }
}

TEST_F(Move_Gizmo, TheNodeSpecificFrameSetsItsStateAndSkipsKindsWithoutASection) {
    set_manip_count(o.specific_manips, 3);
    for (const auto& [i, kind] : {std::pair{0, Manip_Kind::Transform}, {1, Manip_Kind::Camera}, {2, Manip_Kind::Shape}})
        o.specific_manips[size_t(i)].kind = kind;
    // The blend, depth and cull state is set opposite to what is expected, so the checks below can
    // only pass if render_manip_specific itself set each one.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    render_manip_specific(o, {0, 0, SIZE, SIZE}, 0);
    GLint src = 0, dst = 0, equation = 0, cull = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(equation, GL_FUNC_ADD);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(cull, GL_BACK);
}

// The pixel of a world point on the target, and the picture there.
std::array<double, 4> seen(const Context& o, const std::vector<std::array<double, 4>>& picture, const Vec3& p) {
    const auto clip = transform_point(o.view_projection, p);
    // The same NDC-to-pixel mapping as in the stripe test. The point must project inside the
    // target, or the index falls outside the picture.
    const auto x = size_t((clip[0] / clip[3] + 1) / 2 * Move_Gizmo::SIZE);
    const auto y = size_t((clip[1] / clip[3] + 1) / 2 * Move_Gizmo::SIZE);
    return picture[y * Move_Gizmo::SIZE + x];
}

TEST_F(Move_Gizmo, StripesAreCutToTheViewAndNeverDrawnFromBehindTheCamera) {
    look_at_origin(o, {0, 0, 10}, 1);
    // The gizmo is half a unit behind an eye that sits at z = 10.
    o.manips[0].position = {0, 0, 10.5};  // just behind the eye: its far ends reach round the view
    o.manips[0].axis_hot = {true, true, true};
    o.manips[0].dragging = true;  // held: no dot
    double alpha = 0;
    // This sums alpha over every pixel of the frame. Less than one fully covered pixel in total
    // means almost nothing was drawn.
    for (const auto& p : frame()) alpha += p[3];
    EXPECT_LT(alpha, 1) << "a segment behind the camera projects mirrored unless cut at the near plane";

    // Orthographic: no side planes, only the near plane cuts.
    o.manips[0].position = {0, 0, 0};
    o.manips[0].axis_hot = {};
    o.manips[0].dragging = false;
    o.orthographic = true;
    o.orthographic_width = 4;
    o.ortho_extent = {1, 1};
    // Looking down -z from z = 10 through a voxel size of 0.05: 0.4 units across.
    o.view_projection = {5, 0, 0, 0, 0, 5, 0, 0, 0, 0, -0.001, 0, 0, 0, 0.01, 1};
    const auto picture = frame();
    const double s = o.manips[0].screen_scale;
    for (const double along : {0.6, 0.7, 0.8, 0.9}) {  // beyond the XZ handle, seen edge-on
        // Across the stripe: its red summed over the rows about the axis.
        double red = 0;
        for (const double across : {-2.0, -1.0, 0.0, 1.0, 2.0})
            red += seen(o, picture, {along * s, across / 640, 0})[0];
        EXPECT_GT(red, 0.5) << "the x axis line at " << along;
    }
}

TEST_F(Move_Gizmo, TheRotateGizmoSeenAlongZShowsItsWholeBlueRing) {
    look_at_origin(o, {0, 0, 10}, 1);
    o.mode = Manip_Mode::Rotate;
    o.manips[0].full_ring = {false, false, true};
    const auto picture = frame();
    const double s = o.manips[0].screen_scale;
    // The outline of the sphere of the gizmo's size, seen from 10 units.
    const double rs = s * std::sqrt(100 - s * s) / 10, depth = s * s / 10;
    int blue = 0;
    for (int k = 0; k < 16; ++k) {
        // Sixteen angles at half steps of pi/8 go all round the outline. Using half steps keeps
        // the samples off the exact axis directions.
        const double a = (k + 0.5) * std::numbers::pi / 8;
        blue += near_colour(seen(o, picture, {rs * std::cos(a), rs * std::sin(a), depth}), {0, 137, 255});
    }
    // Up to four of the sixteen samples may miss blue, which allows for where the other rings
    // cross the outline.
    EXPECT_GE(blue, 12) << "blue all round the outline, where the other rings do not cross it";
    EXPECT_LT(seen(o, picture, {0.5 * rs, 0.5 * rs, 0})[3], 0.35) << "inside: only the faint sphere";
}

TEST_F(Move_Gizmo, EachWholeTurnOfTheSweptDiscAddsHalfItsAlpha) {
    look_at_origin(o, {0, 0, 10}, 1);
    o.mode = Manip_Mode::Rotate;
    Manip& m = o.manips[0];
    m.axis_hot = {false, false, true};
    m.dragging = true;
    // s = 0.7 here, so the samples sit at 0.35 units from the centre, within the disc.
    const double s = 0.5 * 0.14 * 10;  // near the pass's size: the disc's pixels stay inside it
    const struct {
        double sweep, inside, outside;
    } cases[] = {{1, 0.5, 0}, {2 * std::numbers::pi + 1, 0.75, 0.5}, {4 * std::numbers::pi + 1, 0.875, 0.75}};
    for (const auto& c : cases) {
        // values[0] carries the drag's swept angle in radians, as the cases show.
        m.values[0] = c.sweep;
        const auto picture = frame();
        const auto at = [&](double angle) {
            return seen(o, picture, {0.5 * s * std::cos(angle), 0.5 * s * std::sin(angle), 0})[3];
        };
        EXPECT_NEAR(at(0.5), c.inside, 0.03) << c.sweep;
        EXPECT_NEAR(at(3), c.outside, 0.03) << c.sweep;
    }
}

// The gizmos' drawing, then the rotate mesh once more over a cleared target with the disc
// in border mode.
void draw_border_disc(void* state, const renderer::Viewport_Rect& rect, int32_t pass) {
    // The state pointer is taken to be the overlay Context.
    Context& o = *static_cast<Context*>(state);
    drawing(o).draw_gizmos(state, rect, pass);
    // The gizmos are drawn as usual first. arc_mode is then set to 0 on the rotate program, and
    // the clear removes everything drawn so far. Only the rotate mesh's triangles, drawn from its
    // range, remain in the target.
    shader::set_uniform_i32x1(*o.programs[size_t(Overlay_Program::Rotate)], "arc_mode", 0);
    glClear(GL_COLOR_BUFFER_BIT);
    const Mesh_Range r = o.mesh_ranges[size_t(Gizmo_Mesh::Rotate)];
    glDrawArrays(GL_TRIANGLES, GLint(r.first), GLsizei(r.count));
}

TEST_F(Move_Gizmo, ASweepOfAWholeTurnKeepsTheWholeDiscInBorderMode) {
    look_at_origin(o, {0, 0, 10}, 1);
    o.mode = Manip_Mode::Rotate;
    Manip& m = o.manips[0];
    m.axis_hot = {false, false, true};
    m.dragging = true;
    // This replaces the table's gizmo drawing, so each pass of frame() goes through
    // draw_border_disc.
    table.draw_gizmos = draw_border_disc;
    const double s = 0.5 * 0.14 * 10;
    const struct {
        double sweep;
        bool outside_shown;
    } cases[] = {{1, false}, {-1, false}, {2 * std::numbers::pi, true}, {2 * std::numbers::pi + 1, true},
                 {-2 * std::numbers::pi - 1, true}};
    for (const auto& c : cases) {
        m.values[0] = c.sweep;
        const auto picture = frame();
        const auto at = [&](double angle) {
            return seen(o, picture, {0.5 * s * std::cos(angle), 0.5 * s * std::sin(angle), 0})[3];
        };
        // Half the sweep is the middle of the sector for either sign. For example, -1 samples
        // angle -0.5.
        EXPECT_GT(at(c.sweep / 2), 0.9) << c.sweep << ": inside the sector";
        // The point opposite the sector's middle is covered only when the magnitude of the sweep
        // reaches a whole turn.
        EXPECT_EQ(at(c.sweep / 2 + std::numbers::pi) > 0.9, c.outside_shown) << c.sweep << ": across from it";
    }
}

TEST_F(Move_Gizmo, TheScaleBarsStretchWithTheDrag) {
    look_at_origin(o, {0, 0, 10}, 1);
    o.mode = Manip_Mode::Scale;
    Manip& m = o.manips[0];
    m.axis_hot = {true, false, false};
    m.dragging = true;
    // The gizmo turned an eighth about z: its x bar runs along the diagonal, away from the
    // x guide, and stays inside the target to 1.5 times its length.
    m.rotation = {0, 0, std::sin(std::numbers::pi / 8), std::cos(std::numbers::pi / 8)};
    // The bar is under a pixel thick: its red summed across a few pixels.
    const auto red_at = [&](double along) {
        const auto picture = frame();
        // Dividing by sqrt 2 places the point at distance screen_scale * along on the diagonal. At
        // along = 1 each coordinate is about 0.707 of the scale.
        const double d = o.manips[0].screen_scale * along / std::numbers::sqrt2;
        const auto clip = transform_point(o.view_projection, {d, d, 0});
        const auto x = int32_t((clip[0] / clip[3] + 1) / 2 * SIZE), y = int32_t((clip[1] / clip[3] + 1) / 2 * SIZE);
        EXPECT_TRUE(x >= 3 && x < SIZE - 3 && y >= 0 && y < SIZE) << along << " is off the target";
        // Beyond the expectation, an off-target point returns false before the seven-pixel window
        // reads outside the picture.
        if (!(x >= 3 && x < SIZE - 3 && y >= 0 && y < SIZE)) return false;
        double red = 0, blue = 0;
        for (int32_t dx = -3; dx <= 3; ++dx) {
            red += picture[size_t(y) * SIZE + size_t(x + dx)][0];
            blue += picture[size_t(y) * SIZE + size_t(x + dx)][2];
        }
        // The bar must be clearly red, with blue below a quarter of the red, so the blue z axis
        // crossing nearby cannot pass for it.
        return red > 0.2 && blue < red / 4;
    };
    m.scale = {1, 1, 1};
    EXPECT_TRUE(red_at(0.5));
    EXPECT_FALSE(red_at(1.0)) << "the bar ends at 0.66";
    // Doubling the x scale is expected to carry the bar past 1.0 but not to 1.5.
    m.scale = {2, 1, 1};
    EXPECT_TRUE(red_at(1.0)) << "stretched twice";
    EXPECT_FALSE(red_at(1.5));
}

TEST_F(Overlay_Render, UnderTheOverrideAnEditedIncludeRebuildsItsPrograms) {
    testsupport::Temp_Dir dir;
    Context o;
    ASSERT_EQ(create_overlay_programs(o), "");
    // The library expands the built-in shader table together with files placed under the temporary
    // directory.
    fumorant_simulator::Shader_Library library{shaders::shader_source_table(), dir.path()};
    const auto handles = [&] {
        std::array<uint32_t, 3> h{};
        // h is indexed by the program's enum value, so these three programs' values must be below
        // 3.
        for (const Overlay_Program p : {Overlay_Program::Move, Overlay_Program::Rotate, Overlay_Program::Scale})
            h[size_t(p)] = o.programs[size_t(p)]->handle;
        return h;
    };
    const auto start = handles();
    // With the override variable set, a reload compares the expanded sources, and unchanged
    // sources must keep the same GL handles.
    setenv("FUMORANT_SHADER_OVERRIDE", "1", 1);
    reload_expanded_programs(o, library);
    EXPECT_EQ(handles(), start) << "nothing edited";

    const std::string lines = "shaders/Overlay/overlay_lines.glinc";
    std::filesystem::create_directories(dir.file("shaders/Overlay"));
    const std::string original = expanded_overlay_source("shaders/Overlay/overlay_lines.glinc");
    // The added constant changes the text of the include. This makes every program that includes
    // it differ from its built form.
    ASSERT_TRUE(testsupport::write_file(dir.file(lines), original + "\nconst float EDITED = 1.0;\n"));
    reload_expanded_programs(o, library);
    const auto edited = handles();
    for (size_t i = 0; i < 3; ++i) EXPECT_NE(edited[i], start[i]) << i << ": the include's users are rebuilt";
    // Manipdot is not among the three checked handles, but it must still have a program after the
    // rebuild.
    EXPECT_NE(o.programs[size_t(Overlay_Program::Manipdot)], nullptr);

    ASSERT_TRUE(testsupport::write_file(dir.file(lines), original + "\nthis is not GLSL\n"));
    // A source that does not compile must leave the previous handles in place, not null or stale
    // programs.
    reload_expanded_programs(o, library);
    EXPECT_EQ(handles(), edited) << "a failed build keeps the programs that worked";
    unsetenv("FUMORANT_SHADER_OVERRIDE");
    // A final reload with the override off runs before the programs are destroyed.
    reload_expanded_programs(o, library);
    destroy_overlay_programs(o);
}

TEST(Overlay_Programs, ExpandedSourcesPassTheReferenceCompiler) {
    testsupport::Temp_Dir dir;
    const struct {
        const char* name;
        const char* file;
    } stages[] = {
        {"shaders/Overlay/overlay_move_vs.glsl", "move.vert"},
        {"shaders/Overlay/overlay_move_fs.glsl", "move.frag"},
        {"shaders/Overlay/overlay_manipdot_vs.glsl", "manipdot.vert"},
        {"shaders/Overlay/overlay_manipdot_fs.glsl", "manipdot.frag"},
        {"shaders/Overlay/overlay_point_light_vs.glsl", "point_light.vert"},
        {"shaders/Overlay/overlay_point_light_fs.glsl", "point_light.frag"},
        {"shaders/Overlay/overlay_dir_light_vs.glsl", "dir_light.vert"},
        {"shaders/Overlay/overlay_dir_light_fs.glsl", "dir_light.frag"},
        {"shaders/Overlay/overlay_ambient_light_vs.glsl", "ambient_light.vert"},
        {"shaders/Overlay/overlay_ambient_light_fs.glsl", "ambient_light.frag"},
        {"shaders/Overlay/overlay_spot_light_vs.glsl", "spot_light.vert"},
        {"shaders/Overlay/overlay_spot_light_fs.glsl", "spot_light.frag"},
        {"shaders/Overlay/overlay_rotate_vs.glsl", "rotate.vert"},
        {"shaders/Overlay/overlay_rotate_fs.glsl", "rotate.frag"},
        {"shaders/Overlay/overlay_scale_vs.glsl", "scale.vert"},
        {"shaders/Overlay/overlay_scale_fs.glsl", "scale.frag"},
        {"shaders/Overlay/overlay_point_force_vs.glsl", "point_force.vert"},
        {"shaders/Overlay/overlay_point_force_fs.glsl", "point_force.frag"},
        {"shaders/Overlay/overlay_line_force_vs.glsl", "line_force.vert"},
        {"shaders/Overlay/overlay_line_force_fs.glsl", "line_force.frag"},
        {"shaders/Overlay/overlay_torus_force_vs.glsl", "torus_force.vert"},
        {"shaders/Overlay/overlay_torus_force_fs.glsl", "torus_force.frag"},
        {"shaders/Overlay/overlay_vector_force_vs.glsl", "vector_force.vert"},
        {"shaders/Overlay/overlay_vector_force_fs.glsl", "vector_force.frag"},
        {"shaders/Overlay/overlay_vector_force_arrow_vs.glsl", "vector_force_arrow.vert"},
        {"shaders/Overlay/overlay_vector_force_arrow_fs.glsl", "vector_force_arrow.frag"},
        {"shaders/Overlay/overlay_vector_force_2d_vs.glsl", "vector_force_2d.vert"},
        {"shaders/Overlay/overlay_vector_force_2d_fs.glsl", "vector_force_2d.frag"},
        {"shaders/Overlay/overlay_vector_force_3d_vs.glsl", "vector_force_3d.vert"},
        {"shaders/Overlay/overlay_vector_force_3d_fs.glsl", "vector_force_3d.frag"},
        {"shaders/Overlay/overlay_bbox_vs.glsl", "bbox.vert"},
        {"shaders/Overlay/overlay_bbox_fs.glsl", "bbox.frag"},
        {"shaders/Overlay/overlay_shape_vs.glsl", "shape.vert"},
        {"shaders/Overlay/overlay_shape_fs.glsl", "shape.frag"},
    };
    // One run for every file: the validator's start-up costs more than a stage. It names
    // each failing file in its output.
    std::string command = "glslangValidator";
    for (const auto& stage : stages) {
        // Each stage must expand to text that is not empty and contains no #include left over, or
        // the validator would reject it on its own.
        const std::string text = expanded_overlay_source(stage.name);
        ASSERT_FALSE(text.empty()) << stage.name;
        EXPECT_EQ(text.find("#include"), std::string::npos) << stage.name;
        const std::string path = dir.file(stage.file);
        ASSERT_TRUE(testsupport::write_file(path, text));
        // All the files are passed to a single validator run.
        command += " " + path;
    }
    // Redirecting stderr into the captured output means the failure message printed below contains
    // the validator's errors.
    const testsupport::Command_Result r = testsupport::run_command(command + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
}  // namespace overlay
