/*
 * Tests the volume viewer's text and geometry helpers and the Debug tab of the viewport area,
 * which shows one simulator texture chain as a slice image with a probe readout. The pure helpers
 * turn a chain's byte size and count into a unit string, choose readback rows and value text by
 * format, and map slice directions, mouse UVs and scales onto voxels and image rectangles. The
 * fixture builds a simulator context whose Velocity chain is 32 cubed RGBA16F with two textures.
 * It then renders the tab and reads back the drawn glyph runs after each frame, so the tests can
 * look for exact strings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "fumorant2/renderer/volume_viewer.h"
#include "fumorant2/simulator/context.h"
#include "fumorant2/ui/tests/left_click.h"
#include "fumorant2/ui/tests/viewport_area_fixture.h"
#include "fumorant2/ui/volume_viewer_panel.h"
#include "tessel/tests/glyph_text.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;
using fs::Internal_Texture_Format;
using fs::Texture_Format;

// The size is split per texture (data_size / count) and then into units from the largest non-zero
// one down to bytes, with zero units in between kept. So 3 GiB plus 1 KiB reads "3G 0M 1K 0B". A
// count of 0 prints "0x 0B" whatever the data size.
TEST(Volume_Viewer_Text, MemorySizeByUnits) {
    constexpr int64_t MiB = 1 << 20;
    const struct {
        int64_t data_size, count;
        std::string_view text;
    } cases[] = {
        {2 * (16 * MiB + 12), 2, "2x 16M 0K 12B"},
        {3 * (2048 + 5), 3, "3x 2K 5B"},
        {7, 1, "1x 7B"},
        {(int64_t(3) << 30) + 1024, 1, "1x 3G 0M 1K 0B"},
        {4096, 0, "0x 0B"},  // a chain without textures
    };
    for (const auto& c : cases) EXPECT_EQ(viewer_memory_text(c.data_size, c.count), c.text) << c.text;
}

TEST(Volume_Viewer_Text, ReadbackRowsAndValues) {
    const struct {
        Texture_Format format;
        uint32_t rows;
    } formats[] = {{Texture_Format::RI, 1}, {Texture_Format::R, 1}, {Texture_Format::RG, 2},
                   {Texture_Format::RGB, 3}, {Texture_Format::RGBA, 4}, {Texture_Format::Invalid, 0},
                   {Texture_Format(9), 0}};
    // Each valid format gets one row per component, while Invalid and an out-of-range value such
    // as 9 get none.
    for (const auto& f : formats) EXPECT_EQ(viewer_readback_rows(f.format), f.rows) << int(f.format);

    // Integer formats show the value as padded decimal, hexadecimal and binary. Float formats show
    // a sign and seven decimals.
    const struct {
        Internal_Texture_Format internal;
        float value;
        std::string_view text;
    } values[] = {
        {Internal_Texture_Format::R8UI, 200, "200=0xC8=0b11001000"},
        {Internal_Texture_Format::R32UI, 5, "005=0x 5=0b     101"},
        {Internal_Texture_Format::RGBA16F, 0.5f, "+0.5000000"},
        {Internal_Texture_Format::R32F, -1.25f, "-1.2500000"},
    };
    for (const auto& v : values) EXPECT_EQ(viewer_readback_text(v.internal, v.value), v.text) << v.text;
}

TEST(Volume_Viewer_Geometry, SlicesProbesScalesAndImages) {
    const std::array<uint32_t, 3> size = {32, 16, 8};
    // The slice drops the axis it looks along: direction 0 keeps Y and Z, 1 keeps X and Z, 2 keeps
    // X and Y.
    EXPECT_EQ(viewer_slice_size(0, size), (std::array<int64_t, 2>{16, 8}));
    EXPECT_EQ(viewer_slice_size(1, size), (std::array<int64_t, 2>{32, 8}));
    EXPECT_EQ(viewer_slice_size(2, size), (std::array<int64_t, 2>{32, 16}));

    // The mouse at the top left quarter of the image; the image's v runs down, the
    // volume's axes up.
    const std::array<double, 2> uv = {0.25, 0.25};
    // The UV spans the two kept axes, with v flipped, and the 0.5 depth picks the middle of the
    // dropped axis. For direction 2 this gives x = 0.25 * 32 = 8, y = 0.75 * 16 = 12 and z = 0.5 *
    // 8 = 4. Direction 1 gives z = 0.75 * 8 = 6 and y = 8 from the depth. Direction 0 gives x = 16
    // from the depth.
    EXPECT_EQ(viewer_probe_voxel(uv, 2, 0.5, size), (std::array<int64_t, 3>{8, 12, 4}));
    EXPECT_EQ(viewer_probe_voxel(uv, 1, 0.5, size), (std::array<int64_t, 3>{8, 8, 6}));
    EXPECT_EQ(viewer_probe_voxel(uv, 0, 0.5, size), (std::array<int64_t, 3>{16, 4, 6}));

    // The scale is ten to the given power.
    EXPECT_DOUBLE_EQ(viewer_colour_scale(-5), 1e-5);
    EXPECT_DOUBLE_EQ(viewer_colour_scale(5), 1e5);

    // In the 400x300 area at (10, 20), a fitted 128x64 slice fills the width at 400x200 and is
    // centred 50 down. A slice drawn at its own size is centred at (10 + 136, 20 + 118). At scale
    // 400 the slice is four times larger and is shrunk back to the fitted rectangle. In the last
    // case, the width of 2048 and height of 64 fitted to 400 wide give a height of 12.5, drawn as
    // 12.
    const tessel::Rect area{10, 20, 400, 300};
    const struct {
        std::array<int64_t, 2> slice;
        bool fit;
        double scale;
        tessel::Rect image;
    } images[] = {
        {{128, 64}, true, 100, {10, 70, 400, 200}},   // fills the width, keeps the aspect
        {{64, 128}, true, 100, {135, 20, 150, 300}},  // fills the height
        {{128, 64}, false, 100, {146, 138, 128, 64}},  // as large as the slice
        {{128, 64}, false, 400, {10, 70, 400, 200}},   // shrunk into the area
        {{4096, 64}, true, 100, {10, 164, 400, 12}},   // at most the output texture, 2048 wide
    };
    for (const auto& c : images) {
        const tessel::Rect r = viewer_image_rect(area, {2048, 1024}, c.slice, c.fit, c.scale);
        EXPECT_EQ((std::array{r.x, r.y, r.w, r.h}), (std::array{c.image.x, c.image.y, c.image.w, c.image.h}))
            << c.slice[0] << "x" << c.slice[1] << " fit " << c.fit;
    }
    const renderer::Volume_Viewer start = renderer::volume_viewer_defaults();
    EXPECT_EQ(start.active_texture, fs::Texture_Name::Velocity);
    EXPECT_EQ(start.clipped_colour, (std::array<double, 3>{1, 1, 0}));
    EXPECT_DOUBLE_EQ(start.colour_scale[size_t(fs::Texture_Name::Pressure)], 0.1);
    EXPECT_EQ(start.swizzle[1][size_t(fs::Texture_Name::Divergence)], 0);
    EXPECT_DOUBLE_EQ(start.range_min[size_t(fs::Texture_Name::Collision3)], 0.254);
    EXPECT_DOUBLE_EQ(start.range_max[size_t(fs::Texture_Name::Advection)], 1);
}

TEST(Volume_Viewer_Geometry, TheProbeIsClampedAndSkippedWithoutOne) {
    std::array<int32_t, 3> voxel{};
    // A negative voxel or a zero-sized volume gives no probe. Otherwise each coordinate is clamped
    // into the volume, so 32 and 40 both become 31.
    EXPECT_FALSE(renderer::clamp_probe_voxel({-1, -1, -1}, {32, 32, 32}, &voxel));
    EXPECT_FALSE(renderer::clamp_probe_voxel({1, 1, 1}, {0, 0, 0}, &voxel));
    ASSERT_TRUE(renderer::clamp_probe_voxel({32, 5, 40}, {32, 32, 32}, &voxel));
    EXPECT_EQ(voxel, (std::array<int32_t, 3>{31, 5, 31}));
}

// The Debug tab of the viewport area over the default scene, with a simulator context whose
// Velocity chain the test describes.
struct Volume_Viewer_Tab : Viewport_Area_Fixture {
    renderer::Volume_Viewer viewer = renderer::volume_viewer_defaults();
    std::unique_ptr<fs::Context> simulator = std::make_unique<fs::Context>();
    std::unique_ptr<tessel_harness::Glyph_Reader> reader;
    std::vector<tessel_harness::Glyph_Run> runs;

    void SetUp() override {
        Viewport_Area_Fixture::SetUp();
        settings.general.debug = true;
        // Tab 3 is the Debug tab named in the fixture's comment. The debug setting is turned on
        // with it.
        project.viewport_tab = 3;
        viewer.output_texture = {7, 1024, 1024};
        ui.volume_viewer = &viewer;
        ui.simulator = simulator.get();
        fs::Texture_Swap_Chain& velocity = simulator->textures[size_t(fs::Texture_Name::Velocity)];
        velocity.size = {32, 32, 32};
        velocity.format = Texture_Format::RGBA;
        velocity.internal = Internal_Texture_Format::RGBA16F;
        velocity.chain_length = 2;
        // Two 32 cubed textures at 8 bytes per RGBA16F voxel give 262144 bytes each, which is the
        // "2x 256K 0B" the first tab test expects.
        velocity.data_size = 2 * 32 * 32 * 32 * 8;
        reader = std::make_unique<tessel_harness::Glyph_Reader>(h);
    }
    void shown(const tessel_harness::Frame_Input& input) {
        frame(input);
        runs = reader->runs();
    }
    // The readback rows show the voxel's components, all 0 here.
    int readback_rows() const {
        return int(std::count_if(runs.begin(), runs.end(), [](const auto& r) { return r.text == "+0.0000000"; }));
    }
    const tessel_harness::Glyph_Run* run(std::string_view text) const {
        for (const auto& r : runs)
            if (r.text == text) return &r;
        return nullptr;
    }
};

// The first frame draws the image before the controls report the slice size, so the display size
// is known only from the second frame on. The mouse starts at (-10, -10), outside the window, so
// the probe does not follow it in these frames.
TEST_F(Volume_Viewer_Tab, APinnedProbeIgnoresTheMouseAndShowsInTheAccentColour) {
    shown({.mouse_pos = {-10, -10}});
    EXPECT_EQ(viewer.display_size[0], 0) << "the slice's size is known from the controls, after the image";
    shown({.mouse_pos = {-10, -10}});
    ASSERT_GT(viewer.display_size[0], 0) << "the image is laid out";
    EXPECT_TRUE(run("2x 256K 0B"));
    EXPECT_EQ(readback_rows(), 4);

    // Left of the middle of the window, where the image is centred.
    const auto size = viewer.display_size;
    // Half a window width less a quarter of the image width puts the mouse near u = 0.25. The
    // default direction slices across X, so the probe's x is the middle of 32, which is 16.
    const std::array<int32_t, 2> near_corner = {tessel_harness::Harness::WIDTH / 2 - size[0] / 4,
                                                tessel_harness::Harness::HEIGHT / 2};
    shown({.mouse_pos = near_corner});
    const std::array<int64_t, 3> followed = viewer.probe_voxel;
    EXPECT_NE(followed, (std::array<int64_t, 3>{-1, -1, -1}));
    EXPECT_EQ(followed[0], 16) << "slices across X start in the middle";

    // The click pins the probe. After that, a 40 by 40 move leaves the voxel as it was, and its
    // coordinates are drawn in the style's accent colour.
    left_click([&](const tessel_harness::Frame_Input& in) { shown(in); }, near_corner);
    ASSERT_TRUE(viewer.probe_pinned);
    shown({.mouse_pos = {near_corner[0] + 40, near_corner[1] + 40}});
    EXPECT_EQ(viewer.probe_voxel, followed) << "the pinned probe stays";
    const std::string voxel_text = fmt::format("{} x {} x {}", followed[0], followed[1], followed[2]);
    const tessel_harness::Glyph_Run* read_voxel = run(voxel_text);
    ASSERT_TRUE(read_voxel) << voxel_text;
    const tessel::Color accent = h.ctx()->style.color(tessel::Color_Id::Accent);
    EXPECT_EQ((std::array{read_voxel->color.r, read_voxel->color.g, read_voxel->color.b}),
              (std::array{accent.r, accent.g, accent.b}));
}

// The slice size written into the viewer for the Velocity texture matches the direction set before
// the same frame.
TEST_F(Volume_Viewer_Tab, TheSliceSizeFollowsTheDirectionInTheSameFrame) {
    simulator->textures[size_t(fs::Texture_Name::Velocity)].size = {32, 16, 8};
    const struct {
        int64_t direction;
        std::array<int64_t, 2> slice;
    } cases[] = {{0, {16, 8}}, {1, {32, 8}}, {2, {32, 16}}};
    const size_t t = size_t(fs::Texture_Name::Velocity);
    for (const auto& c : cases) {
        viewer.slice_direction = c.direction;
        shown({.mouse_pos = {-10, -10}});
        EXPECT_EQ((std::array{viewer.slice_width[t], viewer.slice_height[t]}), c.slice) << c.direction;
    }
}

// Only the component format changes between cases. The internal format's name is shown while the
// format is valid, and "unknown" is shown for Invalid, which also has no readback rows.
TEST_F(Volume_Viewer_Tab, ReadbackRowsFollowTheComponentCount) {
    fs::Texture_Swap_Chain& velocity = simulator->textures[size_t(fs::Texture_Name::Velocity)];
    const struct {
        Texture_Format format;
        int rows;
        std::string_view shown_format;
    } cases[] = {{Texture_Format::R, 1, "RGBA16F"}, {Texture_Format::RG, 2, "RGBA16F"},
                 {Texture_Format::RGBA, 4, "RGBA16F"}, {Texture_Format::Invalid, 0, "unknown"}};
    for (const auto& c : cases) {
        velocity.format = c.format;
        shown({.mouse_pos = {-10, -10}});
        EXPECT_EQ(readback_rows(), c.rows) << c.shown_format << " " << int(c.format);
        EXPECT_TRUE(run(c.shown_format)) << c.shown_format;
    }
}

}  // namespace
}  // namespace fumorant2
