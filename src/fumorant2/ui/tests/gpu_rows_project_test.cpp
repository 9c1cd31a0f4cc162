// The inspector's GPU rows over a real simulation: the default scene on a small grid,
// built through the node registry, set up and stepped as the program does it; the rows
// drawn through the program's tag row with the simulator that ran it.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>
#include <set>

#include "fumorant2/setup/tests/project_frames.h"
#include "fumorant2/ui/histogram.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/param_tag.h"
#include "fumorant2/ui/parameters_panel.h"
#include "fumorant2/ui/tests/texture_backend.h"
#include "tessel/harness/harness.h"
#include "tessel/layout.h"

namespace fumorant2::testing {
namespace {

using N = fs::Texture_Name;

class Gpu_Rows_Project : public Project_Frames {
protected:
    void SetUp() override {
        Project_Frames::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        h = std::make_unique<tessel_harness::Harness>();
        backend = std::make_unique<Texture_Backend_Scope>(h->ctx(), true);
        ui.simulator = &ctx;
    }
    void TearDown() override {
        backend.reset();
        h.reset();
        Project_Frames::TearDown();
    }

    // One UI frame with the node's tag row, as the parameter views draw it; the counters of
    // the histograms drawn, read back.
    std::array<uint32_t, 400> draw_row(graph::Node* node, std::string_view tag) {
        h->begin_frame({.mouse_pos = {-10, -10}});
        tessel::Context* c = h->ctx();
        const tessel::Unit fill[] = {tessel::Unit::fill()};
        const tessel::Unit height[] = {tessel::Unit::of(tessel::Size_Id::Height)};
        tessel::layout_row(c, fill, height, true);
        tessel_graph_parameters::Parameters_Host host = parameters_host(&ui);
        ui_parameters_param_tag(c, &host, node, tag);
        const uint32_t buffer = histogram_counter_buffer(c);
        h->end_frame();
        std::array<uint32_t, 400> counts{};
        glFinish();
        if (buffer != 0) glGetNamedBufferSubData(buffer, 0, sizeof(counts), counts.data());
        return counts;
    }

    Main_Ui ui;
    std::unique_ptr<tessel_harness::Harness> h;
    std::unique_ptr<Texture_Backend_Scope> backend;
};

TEST_F(Gpu_Rows_Project, SmokeHistogramCountsTheSteppedVolumeAndTheNoiseForcePreviewVaries) {
    Small_Default_Project scene;
    play(*scene.project, 6);  // the first frame sets up without stepping
    ASSERT_GE(ctx.sim_ctx.steps, 5);

    // The volume the histogram counts: offset 1 of Advection.
    const fs::Texture_Swap_Chain& advection = fs::chain(ctx, N::Advection);
    const size_t voxels = size_t(advection.size[0]) * advection.size[1] * advection.size[2];
    std::vector<float> texels(voxels * 4);
    glFinish();
    glGetTextureImage(GLuint(fs::chain_handle(advection, 1)), 0, GL_RGBA, GL_FLOAT,
                      GLsizei(texels.size() * sizeof(float)), texels.data());
    uint32_t below_one = 0, smoky = 0;
    for (size_t i = 0; i < voxels; ++i) {
        below_one += std::max(std::floor(texels[i * 4] / 0.01f), 0.0f) < 100;
        smoky += texels[i * 4] > 0.01f;
    }
    ASSERT_GT(smoky, 0u) << "the emitter made smoke in five steps";

    const std::array<uint32_t, 400> counts = draw_row(scene.find<nodes::Node_Shading>(), "#smoke_histogram");
    uint32_t density_total = 0;
    for (size_t b = 0; b < 100; ++b) density_total += counts[b];
    EXPECT_EQ(density_total, below_one);
    EXPECT_LT(counts[0], voxels) << "smoke reaches bins above the first";

    std::vector<nodes::Node_Force_Noise*> forces;
    graph::get_all_nodes_of_type(scene.project->graph, &forces);
    ASSERT_FALSE(forces.empty());
    const size_t before = backend->state.textures.size();
    draw_row(forces[0], "#noise_force_preview");
    ASSERT_EQ(backend->state.textures.size(), before + 1);
    const Test_Texture& preview = *backend->state.textures.back();
    EXPECT_EQ(preview.width, 256);
    EXPECT_EQ(preview.height, 64);
    std::vector<uint8_t> image(size_t(preview.width) * preview.height * 4);
    glFinish();
    glGetTextureImage(preview.gl_name, 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(image.size()), image.data());
    std::set<uint32_t> colours;
    for (size_t i = 0; i < image.size(); i += 4)
        colours.insert(uint32_t(image[i]) | uint32_t(image[i + 1]) << 8 | uint32_t(image[i + 2]) << 16);
    EXPECT_GT(colours.size(), 16u) << "the noise varies over the preview";
}

}  // namespace
}  // namespace fumorant2::testing
