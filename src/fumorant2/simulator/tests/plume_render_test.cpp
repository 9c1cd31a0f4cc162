// A plume from the first step to the picture: a sphere emitter runs 20 steps, the field is
// masked and rendered in Raytracer mode, and the image is saved with the project's own
// PNG writer and read back by Pillow, a reader no one here wrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assetry/assetry.h"
#include "assetry/image.h"
#include "fumorant2/simulator/fluid_step.h"
#include "fumorant2/simulator/masking.h"
#include "fumorant2/simulator/viewport.h"
#include "step_fixture.h"
#include "taskpool/taskpool.h"
#include "testsupport/command.h"
#include "testsupport/temp_dir.h"
#include "vfsys/mount_kinds.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;

constexpr uint32_t width = 128, height = 72;

// Writes RGBA8 pixels as a PNG through the asset registry; true when it completed.
bool write_png(const std::string& path, std::vector<uint8_t>& pixels) {
    taskpool::Context pool;
    taskpool::init(&pool);
    vfsys::Context fs;
    fs.taskpool_ctx = &pool;
    using MF = vfsys::Mount_Flag;
    fs.sys_mount = vfsys::mount(&fs, "sys", {MF::READ, MF::WRITE}, &vfsys::sys_operations, {});
    assetry::Context assets;
    bool ok = fs.sys_mount != nullptr && assetry::init(&assets, &pool, &fs);
    if (ok) {
        assetry::Image* image = assetry::image_new("");
        ok = assetry::image_add_layer(image, "main", assetry::Image_Format::RGBA_UNORM8, width, height, pixels,
                                      assetry::Pixel_Mode::COPY);
        if (ok) {
            assetry::Resource* r = assetry::write_file(&assets, path, "PNG", image, 0, {4096, 256});
            assetry::wait(r);
            ok = assetry::poll(r) == assetry::Status::COMPLETED;
            assetry::dispose(r);
        }
        assetry::image_free(image);
        assetry::fini(&assets);
    }
    for (auto it = fs.mounts.rbegin(); it != fs.mounts.rend();) vfsys::unmount(&fs, *it++);
    taskpool::fini(&pool);
    return ok;
}

TEST_F(Fluid_Step_Test, PlumeRendersAndSavesAsPng) {
    auto& sim = ctx.sim_ctx;
    add_sphere_emitter();
    ASSERT_FALSE(HasFatalFailure());
    for (int step = 0; step < 20; ++step) do_step(ctx);

    sim.smoke_density_scale = 100;
    sim.smoke_density_clamp = 100;
    sim.masking_uniforms.show_sim = 1;
    sim.uniforms_distance_ops_max_depth = 0;  // the emitter's list plays no part in the render
    for (uint32_t* buffer : {&sim.ssbo_distance_fields_masks, &sim.ssbo_distance_fields_collider, &sim.ssbo_particles})
        *buffer = *create_ssbo(1024);
    do_mask(ctx, 0, 0, false);

    sim.render_size = {width, height};
    auto& r = sim.uniforms_raymarch;
    r.cam_pos = {0, -60, 0};  // looking at the grid centre
    r.cam_f = {0, 1, 0};
    r.cam_r = {0.4f * 16 / 9, 0, 0};
    r.cam_u = {0, 0, 0.4f};
    r.scaling = 1;
    r.raymarch_step_len = 1;
    r.element_smoke_level = r.element_flames_level = r.element_fuel_level = 1;
    r.color_dense_smoke = {0.5f, 0.5f, 0.5f, 1};
    ctx.shading_ctx.shadowing_intensity = 100;
    ctx.shading_ctx.max_shadow_density = 10;
    ctx.shading_ctx.mopf_octaves = 1;
    render_frame(ctx, Draw_Mode::Raytracer);

    const auto& final_chain = chain(N::Render_Final);
    ASSERT_EQ(final_chain.size, (std::array<uint32_t, 3>{width, height, 0}));
    std::vector<float> image(size_t(width) * height * 4);
    glFinish();
    // The ray-marched image before post-processing: the volume alone, over transparency.
    glGetTextureImage(GLuint(chain_handle(chain(N::Render), 1)), 0, GL_RGBA, GL_FLOAT, GLsizei(image.size() * 4),
                      image.data());
    for (uint32_t* buffer : {&sim.ssbo_distance_fields, &sim.ssbo_distance_fields_masks,
                             &sim.ssbo_distance_fields_collider, &sim.ssbo_particles})
        delete_ssbo(*buffer);
    EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](float v) { return std::isfinite(v); }));
    EXPECT_GT(*std::max_element(image.begin(), image.end()), 0.0f) << "the image is empty";

    // Rows bottom-up in GL, top-down in the file.
    std::vector<uint8_t> pixels(image.size());
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t i = 0; i < width * 4; ++i)
            pixels[(size_t(height - 1 - y) * width * 4) + i] =
                uint8_t(std::lround(std::clamp(image[size_t(y) * width * 4 + i], 0.0f, 1.0f) * 255));
    testsupport::Temp_Dir dir;
    const std::string path = dir.file("plume.png");
    ASSERT_TRUE(write_png(path, pixels));
    const std::string script = "from PIL import Image; im = Image.open('" + path +
                               "').convert('RGBA'); w, h = im.size; "
                               "print(im.getpixel((w // 2, h // 2))[3], "
                               "max(im.getpixel(p)[3] for p in [(0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)]))";
    const auto result = testsupport::run_command("/usr/bin/python3 -c \"" + script + "\" 2>&1");
    ASSERT_EQ(result.status, 0) << result.output;
    int centre = -1, corners = -1;
    ASSERT_EQ(std::sscanf(result.output.c_str(), "%d %d", &centre, &corners), 2) << result.output;
    EXPECT_GT(centre, 127) << "alpha above 0.5 at the centre";
    EXPECT_EQ(corners, 0) << "transparent corners";
}

}  // namespace
}  // namespace fumorant_simulator
