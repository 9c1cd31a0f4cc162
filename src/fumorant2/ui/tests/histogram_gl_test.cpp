// The voxel histogram's GPU passes over a 16^3 volume of known values: the counts read
// back from the counter buffer against a count made here, and the chart's pixels.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>
#include <limits>

#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/simulator/tests/gl_fixture.h"
#include "fumorant2/simulator/tests/volume_textures.h"
#include "fumorant2/ui/histogram.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/param_tag.h"
#include "fumorant2/ui/parameters_panel.h"
#include "fumorant2/ui/tests/texture_backend.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/layout.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;
namespace vt = fs::volume_textures;
using N = fs::Texture_Name;

// 16^3 gives 4096 voxels.
constexpr uint32_t SIDE = 16;
constexpr size_t VOXELS = size_t(SIDE) * SIDE * SIDE;
// Bin widths per channel at zoom 0. The counter buffer holds 100 bins for each of the 4 channels,
// so bin b of channel c is counter c * 100 + b out of 400.
constexpr std::array<float, 4> base_bins = {0.01f, 100, 0.01f, 0.01f};

class Histogram_Gl : public fs::Simulator_Gl_Test {
protected:
    void SetUp() override {
        fs::Simulator_Gl_Test::SetUp();
        // Without a GL context the base SetUp skips the test, and nothing here may touch GL.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(fs::build_only(ctx, {fs::Program_Type::Histograms, fs::Program_Type::Histogram_Draw}));
        ASSERT_TRUE(vt::make(ctx, N::Advection, {SIDE, SIDE, SIDE}));
        h = std::make_unique<tessel_harness::Harness>();
        backend = std::make_unique<testing::Texture_Backend_Scope>(h->ctx(), true);
        ui.simulator = &ctx;
    }
    void TearDown() override {
        // The texture backend and the harness go before the volume textures and programs they draw
        // with.
        backend.reset();
        h.reset();  // its finalizers release the counter buffer
        vt::delete_all(ctx);
        fs::release_programs(ctx);
    }

    // The volume the counting pass reads (offset 1 of Advection).
    void fill(const vt::Field& field) { vt::write(ctx, N::Advection, 1, field); }

    // One UI frame that draws `draw` at the top of the window; the counters after it.
    template <typename Draw>
    std::array<uint32_t, 400> frame(Draw draw) {
        h->begin_frame({.mouse_pos = {-10, -10}});
        tessel::Context* c = h->ctx();
        const tessel::Unit fill[] = {tessel::Unit::fill()};
        const tessel::Unit height[] = {tessel::Unit::of(tessel::Size_Id::Height)};
        // One full-width row, one Height tall, holds the widget that `draw` places.
        tessel::layout_row(c, fill, height, true);
        draw(c);
        // The counter buffer is fetched before end_frame, while the frame's context still has it.
        const uint32_t buffer = histogram_counter_buffer(c);
        h->end_frame();
        std::array<uint32_t, 400> counts{};
        // A buffer name of 0 means no counter buffer exists, so all counts are zero.
        if (buffer == 0) return counts;
        // glFinish waits for the counting pass to complete before the buffer is read back.
        glFinish();
        glGetNamedBufferSubData(buffer, 0, sizeof(counts), counts.data());
        return counts;
    }
    std::array<uint32_t, 400> histogram_frame(int32_t channel, std::array<double, 2> bounds) {
        return frame([&](tessel::Context* c) { ui_histogram(c, &ui, channel, bounds); });
    }

    // Grey level of the chart texel (x, y) of the texture made `index`-th (row 0 the bottom).
    int chart(size_t index, int x, int y) {
        std::vector<uint8_t> texels(size_t(HISTOGRAM_WIDTH) * HISTOGRAM_HEIGHT * 4);
        glFinish();
        glGetTextureImage(backend->state.textures.at(index)->gl_name, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                          GLsizei(texels.size()), texels.data());
        // Only the red byte of each RGBA texel is returned as the grey level.
        return texels[(size_t(y) * HISTOGRAM_WIDTH + size_t(x)) * 4];
    }
    // The first chart column of bin b, moved half a bin in.
    static int column(int bin) { return int((bin + 0.5) * HISTOGRAM_WIDTH / HISTOGRAM_BINS); }

