// The force-field preview volumes as the node-specific pass draws them, read back from a
// small target: the box with its slice plane and hover highlights, and the previews' glyphs
// from a grid buffer at binding 2 and a distance texture at unit 0, with the draw's guards
// against a grid buffer that holds fewer entries than the record's grid.

#include "fumorant2/overlay/overlay_render_vector.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "fumorant2/overlay/overlay_render.h"
#include "fumorant2/overlay/tests/overlay_camera.h"
#include "fumorant2/renderer/tests/renderer_fixture.h"
#include "fumorant2/simulator/storage_buffers.h"

namespace overlay {
namespace {

using Entry = std::array<float, 4>;

Manip preview_record(Vec3 size, double density, int64_t mode, int64_t axis) {
    Manip m;
    m.kind = Manip_Kind::Noise_Force_Grid;
    m.matrix = uniform_scale(1);
    m.size = size;
    m.scale = {density, 0, 1};
    m.display_mode = mode;
    m.axis = axis;
    m.max_index = -1;
    return m;
}

TEST(Vector_Preview, TheDrawCoversTheGridButNeverMoreThanTheBufferHolds) {
    const struct {
        const char* what;
        Vec3 size;
        double density;
        int64_t mode, axis, entries, max_index;
        std::array<int32_t, 3> grid;
        int32_t instances, uploaded_max_index;
    } cases[] = {
        {"the whole unit volume", {1, 1, 1}, 10, 0, 0, 2000, -1, {10, 10, 10}, 1000, -1},
        {"a slice across x", {1, 1, 1}, 10, 1, 0, 2000, -1, {10, 10, 10}, 100, -1},
        {"a slice across y", {1, 2, 1}, 10, 1, 1, 2000, -1, {10, 20, 10}, 100, -1},
        {"a slice across z", {1, 1, 2}, 10, 1, 2, 2000, -1, {10, 10, 20}, 100, -1},
        {"a slice with no axis", {1, 1, 1}, 10, 1, 3, 2000, -1, {10, 10, 10}, 0, -1},
        {"density 0", {1, 1, 1}, 0, 0, 0, 2000, -1, {0, 0, 0}, 0, -1},
        {"density 0, slice", {1, 1, 1}, 0, 1, 2, 2000, -1, {0, 0, 0}, 0, -1},
        {"a buffer sized for a smaller grid", {1, 1, 1}, 10, 0, 0, 300, -1, {10, 10, 10}, 300, -1},
        {"no buffer", {1, 1, 1}, 10, 0, 0, 0, 5, {10, 10, 10}, 0, -1},
        {"the longest vector's entry", {1, 1, 1}, 10, 0, 0, 2000, 1998, {10, 10, 10}, 1000, 1998},
        {"an entry past the buffer", {1, 1, 1}, 10, 0, 0, 2000, 2000, {10, 10, 10}, 1000, -1},
        {"a negative entry", {1, 1, 1}, 10, 0, 0, 2000, -7, {10, 10, 10}, 1000, -1},
    };
    for (const auto& c : cases) {
        Manip m = preview_record(c.size, c.density, c.mode, c.axis);
        m.max_index = c.max_index;
        const Vector_Preview_Draw d = vector_preview_draw(m, c.entries);
        EXPECT_EQ(d.grid, c.grid) << c.what;
        EXPECT_EQ(d.instances, c.instances) << c.what;
        EXPECT_EQ(d.max_index, c.uploaded_max_index) << c.what;
    }
}

// A preview volume at the origin seen from +z on a 128-pixel target, y up.
struct Field_Preview : renderer::Renderer_Gl_Test {
    static constexpr int32_t SIZE = 128;
    std::unique_ptr<renderer::Renderer_State> state;
    Context o;
    renderer::Overlay_Drawing table{};
    uint32_t grid = 0;
    uint32_t distance = 0;

