// The export preview's picture on files written by ImageMagick: the composited read-back
// against the compositing done here, the channel mask, and when the file is read again.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "assetry/assetry.h"
#include "assetry/image.h"
#include "fumorant2/export/export_paths.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/simulator/tests/gl_fixture.h"
#include "fumorant2/simulator/tests/host_files.h"
#include "fumorant2/ui/export_preview_image.h"
#include "fumorant2/ui/tests/texture_backend.h"
#include "tessel/harness/harness.h"
#include "tessel/layout.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;

// Channels as plain ints, so -1 can stand for "no output texture".
struct Color8 {
    int r, g, b, a;
};

class Export_Preview_Image_Gl : public fs::Simulator_Gl_Test, protected fs::Host_Files {
protected:
    void SetUp() override {
        fs::Simulator_Gl_Test::SetUp();
        // The GL base may skip the test or fail; returning here leaves h unset, and TearDown
        // checks for that.
        if (IsSkipped() || HasFatalFailure()) return;
        open_host_files();
        if (HasFatalFailure()) return;
        // Builds only the export preview program, the one program these tests need.
        ASSERT_TRUE(fs::build_only(ctx, {fs::Program_Type::Export_Preview}));
        // mkdtemp replaces the X's in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/export_preview_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        h = std::make_unique<tessel_harness::Harness>();
        // Bound to the harness context; TearDown resets it before the harness.
        backend = std::make_unique<testing::Texture_Backend_Scope>(h->ctx(), true);
        h->ctx()->vfsys_ctx = &fs;
        h->ctx()->assetry_ctx = &assets;
        ui.simulator = &ctx;
        node = project.add<nodes::Node_Render>();
        node->directory = dir;
        node->export_mode = nodes::Export_Image_Mode::Sequence;
        // Matches the 4 x 4 images written by write_image and write_exr.
        node->cached_sizes.sprite_size = {4, 4};
        node->scale_to_fit = true;
        // Named "smoke", the part name the multi-part EXR test expects to be picked.
        nodes::Node_Render_Row* row = nodes::node_render_add_row(node, nodes::Capture_Type::Smoke, false);
        row->dst.name = "smoke";
        // Previews the last row, index 0 here.
        node->export_preview_idx = int64_t(node->rows.size()) - 1;
    }
    void TearDown() override {
        if (h) release_export_preview(&state);
        backend.reset();
        h.reset();
        fs::release_programs(ctx);
        close_host_files();
        // dir is still empty when SetUp stopped before mkdtemp.
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    std::string path_of_frame(int64_t frame) {
        Export_Host host;
        host.vfsys = &fs;
        // The file the preview reads for that frame of the previewed row.
        return get_export_node_filename(host, node, frame, node->export_preview_idx);
    }
    // ImageMagick writes the frame's file: a flat colour of 4 x 4 pixels.
    void write_image(const std::string& format, Color8 c, const std::string& extra = "") {
        const std::string path = path_of_frame(0);
        // ImageMagick's rgba() takes alpha from 0 to 1, so 128 becomes about 0.502. The extra
        // options come before the output, and the quotes keep the path whole for the shell.
        const std::string command = "convert -size 4x4 xc:'rgba(" + std::to_string(c.r) + "," + std::to_string(c.g) +
                                    "," + std::to_string(c.b) + "," + std::to_string(c.a / 255.0) + ")' " + extra +
                                    " " + format + ":'" + path + "'";
        // Requires the "convert" tool on the PATH; any non-zero exit fails here.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // A single-layer float EXR of one flat colour, written by our EXR writer as the input of
    // the OpenEXR tools.
    void write_exr(const std::string& path, std::array<float, 4> color) {
        std::vector<float> pixels;
        // 16 pixels for 4 x 4, with RGBA floats interleaved.
        for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), color.begin(), color.end());
        assetry::Image* image = assetry::image_new("fixture");
        std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(pixels.data()), pixels.size() * sizeof(float));
        ASSERT_TRUE(assetry::image_add_layer(image, "main", assetry::Image_Format::RGBA_F32, 4, 4, bytes,
                                             assetry::Pixel_Mode::COPY));
        assetry::Resource* write = assetry::write_file(&assets, path, "EXR", image, 0, {});
        // Waits for the asynchronous write before checking its status.
        assetry::wait(write);
        EXPECT_EQ(assetry::poll(write), assetry::Status::COMPLETED);
        assetry::dispose(write);
        assetry::image_free(image);
    }
    void frame() {
        h->begin_frame({.mouse_pos = {-10, -10}});
        const tessel::Unit fill[] = {tessel::Unit::fill()};
        tessel::layout_row(h->ctx(), fill, fill, true);
        Export_Host host;
        host.vfsys = &fs;
        export_preview_image(h->ctx(), &ui, host, node, &state, 0, 1);
        h->end_frame();
    }
    // The preview's first output pixel.
    Color8 output() {
        // No output texture yet; the -1 values fail every expect_near.
        if (state.output_texture.chain_length == 0) return {-1, -1, -1, -1};
        // Completes pending GL work so the read-back sees this frame's render.
        glFinish();
        // 4 x 4 RGBA8 is 64 bytes; the first texel is bytes 0 to 3.
        std::array<uint8_t, 64> texels{};
        glGetTextureImage(GLuint(state.output_texture.current_handle), 0, GL_RGBA, GL_UNSIGNED_BYTE, int(texels.size()),
                          texels.data());
        return {texels[0], texels[1], texels[2], texels[3]};
    }
    // What the preview should show of the colour over the UI background.
    Color8 composited(Color8 c, bool straight) {
        const tessel::Color bg = h->ctx()->style.color(tessel::Color_Id::Background);
        const double a = c.a / 255.0;
        const auto one = [&](int v, int b) {
            // A 2.2 power approximates sRGB decoding: 200 gives about 0.586 linear. Straight alpha
            // scales it by a (about 0.294 for alpha 128), while premultiplied adds it as is, both
            // over the background times (1 - a).
            const double lin = std::pow(v / 255.0, 2.2), back = std::pow(b / 255.0, 2.2);
            const double out = straight ? back * (1 - a) + lin * a : back * (1 - a) + lin;
            return int(std::lround(std::pow(out, 1 / 2.2) * 255));
        };
        // Alpha is 255 because the result lies over the opaque background.
        return {one(c.r, bg.r), one(c.g, bg.g), one(c.b, bg.b), 255};
    }
    void expect_near(Color8 got, Color8 want, const char* what) {
        // One step of tolerance covers rounding in the shader and in std::lround.
        EXPECT_NEAR(got.r, want.r, 1) << what;
        EXPECT_NEAR(got.g, want.g, 1) << what;
        EXPECT_NEAR(got.b, want.b, 1) << what;
        EXPECT_EQ(got.a, 255) << what;
    }

    fs::Context ctx;
    std::string dir;
    test_nodes::Project project;
    nodes::Node_Render* node = nullptr;
    std::unique_ptr<tessel_harness::Harness> h;
    std::unique_ptr<testing::Texture_Backend_Scope> backend;
    Main_Ui ui;
    Export_Preview_State state;
};

