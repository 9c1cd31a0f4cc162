/*
 * Exercises the "gl" back end through the fixture's renderer. Each test opens a frame, adds
 * primitives through the renderer's primitive functions or edits the draw list directly, ends the
 * frame, then checks the read-back pixels or the back end's state. Coverage samples read the red
 * channel of white drawn over black and compare it with an expected fraction. Clips are pushed
 * with the `_internal_add_clip_*` calls and popped by hand from `clip_rect_stack`, so each clip
 * covers only the primitives added between its push and its pop. The init test uses a bare fixture
 * because it needs a window made without OpenGL.
 */
#include <algorithm>

#include "gl_backend_fixture.h"
#include "tessel/renderer/primitives.h"

namespace tessel_renderer_gl {
namespace {

using namespace tessel_renderer;

// Allowed gap between measured and expected coverage: 0.06 of full scale, about 15 of the 255 red
// levels.
constexpr float TOLERANCE = 0.06f;

// One named probe: a pixel from the top-left corner and the coverage expected there, from 0 to 1.
struct Sample {
    const char* what;
    int x, y;
    float coverage;
};

class GlBackend : public Gl_Backend_Test {
protected:
    // EXPECT rather than ASSERT, so every failing probe is reported with its label and position,
    // not just the first.
    void expect_samples(std::initializer_list<Sample> samples) {
        for (const Sample& s : samples)
            EXPECT_NEAR(coverage(s.x, s.y), s.coverage, TOLERANCE) << s.what << " at " << s.x << ", " << s.y;
    }
};

TEST_F(GlBackend, ShapesCoverTheirPixels) {
    begin_frame();
    // Spans pixels 2 to 11 across and 2 to 7 down, so (11, 7) is its last covered pixel and (12,
    // 3) the first one beside it.
    ASSERT_TRUE(add_rect(&renderer, {2, 2}, {10, 6}, WHITE));
    ASSERT_TRUE(add_rect_rounded(&renderer, {20, 2}, {20, 10}, WHITE, 1.0f, ALL_CORNERS));
    ASSERT_TRUE(add_circle(&renderer, {50.5f, 8.5f}, 0, 6, WHITE));
    ASSERT_TRUE(add_line_aa(&renderer, {2, 20.5f}, {30, 20.5f}, 1, WHITE));
    // With dashes and gaps four long starting at x = 2, the samples expect dashes over x 2–5 and
    // 10–13 and gaps over 6–9 and 14–17.
    ASSERT_TRUE(add_dashed_line(&renderer, {2, 30}, {34, 30}, 2, 4, 4, WHITE));
    // A thickness of 2 from x = 4 gives the covered pixels 4 and 5 on the left edge and leaves 6
    // and everything further in empty.
    ASSERT_TRUE(add_rect_rounded_outline(&renderer, {4, 32}, {20, 16}, WHITE, 0.5f, 2, ALL_CORNERS));
    const Vec2 corner[] = {{40, 20}, {55, 20}, {55, 35}};
    // A right angle: the first segment runs along y = 20 and the second down x = 55, and (47, 23)
    // lies inside the corner, away from both.
    ASSERT_TRUE(add_poly_line_aa(&renderer, corner, WHITE, 2));
    end_frame();
    expect_samples({
        {"rect corner", 2, 2, 1},
        {"rect far corner", 11, 7, 1},
        {"beside the rect", 12, 3, 0},
        {"rounded rect centre", 30, 7, 1},
        {"rounded rect top edge", 30, 2, 1},
        {"rounded rect corner pixel", 20, 2, 0},
        // 0.45 outside a corner of radius 4.5; a radius of 5 would give 0.34.
        {"inside the rounded corner", 21, 3, 0.55f},
        {"circle centre", 50, 8, 0.5f},
        {"circle two pixels out", 52, 8, 1},
        {"beyond the circle", 50, 16, 0},
        {"on the line", 15, 20, 0.874f},
        {"beside the line", 15, 21, 0.126f},
        {"clear of the line", 15, 23, 0},
        {"first dash", 2, 29, 1},
        {"first dash, other row", 4, 30, 1},
        {"first gap", 6, 29, 0},
        {"second dash", 10, 29, 1},
        {"second gap", 14, 29, 0},
        {"outline's left edge", 4, 40, 1},
        {"outline's left edge, inner pixel", 5, 40, 1},
        {"inside the outline", 6, 40, 0},
        {"outline centre", 14, 40, 0},
        {"poly line, first segment", 47, 19, 0.94f},
        {"poly line, first segment", 47, 20, 0.94f},
        {"poly line, second segment", 54, 27, 0.94f},
        {"poly line, second segment", 55, 27, 0.94f},
        {"between the segments", 47, 23, 0},
        {"poly line's start cap", 39, 20, 0.79f},
    });
}

TEST_F(GlBackend, TexturedRectsSampleTheirSlotAndTheErrorIdDrawsRed) {
    Image green = create_image_blank(2, 2, Channel_Kind::RGBA);
    // Sets the green and alpha bytes of each RGBA texel to 255.
    for (size_t i = 0; i < green.data.size(); i += 4) green.data[i + 1] = green.data[i + 3] = 255;
    Texture_Result texture = backend().texture_create(renderer.ctx, green, Texture_Filter::NEAREST,
                                                      Texture_Wrap::CLAMP, "green", std::source_location::current());
    ASSERT_TRUE(texture.ok);

    begin_frame();
    Texture_Id_Result id = backend().texture_reference(renderer.ctx, texture.texture);
    // This is the frame's first referenced texture, so it gets the first slot id.
    ASSERT_EQ(id.id, 2u);
    ASSERT_TRUE(add_rect_textured(&renderer, id.id, {4, 4}, {8, 8}, {0, 0}, {1, 1}, WHITE));
    // The expected colours show the tint multiplying the texel per channel: the error texel times
    // white stays red, and times blue it becomes black.
    ASSERT_TRUE(add_rect_textured(&renderer, TEXTURE_ERROR, {20, 4}, {8, 8}, {0, 0}, {1, 1}, {255, 255, 255, 255}));
    ASSERT_TRUE(add_rect_textured(&renderer, TEXTURE_ERROR, {36, 4}, {8, 8}, {0, 0}, {1, 1}, {0, 0, 255, 255}));
    end_frame();

    Color from_texture = pixel(8, 8), error = pixel(24, 8), error_times_blue = pixel(40, 8);
    EXPECT_EQ(std::tie(from_texture.r, from_texture.g, from_texture.b), std::make_tuple(0, 255, 0));
    EXPECT_EQ(std::tie(error.r, error.g, error.b), std::make_tuple(255, 0, 0));
    EXPECT_EQ(std::tie(error_times_blue.r, error_times_blue.g, error_times_blue.b), std::make_tuple(0, 0, 0));
    // Destroyed inside the test, while `renderer.ctx` still exists; TearDown tears down the
    // renderer.
    backend().texture_destroy(renderer.ctx, texture.texture);
}

TEST_F(GlBackend, RoundedClipShapesItsPrimitivesAndAnEmptyClipHidesThem) {
    begin_frame();
    // Rounded clip spanning x 40 to 55 and y 32 to 45. The rect below is larger than it in every
    // direction, so only the clip's shape decides the pixels.
    ASSERT_TRUE(_internal_add_clip_rect_rounded(list(), {40, 32, 16, 14}, 1.0f, ALL_CORNERS, false));
    ASSERT_TRUE(add_rect(&renderer, {36, 28}, {24, 20}, WHITE));
    list()->clip_rect_stack.pop_back();
    // A zero-sized clip: the rect under it must leave no pixel, as the two samples at its corners
    // check.
    ASSERT_TRUE(_internal_add_clip_rect(list(), {20, 40, 0, 0}, false));
    ASSERT_TRUE(add_rect(&renderer, {16, 36}, {10, 10}, WHITE));
    list()->clip_rect_stack.pop_back();
    ASSERT_TRUE(add_rect(&renderer, {2, 40}, {4, 4}, WHITE));  // after the pop: unclipped
    end_frame();
    expect_samples({
        {"clip centre", 48, 39, 1},
        {"clip top edge", 48, 32, 1},
        {"clip corner", 40, 32, 0},
        {"rect outside the clip", 38, 39, 0},
        {"rect under the empty clip", 20, 40, 0},
        {"rect under the empty clip", 24, 44, 0},
        {"unclipped rect", 3, 41, 1},
    });
}

// A ring replaces its colour with the hue wheel's; its clip must still apply.
TEST_F(GlBackend, AColourRingShowsItsHuesAndObeysItsClip) {
    begin_frame();
    // The first ring has no clip and gives the reference hues: angle 0 on the right, and the
    // opposite hue on the left.
    ASSERT_TRUE(add_color_ring(&renderer, {16, 20}, 6, 12, 0));
    ASSERT_TRUE(_internal_add_clip_rect(list(), {32, 0, 16, 48}, false));
    // This ring's centre is on the clip's right edge (x 32 to 47). Its pixel (39, 20) is 9 left of
    // centre, the same angle as (7, 20) on the first ring, so it should be green-blue; (57, 20)
    // lies outside the clip.
    ASSERT_TRUE(add_color_ring(&renderer, {48, 20}, 6, 12, 0));
    list()->clip_rect_stack.pop_back();
    end_frame();
    Color right = pixel(25, 20), left = pixel(7, 20), hole = pixel(16, 20);
    EXPECT_GT(right.r, 200) << "hue 0 at angle 0";
    EXPECT_LT(right.g, 60);
    EXPECT_GT(left.g, 200) << "hue 0.5 opposite";
    EXPECT_GT(left.b, 200);
    EXPECT_LT(left.r, 60);
    EXPECT_EQ(hole.r + hole.g + hole.b, 0) << "inside the inner radius";
    Color clipped = pixel(57, 20), kept = pixel(39, 20);
    EXPECT_EQ(clipped.r + clipped.g + clipped.b, 0) << "right of the clip";
    EXPECT_GT(kept.g, 200) << "inside the clip";
}

// The triangle's corners carry hue, saturation and value; the quad it is written as has no
// second half to paint.
TEST_F(GlBackend, AnHsvTriangleFillsOnlyItsThreeCorners) {
    begin_frame();
    const HSVA red{0, 1, 1, 1};
    // The long edge runs along x + y = 48. (12, 12) gives 24, inside; (36, 36) gives 72, outside.
    ASSERT_TRUE(add_vertex_hsv_triangle(&renderer, {{{4, 4}, {44, 4}, {4, 44}}}, {red, red, red}));
    end_frame();
    const Color inside = pixel(12, 12), beyond = pixel(36, 36);
    EXPECT_GT(inside.r, 200);
    EXPECT_LT(inside.g + inside.b, 20);
    EXPECT_EQ(beyond.r + beyond.g + beyond.b, 0) << "across the long edge";
}

TEST_F(GlBackend, AnEmptyFrameClearsAndIssuesOneDraw) {
    clear_color[0] = 0.25f;
    clear_color[1] = 0.5f;
    clear_color[2] = 0.75f;
    // `draw_calls` accumulates across frames, so reading 1 after the first frame and 2 after the
    // second means one draw per empty frame.
    for (uint64_t frame = 1; frame <= 2; ++frame) {
        begin_frame();
        end_frame();
        EXPECT_EQ(state()->draw_calls, frame);
    }
    Color c = pixel(WIDTH / 2, HEIGHT / 2);
    // The clear colour scaled to bytes: 0.25 × 255 = 63.75, 0.5 × 255 = 127.5 and 0.75 × 255 =
    // 191.25, each within 1 of the expected value.
    EXPECT_NEAR(c.r, 64, 1);
    EXPECT_NEAR(c.g, 128, 1);
    EXPECT_NEAR(c.b, 191, 1);
}

// The CPU vertex buffer holds four times what the GPU index buffer does.
TEST_F(GlBackend, MoreVertexCodesThanTheIndexBufferHoldsAreClippedNotAnError) {
    begin_frame();
    // Fills the sorted buffer with zero vertices and claims it is full.
    std::fill(list()->sorted_vertex_buffer.begin(), list()->sorted_vertex_buffer.end(), Vertex(0));
    list()->vertex_len = VERTEX_BUFFER_LENGTH;
    // Calls `end` directly instead of `end_frame`, so the hand-set sorted buffer and `vertex_len`
    // reach it without `sort_draw_commands` running first.
    ASSERT_TRUE(backend().end(renderer.ctx, list()));
    EXPECT_EQ(state()->draw_calls, 1u);
}

TEST_F(GlBackend, VsyncSetsTheSwapIntervalOrLogsTheRefusalOnce) {
    // Toggles the setting on, off and on again. A refusal may happen on any frame, but its message
    // may appear only once over all three.
    for (bool vsync : {true, false, true}) {
        begin_frame(vsync);
        end_frame();
        // Once the driver has refused, the swap interval is no longer checked.
        if (!log.contains("Could not set the swap interval")) {
            EXPECT_EQ(SDL_GL_GetSwapInterval(), vsync ? 1 : 0);
        }
    }
    EXPECT_LE(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) { return l.starts_with("Could not set the swap interval"); }),
              1);
}

// Derives from the bare GL fixture, so no window or renderer is made for it.
class GlBackendInit : public testsupport::Gl_Test {};

TEST_F(GlBackendInit, AWindowWithoutOpenGlFailsInitAndLogsWhy) {
    SDL_Window* window = SDL_CreateWindow("no GL", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                                          SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    testsupport::Log_Capture log;
    // Calls the back end's own init on a window without the OpenGL flag, bypassing
    // `tessel_renderer::init`.
    Backend_Init_Result result = gl_backend.init({.window = window, .backend = "gl"});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.ctx, nullptr);
    // The failure must produce exactly one log line, the reason below.
    ASSERT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_TRUE(log.lines[0].starts_with("Could not initialize OpenGL: ")) << log.all();
    EXPECT_EQ(log.levels[0], runtime::Log_Level::Error);
    SDL_DestroyWindow(window);
}

}  // namespace
}  // namespace tessel_renderer_gl
