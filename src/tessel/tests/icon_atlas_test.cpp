/*
 * Tests loading the built-in icon table, packing icons into shelves, converting grey pixels to
 * RGBA, and baking the icon atlas through in-memory file and asset services. The bake tests give a
 * harness renderer those services. They then check sizes, offsets and texture coordinates against
 * the packing rules.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "assetry/in_memory_services.h"
#include "tessel/builtin_icons.h"
#include "tessel/harness/harness.h"
#include "tessel/icon_atlas.h"

namespace tessel {
namespace {

TEST(Builtin_Icons, TheGeneratedSetLoads) {
    Icons icons;
    ASSERT_EQ(register_icon_table(&icons, {builtin_icon_table, builtin_icon_table_count}), std::nullopt);
    // There are 578 icons at each of the two scales.
    EXPECT_EQ(icons.png_data[size_t(Icon_Scale::x100)].size(), 578u);
    EXPECT_EQ(icons.png_data[size_t(Icon_Scale::x250)].size(), 578u);
    // layer2 maps an icon to its second-layer icon.
    EXPECT_EQ(icons.layer2["disk_small"], "disk_small2");

    std::string_view aliases;
    for (size_t i = 0; i < builtin_icon_table_count; ++i)
        if (builtin_icon_table[i].name == "aliases.txt")
            aliases = {reinterpret_cast<const char*>(builtin_icon_table[i].bytes.data()), builtin_icon_table[i].bytes.size()};
    size_t lines = 0;
    for (char c : aliases) lines += c == '\n';
    // Newline bytes are counted, so a last line without a newline does not count.
    EXPECT_EQ(lines, 57u);
    EXPECT_FALSE(find_builtin_image("tessel_placeholder.png").empty());
}

TEST(Builtin_Icons, PillowReadsEveryImageWithItsModeAndSize) {
    std::string command = "/usr/bin/python3 " FUMO_TEST_DATA_DIR "/check_icon_pngs.py " FUMO_ICONS_DIR " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    for (char buffer[256]; fgets(buffer, sizeof buffer, pipe);) output += buffer;
    // A non-zero exit status fails the test and prints the script's combined output.
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_EQ(output, "1159\n");  // 578 icons at two scales and three images
}

TEST(Icon_Shelves, AnIconStartsANewShelfWhenItWouldReachTheEdge) {
    using Sizes = std::vector<std::array<int32_t, 2>>;
    Shelf_Packing too_wide = pack_icon_shelves(Sizes{{1024, 10}, {1024, 5}});
    // Icons keep a one-pixel gap, and the first sits at {1, 1}. A second 1024 wide icon has no
    // room on that shelf, so it moves to x 0 of a new shelf at y 12 (1 + 10 + 1). That makes the
    // height 18 (12 + 5 + 1).
    EXPECT_EQ(too_wide.offsets[0], (std::array{1, 1}));
    EXPECT_EQ(too_wide.offsets[1], (std::array{0, 12}));
    EXPECT_EQ(too_wide.height, 18);
    Shelf_Packing fits = pack_icon_shelves(Sizes{{1024, 10}, {1021, 5}});
    // Beside the first icon the x is 1 + 1024 + 1 = 1026. A 1021 wide icon ends at 2047 and fits,
    // while a 1022 wide one would end at 2048 and starts a new shelf. An empty list is 2 high.
    EXPECT_EQ(fits.offsets[1], (std::array{1026, 1}));
    EXPECT_EQ(fits.height, 12);
    EXPECT_EQ(pack_icon_shelves(Sizes{{1024, 10}, {1022, 5}}).offsets[1], (std::array{0, 12}));
    EXPECT_EQ(pack_icon_shelves(Sizes{}).height, 2);
}

TEST(Icon_Pixels, GreyAndGreyAlphaBecomeRgba) {
    using tessel_renderer::Channel_Kind;
    uint8_t out[4] = {};
    // RG is grey plus alpha, R is grey with alpha 255, and RF16 is refused.
    EXPECT_TRUE(pixels_to_rgba({1, 1, Channel_Kind::RG, {200, 128}}, out, 4));
    EXPECT_EQ((std::array{out[0], out[1], out[2], out[3]}), (std::array<uint8_t, 4>{200, 200, 200, 128}));
    EXPECT_TRUE(pixels_to_rgba({1, 1, Channel_Kind::R, {77}}, out, 4));
    EXPECT_EQ((std::array{out[0], out[1], out[2], out[3]}), (std::array<uint8_t, 4>{77, 77, 77, 255}));
    EXPECT_FALSE(pixels_to_rgba({1, 1, Channel_Kind::RF16, {0, 0}}, out, 4));
}

// A headless context whose renderer decodes through a memory mount and the asset system.
class Icon_Bake_Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(assetry::start_in_memory_services(&services));
        harness = std::make_unique<tessel_harness::Harness>();
        ctx = harness->ctx();
        ctx->renderer.vfsys_ctx = &services.fs;
        ctx->renderer.assetry_ctx = &services.assets;
    }
    void TearDown() override {
        // The harness goes first, because the renderer points at services.fs and services.assets.
        harness.reset();
        assetry::stop_in_memory_services(&services);
    }

    assetry::In_Memory_Services services;
    std::unique_ptr<tessel_harness::Harness> harness;
    Context* ctx = nullptr;
};

TEST_F(Icon_Bake_Test, ThePlaceholderAloneMakesA2049By14Atlas) {
    First_Frame_Resources resources;
    ASSERT_TRUE(first_frame_setup(ctx, &resources));
    EXPECT_NE(resources.icons_texture, nullptr);
    EXPECT_NE(resources.shadow_texture, nullptr);
    EXPECT_NE(ctx->style.fonts[size_t(Font_Id::Font_Mono)], nullptr);

    // texture_data is emptied so that only the bake fills it.
    ctx->icons.texture_data = {};
    Icon_Bake_Result baked = bake_icons(ctx);
    ASSERT_EQ(baked.error, "");
    EXPECT_EQ(baked.atlas.width, 2049);
    EXPECT_EQ(baked.atlas.height, 14);
    const Icon& a = ctx->icons.texture_data[size_t(Icon_Scale::x100)].at("tessel_placeholder");
    const Icon& b = ctx->icons.texture_data[size_t(Icon_Scale::x250)].at("tessel_placeholder");
    std::array<std::array<int32_t, 2>, 2> offsets{a.offset, b.offset};
    std::sort(offsets.begin(), offsets.end());
    EXPECT_EQ(offsets[0], (std::array{1, 1}));
    // The two placeholder copies sit side by side: 1 + 12 + 1 = 14. The atlas height is also 14 =
    // 1 + 12 + 1.
    EXPECT_EQ(offsets[1], (std::array{14, 1}));
    EXPECT_EQ(a.size, (std::array{12, 12}));
    // Texture coordinates are pixels divided by the atlas size, 2049 by 14.
    EXPECT_DOUBLE_EQ(a.uv2[0] - a.uv1[0], 12.0 / 2049);
    EXPECT_DOUBLE_EQ(a.uv2[1] - a.uv1[1], 12.0 / 14);
    EXPECT_DOUBLE_EQ(a.uv1[0], a.offset[0] / 2049.0);
    // The placeholder is grey-alpha: every pixel of its copy is grey.
    const uint8_t* corner = &baked.atlas.data[(size_t(a.offset[1]) * 2049 + size_t(a.offset[0])) * 4];
    EXPECT_EQ(corner[0], corner[1]);
    EXPECT_EQ(corner[1], corner[2]);
    EXPECT_EQ(corner[3], 255);
    EXPECT_EQ(baked.atlas.data[0], 0);  // the border pixel stays clear
}

TEST_F(Icon_Bake_Test, AnIconThatDoesNotDecodeIsNamed) {
    static const uint8_t not_png[] = {'n', 'o', 't', ' ', 'p', 'n', 'g'};
    // Bytes that are not a PNG at the x250 scale make the bake fail with the icon and scale named,
    // and leave no atlas data.
    ctx->icons.png_data[size_t(Icon_Scale::x250)]["broken"] = not_png;
    Icon_Bake_Result baked = bake_icons(ctx);
    EXPECT_EQ(baked.error, "Icon broken at scale x250 does not decode");
    EXPECT_TRUE(baked.atlas.data.empty());
}

}  // namespace
}  // namespace tessel