TEST_F(Export_Preview_Image_Gl, CompositesStraightAndPremultipliedOverTheBackground) {
    const Color8 color{200, 100, 50, 128};
    const struct {
        const char* what;
        nodes::Exported_Image_File_Type type;
        std::string format;
        fs::Blend_Mode blend;
    } cases[] = {
        {"PNG straight", nodes::Exported_Image_File_Type::Png, "PNG32", fs::Blend_Mode::Straight_Alpha},
        {"PNG premultiplied", nodes::Exported_Image_File_Type::Png, "PNG32", fs::Blend_Mode::Premultiplied_Alpha},
        {"TGA straight", nodes::Exported_Image_File_Type::Tga, "TGA", fs::Blend_Mode::Straight_Alpha},
    };
    for (const auto& c : cases) {
        // Released before each case so the new file is read instead of the previous case's image.
        release_export_preview(&state);
        node->file_type = c.type;
        node->render.common.blend_mode = c.blend;
        write_image(c.format, color);
        frame();
        ASSERT_NE(state.loaded_image, nullptr) << c.what << " " << path_of_frame(0);
        expect_near(output(), composited(color, c.blend == fs::Blend_Mode::Straight_Alpha), c.what);
    }
    // Mask 2 shows green alone, uncomposited, as grey: green 100 gives (100, 100, 100).
    state.channel_mask = 2;
    frame();
    expect_near(output(), {100, 100, 100, 255}, "G alone: an opaque grey of green");
}

