/*
 * Tests the backplate pass. sequence_frame_path and count_sequence_frames turn a numbered file
 * into a frame series. backplate_internal_format decides which decoded formats reach the texture
 * chain unchanged. backplate_render reads the chosen file through the task pool and puts it behind
 * the simulator's image in a 32 by 16 RGBA32F target. The Backplate fixture builds only the
 * backplate and background-colour programs, gives the context a backplate chain and host file
 * mounts, and sets a 2:1 camera and viewport. Each test writes images into a temporary directory,
 * fills the target with a known simulator pixel, renders frames until last_filepath or has_failed
 * shows the read ended, then reads the target back.
 */
#include "fumorant2/simulator/render_backplate.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

#include "assetry/assetry.h"
#include "assetry/image.h"
#include "fumorant2/simulator/dispatch.h"
#include "gl_fixture.h"
#include "host_files.h"
#include "taskpool/taskpool.h"
#include "testsupport/command.h"
#include "testsupport/eventually.h"
#include "testsupport/log_capture.h"
#include "testsupport/temp_dir.h"
#include "vfsys/mount_kinds.h"
#include "vfsys/vfsys.h"

namespace fumorant_simulator {
namespace {

// k is added to the run of digits just before the extension, and the width grows only when the sum
// needs it: 0998 + 4 gives 1002 and 9 + 1 gives 10. A name with no digits comes back unchanged,
// and a name with no extension gives an empty string.
TEST(SequenceFramePath, NumbersCountUpInTheirWidth) {
    struct Case {
        const char* path;
        int64_t k;
        const char* want;
    } cases[] = {
        {"shots/plate10.png", 5, "shots/plate15.png"},
        {"plate09.exr", 1, "plate10.exr"},
        {"plate_0998.png", 4, "plate_1002.png"},
        {"9.png", 1, "10.png"},
        {"0998.png", 4, "1002.png"},
        {"plate.png", 3, "plate.png"},
        {"v1.2/plate.png", 0, "v1.2/plate.png"},
        {"no_extension", 0, ""},
        // Too long for a 64-bit number: no sequence.
        {"p123456789012345678901234567890.png", 2, "p123456789012345678901234567890.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(sequence_frame_path(c.path, c.k), c.want) << c.path;
}

// Only formats whose texels go into a listed texture format unchanged map to one. Both SRGBA and
// RGBA_UNORM8 map to RGBA8. The other four formats listed give nullopt.
TEST(BackplateFormats, OnlyFormatsTheChainHoldsAsTheyAre) {
    using F = assetry::Image_Format;
    struct Case {
        F format;
        std::optional<Internal_Texture_Format> want;
    } cases[] = {
        {F::SRGBA, Internal_Texture_Format::RGBA8},     {F::RGBA_UNORM8, Internal_Texture_Format::RGBA8},
        {F::RG_F16, Internal_Texture_Format::RG16F},     {F::RGBA_F32, Internal_Texture_Format::RGBA32F},
        {F::SRGB, std::nullopt},                         {F::RGB_F16, std::nullopt},
        {F::RGBA_UNORM16, std::nullopt},                 {F::RGBA_U8, std::nullopt},
    };
    // backplate_internal_format takes the raw uint16_t value, so each case casts its enum.
    for (const Case& c : cases) EXPECT_EQ(backplate_internal_format(uint16_t(c.format)), c.want) << int(c.format);
}

// Writes a PNG through Debian's Python imaging library: `draw` is Python code on `im`,
// made in `mode` and filled with `fill` first.
void write_png(const std::string& path, int w, int h, const std::string& draw, const std::string& mode = "RGBA",
               const std::string& fill = "(0, 0, 0, 255)") {
    // The script reaches the shell inside double quotes, so `draw`, `mode` and `fill` must not
    // hold double quotes. Python strings in them use single quotes.
    std::string script = "from PIL import Image, ImageDraw\n"
                         "im = Image.new('" + mode + "', (" + std::to_string(w) + ", " + std::to_string(h) + "), " +
                         fill + ")\n"
                         "d = ImageDraw.Draw(im)\n" + draw + "\nim.save('" + path + "')\n";
    // 2>&1 puts Python's error text into r.output, so a failed write reports why.
    testsupport::Command_Result r = testsupport::run_command("/usr/bin/python3 -c \"" + script + "\" 2>&1");
    ASSERT_EQ(r.status, 0) << r.output;
}

// Each test gets a fresh GL context, host mounts, temporary directory, context and target.
class Backplate : public Simulator_Gl_Test, protected Host_Files {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        // Nothing after this can run without a GL context, so a skipped or failed base setup ends
        // SetUp here.
        if (IsSkipped() || HasFatalFailure()) return;
        open_host_files();
        if (HasFatalFailure()) return;
        ctx.vfsys_ctx = &fs;
        ctx.assetry_ctx = &assets;
        // Only the two programs the backplate uses are compiled, which keeps setup short.
        ASSERT_TRUE(build_only(ctx, {Program_Type::Render_Backplate, Program_Type::Render_Backcolor}));
        // The context needs a backplate chain before the first render. The target is a separate 32
        // by 16 float chain, so each pixel reads back as four floats.
        ctx.textures[size_t(Texture_Name::Backplate_Texture)] =
            *make_texture_chain({Texture_Name::Backplate_Texture, 1, Internal_Texture_Format::RGBA8, true,
                                 Texture_Addressing_Mode::Clamp, {32, 32, 0}, false});
        target = *make_texture_chain({Texture_Name::Render_Final, 1, Internal_Texture_Format::RGBA32F, true,
                                      Texture_Addressing_Mode::Clamp, {32, 16, 0}, false});
        Simulation_Context& sim = ctx.sim_ctx;
        // The camera and viewport are both 2:1, like the 32 by 16 target; the crop test relies on
        // this.
        sim.cam_aspect = 2;
        sim.viewport_aspect = 2;
        sim.backplate.active = true;
    }
    void TearDown() override {
        // Release runs in reverse order of setup, and the GL context goes last because every step
        // before it uses GL.
        backplate_release(ctx);
        delete_texture_chain(target);
        for (Texture_Swap_Chain& c : ctx.textures) delete_texture_chain(c);
        release_programs(ctx);
        close_host_files();
        Simulator_Gl_Test::TearDown();
    }
    // Stands in for the simulator's image: every texel of the target gets `pixel`.
    void fill_target(std::array<float, 4> pixel) {
        std::vector<float> texels(size_t(target.size[0] * target.size[1]), 0.0f);
        texels.clear();
        for (uint32_t i = 0; i < target.size[0] * target.size[1]; ++i) texels.insert(texels.end(), pixel.begin(), pixel.end());
        glTextureSubImage2D(GLuint(target.current_handle), 0, 0, 0, GLsizei(target.size[0]), GLsizei(target.size[1]),
                            GL_RGBA, GL_FLOAT, texels.data());
    }
    // The pixel at the frame's centre, away from the image's filtered edges.
    std::array<float, 4> centre_pixel() {
        std::vector<float> all = read_target();
        // For 32 by 16, this is row 8, column 16, float index (8 * 32 + 16) * 4 = 1088.
        size_t at = size_t((target.size[1] / 2) * target.size[0] + target.size[0] / 2) * 4;
        return {all[at], all[at + 1], all[at + 2], all[at + 3]};
    }
    std::vector<float> read_target() {
        // Makes earlier image stores by compute dispatches visible to the texture read that
        // follows.
        glMemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT);
        std::vector<float> texels(size_t(target.size[0] * target.size[1]) * 4);
        // The buffer size is given in bytes, four per float.
        glGetTextureImage(GLuint(target.current_handle), 0, GL_RGBA, GL_FLOAT, GLsizei(texels.size() * 4), texels.data());
        return texels;
    }
    // Renders frames until the backplate holds `path`.
    bool render_until_loaded(const std::string& path) {
        // eventually polls the lambda. Each poll renders one frame, so backplate_render can take
        // up a finished read and set last_filepath.
        return testsupport::eventually([&] {
            backplate_render(ctx, target);
            return ctx.sim_ctx.backplate.last_filepath == path;
        });
    }
    // Counts the files the host mount has opened, which shows whether a failed path was read
    // again.
    uint64_t files_opened() { return fs.sys_mount->statistics.total_files.load(); }

    testsupport::Temp_Dir dir;
    Context ctx;
    Texture_Swap_Chain target;
};

TEST_F(Backplate, SequencesCountTheirFramesAndClampTheFrameIndex) {
    // Writes plate_0998 to plate_1002, each 2 by 2, with red equal to its offset 0 to 4. The red
    // channel then tells which frame is shown.
    for (int i = 998; i <= 1002; ++i)
        write_png(dir.file("plate_" + std::string(i < 1000 ? "0" : "") + std::to_string(i) + ".png"), 2, 2,
                  "d.rectangle((0, 0, 1, 1), fill=(" + std::to_string(i - 998) + ", 0, 0, 255))");
    write_png(dir.file("still.png"), 2, 2, "");
    EXPECT_EQ(count_sequence_frames(&fs, dir.file("plate_0998.png")), 5);
    EXPECT_EQ(count_sequence_frames(&fs, dir.file("still.png")), 1);
    EXPECT_EQ(count_sequence_frames(&fs, dir.file("missing.png")), 0);
    EXPECT_EQ(count_sequence_frames(&fs, "nowhere://plate_0001.png"), 1);

    ctx.sim_ctx.backplate.animated = true;
    ctx.sim_ctx.backplate.filename = dir.file("plate_0998.png");
    // Frame 10 is past the five frames, so it is clamped to the last one, plate_1002, at offset 4.
    ctx.sim_ctx.backplate.current_frame = 10;
    fill_target({0, 0, 0, 0});
    ASSERT_TRUE(render_until_loaded(dir.file("plate_1002.png")));
    // Frame 4 is red 4 of 255 where the simulator is transparent.
    EXPECT_NEAR(centre_pixel()[0], 4.0f / 255, 1e-3);
}

TEST_F(Backplate, AWiderImageFillsTheHeightAndIsCroppedAtTheSides) {
    // Frame 2:1, image 4:1 in four bands: only the two middle bands show, each over half the frame.
    write_png(dir.file("wide.png"), 64, 16,
              "d.rectangle((0, 0, 15, 15), fill=(255, 0, 0, 255))\n"
              "d.rectangle((16, 0, 31, 15), fill=(0, 255, 0, 255))\n"
              "d.rectangle((32, 0, 47, 15), fill=(0, 0, 255, 255))\n"
              "d.rectangle((48, 0, 63, 15), fill=(255, 255, 255, 255))");
    // The 64 by 16 image scaled to the frame's 16 rows stays 64 wide. The 32-column frame
    // therefore shows image columns 16 to 47, the green band on the left and the blue band on the
    // right.
    ctx.sim_ctx.backplate.filename = dir.file("wide.png");
    fill_target({0, 0, 0, 0});
    ASSERT_TRUE(render_until_loaded(dir.file("wide.png")));
    std::vector<float> out = read_target();
    int wrong = 0;
    for (uint32_t y = 0; y < target.size[1]; ++y)
        for (uint32_t x = 0; x < target.size[0]; ++x) {
            const float* p = &out[size_t(y * target.size[0] + x) * 4];
            // Columns 15 and 16 lie where filtering mixes green and blue.
            if (x == 15 || x == 16) continue;  // the seam, filtered
            bool left = x < 16;
            // Counts wrong pixels instead of asserting each, so a failure reports how many. The
            // left half must be pure green, the right half pure blue, and all opaque.
            wrong += std::abs(p[0]) > 1e-3f || std::abs(p[1] - (left ? 1.0f : 0.0f)) > 1e-3f ||
                     std::abs(p[2] - (left ? 0.0f : 1.0f)) > 1e-3f || std::abs(p[3] - 1) > 1e-3f;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Backplate, SimulatorAlphaChoosesBetweenItsColourAndTheBackplate) {
    // 51, 102 and 204 of 255 are the 0.2, 0.4 and 0.8 the second case wants.
    write_png(dir.file("plate.png"), 4, 2, "d.rectangle((0, 0, 3, 1), fill=(51, 102, 204, 255))");
    ctx.sim_ctx.backplate.filename = dir.file("plate.png");
    struct Case {
        std::array<float, 4> simulator;
        std::array<float, 4> want;
    } cases[] = {
        {{0.3f, 0.5f, 0.7f, 1}, {0.3f, 0.5f, 0.7f, 1}},
        {{0, 0, 0, 0}, {0.2f, 0.4f, 0.8f, 1}},
    };
    // An opaque simulator pixel is kept as it is. A fully transparent one shows the backplate,
    // which is opaque.
    for (const Case& c : cases) {
        fill_target(c.simulator);
        ASSERT_TRUE(render_until_loaded(dir.file("plate.png")));
        std::array<float, 4> out = centre_pixel();
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(out[i], c.want[i], 2e-3) << i;
    }
}

TEST_F(Backplate, ThreeChannelImagesAreWidenedAndUnsupportedFormatsRefused) {
    // The RGB file has no alpha and must be shown with alpha 1. The I;16 file is one 16-bit
    // channel and must be refused with a log line.
    write_png(dir.file("rgb.png"), 4, 2, "", "RGB", "(51, 102, 204)");
    write_png(dir.file("sixteen.png"), 4, 2, "", "I;16", "40000");
    struct Case {
        const char* file;
        bool shown;
    } cases[] = {{"rgb.png", true}, {"sixteen.png", false}};
    for (const Case& c : cases) {
        std::string path = dir.file(c.file);
        ctx.sim_ctx.backplate.filename = path;
        fill_target({0, 0, 0, 0});
        testsupport::Log_Capture log;
        ASSERT_TRUE(testsupport::eventually([&] {
            backplate_render(ctx, target);
            // Stops on either outcome, the path shown or the load failed, because the refused case
            // never sets last_filepath.
            return ctx.sim_ctx.backplate.last_filepath == path || ctx.backplate_load.has_failed;
        })) << c.file;
        EXPECT_EQ(ctx.sim_ctx.backplate.last_filepath == path, c.shown) << c.file;
        EXPECT_EQ(log.contains("is not supported"), !c.shown) << log.all();
        // A refused image draws nothing, so the target keeps its transparent zero fill.
        std::array<float, 4> want = c.shown ? std::array<float, 4>{0.2f, 0.4f, 0.8f, 1} : std::array<float, 4>{};
        std::array<float, 4> got = centre_pixel();
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 2e-3) << c.file << " " << i;
    }
}

TEST_F(Backplate, AFailedPathIsReadOnceUntilTheFileChanges) {
    std::string path = dir.file("broken.png");
    // The file exists but holds text, so the read opens it and then fails.
    ASSERT_TRUE(testsupport::write_file(path, "not an image"));
    ctx.sim_ctx.backplate.filename = path;
    testsupport::Log_Capture log;
    uint64_t before = files_opened();
    ASSERT_TRUE(testsupport::eventually([&] {
        backplate_render(ctx, target);
        return ctx.backplate_load.has_failed;
    }));
    for (int frame = 0; frame < 10; ++frame) backplate_render(ctx, target);
    // Ten more frames on the same failed path must not reopen it or log again. The open count
    // stays 1, one warning names the path, and last_filepath stays empty.
    EXPECT_EQ(files_opened() - before, 1u);
    int warnings = 0;
    for (const std::string& line : log.lines) warnings += line.find(path) != std::string::npos;
    EXPECT_EQ(warnings, 1) << log.all();
    EXPECT_EQ(ctx.sim_ctx.backplate.last_filepath, "");

    // Another path in between: coming back reads the broken file again.
    write_png(dir.file("good.png"), 2, 2, "");
    ctx.sim_ctx.backplate.filename = dir.file("good.png");
    ASSERT_TRUE(render_until_loaded(dir.file("good.png")));
    ctx.sim_ctx.backplate.filename = path;
    // Coming back to the path after a good file opens the broken file exactly once more.
    uint64_t opened = files_opened();
    ASSERT_TRUE(testsupport::eventually([&] {
        backplate_render(ctx, target);
        return ctx.backplate_load.has_failed;
    }));
    EXPECT_EQ(files_opened() - opened, 1u);

    // A good file in its place is read.
    write_png(path, 2, 2, "");
    // The path is the same as the failed one, so this succeeds only if the rewritten file is
    // noticed without a path change in between.
    EXPECT_TRUE(render_until_loaded(path));
}

TEST_F(Backplate, APendingReadDoesNotHoldTheFrame) {
    write_png(dir.file("plate.png"), 2, 2, "d.rectangle((0, 0, 1, 1), fill=(255, 255, 255, 255))");
    ctx.sim_ctx.backplate.filename = dir.file("plate.png");
    // Every worker busy until the test lets go: the read stays queued.
    std::atomic<bool> release = false;
    // One blocking task is queued per worker, so every worker is taken.
    int64_t workers = taskpool::statistics(&pool).workers.size();
    std::atomic<int64_t> blocked = 0;
    struct Block {
        std::atomic<bool>* release;
        std::atomic<int64_t>* blocked;
    } block{&release, &blocked};
    for (int64_t i = 0; i < workers; ++i)
        taskpool::queue(&pool, [](void* data, int64_t) {
            Block* b = static_cast<Block*>(data);
            // Each task counts itself in, then spins until `release` is set.
            ++*b->blocked;
            while (!b->release->load()) std::this_thread::yield();
        }, &block);
    // Waits until every worker is inside a task, so the backplate read cannot start before the
    // frames below.
    ASSERT_TRUE(testsupport::eventually([&] { return blocked.load() == workers; }));

    fill_target({0.25f, 0.25f, 0.25f, 0.5f});
    // With the read still queued, frames go on. The request stays set, nothing is loaded, and the
    // simulator's pixel is untouched.
    for (int frame = 0; frame < 3; ++frame) backplate_render(ctx, target);
    EXPECT_NE(ctx.backplate_load.request, nullptr);
    EXPECT_EQ(ctx.sim_ctx.backplate.last_filepath, "");
    EXPECT_FLOAT_EQ(centre_pixel()[0], 0.25f);  // nothing drawn

    // Freeing the workers lets the queued read run, and the next frames show the plate.
    release = true;
    EXPECT_TRUE(render_until_loaded(dir.file("plate.png")));
}

// Runs Render_Backcolor directly on the target. Alpha 0 and 1e-9 both count as transparent, so
// their colour becomes the uniform colour and their alpha is kept. Alpha 0.01 leaves the pixel as
// it is.
TEST_F(Backplate, BackgroundColourFillsOnlyTransparentPixels) {
    struct Case {
        std::array<float, 4> pixel;
        std::array<float, 4> want;
    } cases[] = {
        {{0.5f, 0.5f, 0.5f, 0}, {0.1f, 0.2f, 0.3f, 0}},
        {{0.5f, 0.5f, 0.5f, 1e-9f}, {0.1f, 0.2f, 0.3f, 1e-9f}},
        {{0.5f, 0.6f, 0.7f, 0.01f}, {0.5f, 0.6f, 0.7f, 0.01f}},
    };
    Program_Type p = Program_Type::Render_Backcolor;
    for (const Case& c : cases) {
        fill_target(c.pixel);
        // The program reads and writes the target, so it is bound both as texture and as image at
        // unit 0.
        texture_chain_bind_texture(target, 0, 0);
        texture_chain_bind_image(target, 0, 0);
        set_uniform_i32x2(ctx, p, "size", {int32_t(target.size[0]), int32_t(target.size[1])});
        set_uniform_f32x3(ctx, p, "color", {0.1f, 0.2f, 0.3f});
        // Dispatched over the target's width and height, then read back at the centre.
        execute_compute(ctx, p, {target.size[0], target.size[1], 1}, true);
        std::array<float, 4> got = centre_pixel();
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.want[i], 1e-6) << c.pixel[3] << " " << i;
    }
}

}  // namespace
}  // namespace fumorant_simulator