    void SetUp() override {
        renderer::Renderer_Gl_Test::SetUp();
        if (IsSkipped()) return;
        state = renderer::renderer_state_create(SIZE, SIZE);
        ASSERT_EQ(init(o, {SIZE, SIZE}), "");
        table = drawing(o);
        o.voxel_size = 1;
        look_from(o, {0, 0, 6}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, 1);
        scene_at(1000);
    }
    void TearDown() override {
        if (state != nullptr) {
            fumorant_simulator::delete_ssbo(grid);
            if (distance != 0) glDeleteTextures(1, &distance);
            fini(o);
            renderer::renderer_state_destroy(std::move(state));
        }
        renderer::Renderer_Gl_Test::TearDown();
    }
    void fill_grid(std::span<const Entry> entries) {
        fumorant_simulator::delete_ssbo(grid);
        grid = fumorant_simulator::create_ssbo(entries.size_bytes()).value_or(0);
        ASSERT_TRUE(fumorant_simulator::update_ssbo_bytes(grid, std::as_bytes(entries), 2));
        o.vector_grid_ssbo = grid;
    }
    // The distance texture the records name: every texel puts the scene `voxels` from the
    // camera.
    void scene_at(float voxels) {
        if (distance == 0) {
            glCreateTextures(GL_TEXTURE_2D, 1, &distance);
            glTextureStorage2D(distance, 1, GL_RGBA32F, SIZE, SIZE);
        }
        const std::array<float, 4> texel = {0, 0, 0, voxels};
        glClearTexImage(distance, 0, GL_RGBA, GL_FLOAT, texel.data());
    }
    std::vector<renderer::Rgba8> picture(Manip m) {
        m.grid_texture = distance;
        o.specific_manips = {m};
        renderer::render_overlay(*state, &table, {0, 0, SIZE, SIZE}, 0);
        return renderer::read_rgba8(*state->overlay_texture);
    }
    std::array<int32_t, 2> pixel_of(const Vec3& p) const {
        const auto c = transform_point(o.view_projection, p);
        return {int32_t((c[0] / c[3] + 1) / 2 * SIZE), int32_t((c[1] / c[3] + 1) / 2 * SIZE)};
    }
};

// The brightest pixel of the 3 × 3 around the point's pixel, by alpha.
renderer::Rgba8 near(const Field_Preview& f, const std::vector<renderer::Rgba8>& pixels, const Vec3& p) {
    const auto [x, y] = f.pixel_of(p);
    renderer::Rgba8 best{};
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const renderer::Rgba8& q = pixels[size_t(y + dy) * Field_Preview::SIZE + size_t(x + dx)];
            if (q[3] > best[3]) best = q;
        }
    return best;
}

// A box of 2 seen from (6, 4, 5). `centre` lies on the plane; the view line through `clear`
// misses it.
TEST_F(Field_Preview, TheSlicePlaneShowsOnlyInTheSliceViewAtItsOffset) {
    look_at_origin(o, {6, 4, 5}, 1);
    const struct {
        int64_t mode, axis;
        double offset;
        Vec3 centre, clear;
    } cases[] = {
        {1, 1, 0, {0, -1, 0}, {0, 1, 0}},   {1, 1, 0.5, {0, 0, 0}, {0, -1, 0}}, {1, 1, 1, {0, 1, 0}, {0, -1, 0}},
        {1, 0, 1, {1, 0, 0}, {0, 1, 0}},    {1, 2, 0.5, {0, 0, 0}, {0, 3, 0}},
        {1, 7, 0.5, {0, 0, -1}, {0, 0, 1}},  // no axis: the lower z face, whatever the offsets
    };
    const auto alpha = [&](const std::vector<renderer::Rgba8>& pixels, const Vec3& p) {
        const auto [x, y] = pixel_of(p);
        return int(pixels[size_t(y) * SIZE + size_t(x)][3]);
    };
    for (const auto& c : cases) {
        Manip m = preview_record({2, 2, 2}, 0, c.mode, c.axis);
        m.values = {c.offset, c.offset, c.offset};
        const auto pixels = picture(m);
        const std::string what = "axis " + std::to_string(c.axis) + " offset " + std::to_string(c.offset);
        EXPECT_NEAR(alpha(pixels, c.centre), 178, 2) << what;
        const auto [x, y] = pixel_of(c.centre);
        const renderer::Rgba8 q = pixels[size_t(y) * SIZE + size_t(x)];
        EXPECT_LE(q[0] + q[1] + q[2], 3) << what << ": a dark plane";
        EXPECT_EQ(alpha(pixels, c.clear), 0) << what;
        m.display_mode = 0;
        EXPECT_EQ(alpha(picture(m), c.centre), 0) << what << ": the whole grid has no plane";
    }
}

TEST_F(Field_Preview, AHoveredHandleWhitensTheEdgesAcrossItsAxisAndShowsItsAxisLine) {
    look_at_origin(o, {6, 4, 5}, 1);
    Manip m = preview_record({2, 2, 2}, 0, 1, 1);
    m.display_mode = 0;  // no plane over the middle
    const auto white = [](const renderer::Rgba8& q) { return q[3] > 60 && q[0] > 0.9 * q[2]; };
    const auto blue = [](const renderer::Rgba8& q) { return q[3] > 60 && q[0] < 0.5 * q[2]; };
    const Vec3 along_x = {0, -1, 1}, along_y = {1, 0, -1}, along_z = {1, -1, 0};
    const auto count_near_centre = [&](const std::vector<renderer::Rgba8>& pixels) {
        const auto [cx, cy] = pixel_of({0, 0, 0});
        int n = 0;
        for (int32_t y = cy - 6; y <= cy + 6; ++y)
            for (int32_t x = cx - 6; x <= cx + 6; ++x) n += white(pixels[size_t(y) * SIZE + size_t(x)]) ? 1 : 0;
        return n;
    };

    const auto plain = picture(m);
    for (const Vec3& edge : {along_x, along_y, along_z}) EXPECT_TRUE(blue(near(*this, plain, edge))) << edge[0] << edge[1];
    m.axis_hot = {false, true, false};
    const auto hovered = picture(m);
    EXPECT_TRUE(white(near(*this, hovered, along_x)));
    EXPECT_TRUE(blue(near(*this, hovered, along_y))) << "along the hovered axis itself";
    EXPECT_TRUE(white(near(*this, hovered, along_z)));
    EXPECT_GT(count_near_centre(hovered), count_near_centre(plain) + 3) << "the y axis line through the middle";
}

// Two cells along x, seen face-on; the glyphs lie along x. The volume is thin in z so the
// box's front and back edges stay clear of the glyphs.
struct Two_Cells : Field_Preview {
    static constexpr double DENSITY = 0.5;  // cells of 2 units
    Manip m = preview_record({4, 2, 0.2}, DENSITY, 0, 2);