    fs::Context ctx;
    Main_Ui ui;
    std::unique_ptr<tessel_harness::Harness> h;
    std::unique_ptr<testing::Texture_Backend_Scope> backend;
};

TEST_F(Histogram_Gl, CountsMatchACountOnTheCpu) {
    vt::Field field(VOXELS);
    for (size_t i = 0; i < VOXELS; ++i) {
        // Half a bin in from the bins' edges, negative values and values past the last bin.
        const auto k = float(i % 131);
        // With k = i % 131, density runs from -0.195 to 1.105, so negatives fall into bin 0 and k
        // of 120 or more passes bin 99. Channel 2 takes bins 0, 20, 40, 60 and 80. Channel 3
        // alternates 0.995 (bin 99) with -3 (bin 0), half each.
        field[i] = {(k - 20) * 0.01f + 0.005f, (k - 5) * 100 + 50, float(i % 7) * 0.2f + 0.005f,
                    (i % 2 == 0) ? 0.995f : -3.0f};
    }
    fill(field);
    const std::array<uint32_t, 400> counts = histogram_frame(0, {0, 1});

    std::array<uint32_t, 400> expected{};
    for (const vt::Texel& t : field)
        for (size_t c = 0; c < 4; ++c) {
            // This is the rule the counts are checked against: floor(value / width), clamped at 0,
            // and dropped from 100 up. For example, -0.195 gives floor(-19.5) = -20 and so bin 0,
            // while 1.105 gives 110 and is not counted.
            const float bin = std::max(std::floor(t[c] / base_bins[c]), 0.0f);
            if (bin < 100) ++expected[c * 100 + size_t(bin)];
        }
    EXPECT_EQ(counts, expected);
    EXPECT_GT(counts[0], 1u) << "negative densities count in bin 0";
    uint32_t density_total = 0;
    for (size_t b = 0; b < 100; ++b) density_total += counts[b];
    EXPECT_LT(density_total, VOXELS) << "densities of 100 bins or more are not counted";
    EXPECT_EQ(counts[399], VOXELS / 2);
    EXPECT_EQ(counts[300], VOXELS / 2);
}

TEST_F(Histogram_Gl, BarsInRangeAreWhiteAndOneVoxelMakesNoBottomBarOnALogScale) {
    // All voxels in bin 10 but one, in bin 50.
    vt::Field field(VOXELS, vt::Texel{0.105f, 0, 0, 0});
    // The density 0.105 falls in bin 10, while the single voxel at 0.505 falls in bin 50.
    field[123] = {0.505f, 0, 0, 0};
    fill(field);
    histogram_frame(0, {0, 0.3});
    EXPECT_EQ(chart(0, column(10), 0), 255) << "a bar in range";
    EXPECT_EQ(chart(0, column(10), HISTOGRAM_HEIGHT - 1), 255) << "4095 voxels reach nearly to the top";
    EXPECT_EQ(chart(0, column(50), 0), 46) << "1 < 1: no bar, out of range";
    EXPECT_EQ(chart(0, column(80), 0), 46);

    // With the range {0.3, 1}, bin 10 is outside the range and bin 50 is inside, so the expected
    // grey levels swap.
    histogram_frame(0, {0.3, 1});
    EXPECT_EQ(chart(0, column(10), 0), 148) << "a bar out of range";
    EXPECT_EQ(chart(0, column(50), 0), 0) << "no bar, in range";
}