TEST_F(Export_Preview_Image_Gl, EXRShowsItsOnlyLayerOrTheOneNamedLikeTheDestination) {
    node->file_type = nodes::Exported_Image_File_Type::Exr;
    node->render.common.blend_mode = fs::Blend_Mode::Straight_Alpha;
    state.channel_mask = 1;
    const std::string frame_path = path_of_frame(0);
    // One layer, whatever its name.
    write_exr(frame_path, {0.25f, 0, 0, 1});
    frame();
    ASSERT_NE(state.loaded_image, nullptr);
    // 0.25 × 255 = 63.75, which rounds to 64 because no gamma curve is applied.
    EXPECT_NEAR(output().r, 64, 1) << "a float layer is shown without gamma";

    // Two parts named by exrmultipart: the one named like the row is shown.
    const std::string fire = dir + "/fire.exr", smoke = dir + "/smoke.exr";
    write_exr(fire, {1, 0, 0, 1});
    write_exr(smoke, {0.5f, 0, 0, 1});
    std::filesystem::remove(frame_path);
    // Combines the two files into parts named "fire" and "smoke" at the frame's path.
    const std::string command = "exrmultipart -combine -i '" + fire + "::fire' '" + smoke + "::smoke' -o '" +
                                frame_path + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Released so the next frame reads the new file.
    release_export_preview(&state);
    frame();
    ASSERT_NE(state.loaded_image, nullptr);
    // 0.5 × 255 = 127.5, shown as 128.
    EXPECT_NEAR(output().r, 128, 1) << "the smoke part (0.5), not the fire part (1)";
}

TEST_F(Export_Preview_Image_Gl, ReadsANewImageOnceMoreThenOnlyAfterAnExport) {
    node->render.common.blend_mode = fs::Blend_Mode::Straight_Alpha;
    state.channel_mask = 1;  // red alone, as grey: the file's red tells which file was read
    write_image("PNG32", {10, 0, 0, 255});
    frame();
    EXPECT_EQ(output().r, 10);
    write_image("PNG32", {20, 0, 0, 255});
    frame();
    EXPECT_EQ(output().r, 20) << "the next frame stores the key and reads once more";
    write_image("PNG32", {30, 0, 0, 255});
    frame();
    EXPECT_EQ(output().r, 20) << "then not again while nothing changes";
    // A changed finish time marks an export as done and makes the preview read the file again.
    ui.last_export_finish_time = 12.5;
    frame();
    EXPECT_EQ(output().r, 30) << "a finished export reads it again";
}

TEST_F(Export_Preview_Image_Gl, SixteenBitLayersShowTheFailedLoadLabel) {
    // A 16-bit PNG that the preview cannot load.
    write_image("PNG64", {200, 100, 50, 255}, "-depth 16");
    frame();
    EXPECT_EQ(state.loaded_image, nullptr);
    const std::string name = std::filesystem::path(path_of_frame(0)).filename().string();
    const std::string label = " Could not load image file '" + name + "'";
    // The label is checked by counting text-coloured glyphs, which must be at least the label's
    // length.
    EXPECT_GE(tessel_harness::count_glyphs(*h->draw_list(), h->ctx()->style.color(tessel::Color_Id::Text)),
              int(label.size()));
}

}  // namespace
}  // namespace fumorant2