    Two_Cells() {
        m.values = {0.5, 0.5, 0.5};
        m.angle = 1;
        m.scale[2] = 0.5;
    }
    // Columns with glyph pixels in the band of rows through the cell centres, left and right
    // of the middle: the glyphs' lengths in pixels.
    std::array<int, 2> lengths(const std::vector<renderer::Rgba8>& pixels) const {
        const int32_t left = pixel_of({-1.8, 0, 0})[0], right = pixel_of({1.8, 0, 0})[0], mid = SIZE / 2;
        std::array<int, 2> n{};
        for (int32_t x = left; x <= right; ++x) {
            bool lit = false;
            for (int32_t y = mid - 8; y <= mid + 8; ++y) {
                const renderer::Rgba8& q = pixels[size_t(y) * SIZE + size_t(x)];
                lit = lit || (q[3] > 60 && q[0] + q[1] + q[2] > 60);
            }
            if (lit) ++n[x < mid ? 0 : 1];
        }
        return n;
    }
};

TEST_F(Two_Cells, GlyphLengthsFollowTheVectorsOverTheLongestLength) {
    const std::array<Entry, 3> entries = {{{1, 0, 0, 0}, {0.25f, 0, 0, 0}, {2, 0, 0, 0}}};
    fill_grid(entries);
    const struct {
        const char* what;
        int64_t mode, arrow_type, max_index;
        double min_size;
        double ratio;  // right length over left
    } cases[] = {
        {"slice, by the maximum magnitude", 1, 0, -1, 0, 0.25},
        {"slice, by entry 2's x", 1, 0, 2, 0, 0.25},
        {"slice, an entry past the buffer counts as none", 1, 0, 3, 0, 0.25},
        {"slice, minimum size 1", 1, 0, -1, 1, 1},
        {"line arrows", 0, 1, -1, 0, 0.25},
        {"line arrows, minimum size 1", 0, 1, -1, 1, 1},
    };
    for (const auto& c : cases) {
        m.display_mode = c.mode;
        m.arrow_type = c.arrow_type;
        m.max_index = c.max_index;
        m.max_magnitude = 1;
        m.scale[1] = c.min_size;
        const std::array<int, 2> n = lengths(picture(m));
        ASSERT_GT(n[0], 6) << c.what;
        // Two pixels of stripe width on a length of a few pixels.
        EXPECT_NEAR(double(n[1]) / n[0], c.ratio, 0.15 + 2.0 / n[0]) << c.what << ": " << n[0] << " and " << n[1];
    }
    // Normalised by entry 2's length of 2 instead of 1, the long glyph is half as long.
    m.display_mode = 1;
    m.scale[1] = 0;
    m.max_index = -1;
    const int by_magnitude = lengths(picture(m))[0];
    m.max_index = 2;
    EXPECT_NEAR(lengths(picture(m))[0], by_magnitude / 2.0, 3);
}

TEST_F(Two_Cells, AGridBufferShorterThanTheGridDrawsOnlyWhatItHolds) {
    const std::array<Entry, 1> entries = {{{1, 0, 0, 0}}};
    fill_grid(entries);
    m.max_magnitude = 1;
    for (const int64_t mode : {0, 1}) {
        m.display_mode = mode;
        m.arrow_type = 1;
        const std::array<int, 2> n = lengths(picture(m));
        EXPECT_GT(n[0], 6) << "mode " << mode;
        EXPECT_EQ(n[1], 0) << "mode " << mode << ": the second cell has no entry";
    }
}

// Zero, opposite and undefined vectors draw a glyph at the minimum length, never a vertex
// at a NaN position; the minimum size of a half keeps it visible.
TEST_F(Two_Cells, DegenerateVectorsStillDrawTheirGlyph) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        int64_t mode, arrow_type;
        Entry left, right;
    } cases[] = {
        {"slice: zero, NaN", 1, 0, {0, 0, 0, 0}, {nan, 0, 0, 0}},
        {"line arrows: zero, against the glyph", 0, 1, {0, 0, 0, 0}, {1, 0, 0, 0}},
        {"solid arrows: zero, against the glyph", 0, 0, {0, 0, 0, 0}, {0, 0, -1, 0}},
        {"solid arrows: NaN, infinite", 0, 0, {nan, nan, nan, 0}, {INFINITY, 0, 0, 0}},
    };
    m.scale = {DENSITY, 0.5, 1};
    m.max_magnitude = 1;
    for (const auto& c : cases) {
        const std::array<Entry, 2> entries = {c.left, c.right};
        fill_grid(entries);
        m.display_mode = c.mode;
        m.arrow_type = c.arrow_type;
        const std::array<int, 2> n = lengths(picture(m));
        EXPECT_GT(n[0], 0) << c.what;
        EXPECT_GT(n[1], 0) << c.what;
    }
}