TEST_F(Histogram_Gl, CountsWaitForANewStepAndStayWhileAnExportRuns) {
    fill(vt::Field(VOXELS, vt::Texel{0.105f, 0, 0, 0}));
    // Counting is tied to the simulation's step count: a new count happens only when steps
    // changes.
    ctx.sim_ctx.steps = 4;
    EXPECT_EQ(histogram_frame(0, {0, 1})[10], VOXELS);

    fill(vt::Field(VOXELS, vt::Texel{0.205f, 0, 0, 0}));
    EXPECT_EQ(histogram_frame(0, {0, 1})[10], VOXELS) << "the same step: the counts stand";

    ctx.sim_ctx.steps = 5;
    ui.export_running = true;
    // Step 5 is new, but while an export runs the counts and the chart image stay as they were,
    // even with a range that would change the chart.
    const std::array<uint32_t, 400> during = histogram_frame(0, {0, 0.15});
    EXPECT_EQ(during[10], VOXELS);
    EXPECT_EQ(during[20], 0u);
    EXPECT_EQ(chart(0, column(10), 0), 255) << "the chart keeps its last image";

    ui.export_running = false;
    ui.simulation_in_progress = true;
    EXPECT_EQ(histogram_frame(0, {0, 1})[10], VOXELS) << "no recount inside a simulation step";

    ui.simulation_in_progress = false;
    // With no export and no step in progress, step 5 is counted: every voxel moves from bin 10 to
    // bin 20.
    const std::array<uint32_t, 400> after = histogram_frame(0, {0, 1});
    EXPECT_EQ(after[10], 0u);
    EXPECT_EQ(after[20], VOXELS);
}

TEST_F(Histogram_Gl, FuelSpansEveryValueOnShadingAndTheFuelRangeOnExport) {
    // Fuel is channel 2; 0.505 falls in bin 50.
    fill(vt::Field(VOXELS, vt::Texel{0, 0, 0.505f, 0}));
    test_nodes::Project graph;
    auto* shading = graph.add<nodes::Node_Shading>();
    auto* vdb = graph.add<nodes::Node_Export_VDB>();
    vdb->fuel_range = {0, 0.2};
    tessel_graph_parameters::Parameters_Host host = parameters_host(&ui);
    frame([&](tessel::Context* c) { param_tag_dispatch(c, &host, shading, "#fuel_histogram", param_tag_rows()); });
    ASSERT_EQ(backend->state.textures.size(), 1u);
    EXPECT_EQ(chart(0, column(50), 0), 255);
    frame([&](tessel::Context* c) { param_tag_dispatch(c, &host, vdb, "#fuel_histogram", param_tag_rows()); });
    // The export node's fuel_range {0, 0.2} leaves bin 50 outside the range, unlike the shading
    // node's chart, so the same pixel changes grey level.
    EXPECT_EQ(chart(0, column(50), 0), 148);
}

TEST_F(Histogram_Gl, TheTwoTemperatureChartsOfShadingMarkTheirOwnRanges) {
    // A temperature of 150 with bins of 100 falls in bin 1.
    fill(vt::Field(VOXELS, vt::Texel{0, 150, 0, 0}));
    test_nodes::Project graph;
    auto* shading = graph.add<nodes::Node_Shading>();
    shading->smoke_remap_range_temp = {0, 300};
    shading->flames_remap_range = {5000, 10000};
    tessel_graph_parameters::Parameters_Host host = parameters_host(&ui);
    // Each in its tab's section, under the section's id, as the parameter views draw them.
    frame([&](tessel::Context* c) {
        // The separate ids keep the two charts apart, so each gets its own texture.
        tessel::push_id_int(c, 0);
        param_tag_dispatch(c, &host, shading, "#temperature_histogram_for_smoke", param_tag_rows());
        tessel::pop_id(c);
        tessel::push_id_int(c, 1);
        param_tag_dispatch(c, &host, shading, "#temperature_histogram_for_flames", param_tag_rows());
        tessel::pop_id(c);
    });
    ASSERT_EQ(backend->state.textures.size(), 2u);
    EXPECT_EQ(chart(0, column(1), 0), 255);
    // Bin 1 lies inside the smoke range {0, 300} but outside the flames range {5000, 10000}.
    EXPECT_EQ(chart(1, column(1), 0), 148);
}

}  // namespace
}  // namespace fumorant2