TEST_F(Two_Cells, TheColourModesOfTheSolidArrows) {
    // Along x, in view: the longest on the left, none on the right.
    const std::array<Entry, 2> entries = {{{1, 0, 0, 0}, {0, 0, 0, 0}}};
    fill_grid(entries);
    m.max_magnitude = 1;
    m.scale = {DENSITY, 0.5, 1};
    const Vec3 left = {-0.5, 0, 0}, right = {1, 0, 0};
    const auto hue = [](const renderer::Rgba8& q) { return std::array<int, 3>{q[0], q[1], q[2]}; };

    m.color_mode = 0;
    auto pixels = picture(m);
    for (const Vec3& p : {left, right}) {
        const renderer::Rgba8 q = near(*this, pixels, p);
        EXPECT_GT(q[3], 200);
        EXPECT_TRUE(q[0] < q[1] && q[1] < q[2]) << "force blue: " << q[0] << " " << q[1] << " " << q[2];
    }
    m.color_mode = 2;
    pixels = picture(m);
    const renderer::Rgba8 hot = near(*this, pixels, left), cold = near(*this, pixels, right);
    EXPECT_GT(hot[0], 3 * hot[2]) << "full length is red";
    EXPECT_GT(cold[2], 3 * cold[0]) << "zero is blue";
    m.color_mode = 1;
    pixels = picture(m);
    EXPECT_NE(hue(near(*this, pixels, left)), hue(near(*this, pixels, right))) << "by the cell's place";
}

TEST_F(Two_Cells, GlyphsBehindTheSceneAreHidden) {
    const std::array<Entry, 2> entries = {{{1, 0, 0, 0}, {1, 0, 0, 0}}};
    fill_grid(entries);
    m.max_magnitude = 1;
    // The glyphs are about 6 voxels from the camera.
    const struct {
        int64_t mode, arrow_type;
    } previews[] = {{1, 0}, {0, 0}, {0, 1}};
    for (const auto& p : previews) {
        m.display_mode = p.mode;
        m.arrow_type = p.arrow_type;
        scene_at(100);
        EXPECT_GT(lengths(picture(m))[0], 4) << "mode " << p.mode << " type " << p.arrow_type << ": scene behind";
        scene_at(3);
        EXPECT_EQ(lengths(picture(m))[0], 0) << "mode " << p.mode << " type " << p.arrow_type << ": scene in front";
    }
}

}  // namespace
}  // namespace overlay
