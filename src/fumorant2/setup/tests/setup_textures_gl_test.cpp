// What the setup writes into the simulator's textures, as the GPU holds it.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/setup/curve_textures.h"
#include "fumorant2/setup/gradient_textures.h"
#include "fumorant2/setup/simulation_setup.h"
#include "fumorant2/setup/vector_field_upload.h"
#include "fumorant2/setup/view_setup.h"
#include "fumorant2/simulator/texture_chain.h"
#include "fumorant2/simulator/texture_table.h"
#include "graph/curve_data.h"
#include "graph/pin.h"
#include "testsupport/gl_context.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;
using N = fs::Texture_Name;

// Fixture that gives each test a simulator context whose gradient array, curve array, backplate
// and vector field chains exist on the GPU. Setup functions then write into real textures that
// read_row can fetch back.
class SetupTextures : public testsupport::Gl_Test {
protected:
    void SetUp() override {
        testsupport::Gl_Test::SetUp();
        // The base class may skip the test when no GL context is available, and building chains
        // then would issue GL calls without a context.
        if (IsSkipped() || HasFatalFailure()) return;
        // Only these four chains are built. Every other entry of sim.textures keeps its
        // value-initialised state.
        for (N name : {N::Gradient_Array_Texture, N::Curve_Array_Texture, N::Backplate_Texture, N::Vector_Field}) {
            auto chain = fs::make_texture_chain(fs::texture_table[size_t(name)]);
            // A failed chain ends SetUp with a fatal failure, so the test body never runs against
            // a missing texture.
            ASSERT_TRUE(chain);
            sim.textures[size_t(name)] = *chain;
        }
    }
    // Every entry of sim.textures goes to delete_texture_chain, both the four built in SetUp and
    // the untouched ones.
    void TearDown() override {
        for (auto& chain : sim.textures) fs::delete_texture_chain(chain);
    }

    // Row `row` of a chain with `components` floats a texel.
    std::vector<float> read_row(N name, uint32_t row, size_t components) {
        // Reads all of level 0 and then slices out one row. For example, a width of 256 with four
        // components gives 1024 floats per row.
        const auto& chain = sim.textures[size_t(name)];
        std::vector<float> all(size_t(chain.size[0]) * chain.size[1] * components);
        // Only one or four components are expected. Any other count is read as single-channel red.
        const GLenum format = components == 4 ? GL_RGBA : GL_RED;
        // The buffer size is given in bytes, four per float, which matches the vector's size.
        glGetTextureImage(GLuint(chain.current_handle), 0, format, GL_FLOAT, GLsizei(all.size() * 4), all.data());
        const size_t width = size_t(chain.size[0]) * components;
        // Row r covers floats [r·width, (r+1)·width), so with a width of 1024, row 32 starts at
        // 32768. row must be below chain.size[1], or the iterators run past the vector.
        return {all.begin() + ptrdiff_t(row * width), all.begin() + ptrdiff_t((row + 1) * width)};
    }

    // Runs from the first value of entry 0 to the end of entry 255. It gives one flat list only
    // because the entries lie back to back, and with 4 floats each that is 1024 floats, the layout
    // read_row returns.
    static std::vector<float> flat(const Gradient_Row& row) { return {row[0].begin(), row[255].end()}; }

    fs::Context sim{};
};

TEST_F(SetupTextures, RowsHoldTheCpuSamples) {
    test_nodes::Project project;
    auto* scene = project.add<nodes::Node_Scene>();
    auto* shading = project.add<nodes::Node_Shading>();
    auto* volume = project.add<nodes::Node_Volume>();
    auto* gradient = project.add<graph::Node_Color_Gradient>();
    gradient->color_gradient.keys = {{{0.1, 0.2, 0.9, 1}, 0}, {{1, 0.5, 0, 0.5}, 1}};
    // The gradient feeds the shading's single-smoke colour parameter, and its samples are expected
    // in row 0.
    test_nodes::link(gradient, 0, graph::add_parameter_pin(shading, project.id(shading, "color_single_smoke")));
    auto* plain = project.add<graph::Node_Color>();
    shading->flames_Ramp_color.rgba = {0.5, 0.25, 1, 1};
    // A plain Color node on the scene's remap colour. Row 34 is expected to hold the row built
    // from this node together with the shading's flame ramp colour.
    test_nodes::link(plain, 0, graph::add_parameter_pin(scene, project.id(scene, "remap_color")));

    setup_gradient_textures(sim, scene, shading);
    const Gradient_Row smoke = gradient_row_from(gradient, {});
    EXPECT_EQ(read_row(N::Gradient_Array_Texture, 0, 4), flat(smoke));
    // Row 32 holds the running sums of row 0's samples, not the samples themselves.
    EXPECT_EQ(read_row(N::Gradient_Array_Texture, 32, 4), flat(running_sums(smoke)));
    EXPECT_EQ(read_row(N::Gradient_Array_Texture, 34, 4), flat(gradient_row_from(plain, shading->flames_Ramp_color.rgba)));

    std::vector<graph::Node*> nodes = {volume};
    // The volume on its own numbers no rows, yet after upload_curve_rows its curve 5 is expected
    // in row 5.
    EXPECT_TRUE(number_curve_rows(sim, nodes).empty());
    upload_curve_rows(sim, nodes);
    const graph::Curve_Data& curve = volume->curve_datas[5];
    EXPECT_EQ(read_row(N::Curve_Array_Texture, 5, 1), std::vector<float>(curve.values.begin(), curve.values.end()));
}

TEST_F(SetupTextures, EveryCurveRowTheRecordsNameWasWritten) {
    // Ten particle emitters of seven curves each: more rows than the texture starts with.
    test_nodes::Project project;
    auto* scene = project.add<nodes::Node_Scene>();
    auto* simulation = project.add<nodes::Node_Simulation>();
    auto* shading = project.add<nodes::Node_Shading>();
    test_nodes::link(shading, 0, graph::find_input_pin_by_label(scene, "Shading"));
    test_nodes::link(simulation, 1, graph::find_input_pin_by_label(scene, "Particles"));
    std::vector<nodes::Node_Particles_Emitter*> emitters;
    for (int i = 0; i < 10; ++i) {
        auto* e = project.add<nodes::Node_Particles_Emitter>();
        test_nodes::link(e, 0, graph::find_input_pin_by_label(simulation, "Emitters"));
        // Each curve its own line, so a row read from the wrong curve shows.
        for (size_t k = 0; k < e->curve_datas.size(); ++k)
            if (auto& keys = e->curve_datas[k].keys; !keys.empty())
                keys.back()->value = 0.01 * double(i * 7 + int(k) + 1);
        emitters.push_back(e);
    }
    Setup_State state;
    // Runs the whole setup with the project's context as root. The rows here are whatever the
    // setup assigns, recorded in each curve's unique_id.
    do_simulation_setup({.root = project.ctx}, sim, state);

    // The height is read after setup because the chain's size may change during it.
    const uint32_t rows = sim.textures[size_t(N::Curve_Array_Texture)].size[1];
    int64_t curves = 0;
    for (auto* e : emitters)
        for (const graph::Curve_Data& curve : e->curve_datas) {
            ++curves;
            // unique_id is used directly as the row index, so it must be below the height before
            // read_row slices.
            ASSERT_LT(curve.unique_id, int64_t(rows));
            EXPECT_EQ(read_row(N::Curve_Array_Texture, uint32_t(curve.unique_id), 1),
                      std::vector<float>(curve.values.begin(), curve.values.end()))
                << "row " << curve.unique_id;
        }
    // 10 emitters × 7 curves = 70. Any other count means the loop saw curves that were not set up
    // above.
    EXPECT_EQ(curves, 70);
    // What the particle shaders read: each record's rows hold its emitter's curves.
    ASSERT_EQ(sim.sim_ctx.particles_emitters_data.size(), emitters.size());
    for (size_t i = 0; i < emitters.size(); ++i) {
        const auto& record = sim.sim_ctx.particles_emitters_data[i];
        const auto& curves_of = emitters[i]->curve_datas;
        // Each record field is paired with the curve index it must point at: size curve 0,
        // injected temperature ramp 1, fade 2.
        const std::pair<int32_t, size_t> named[] = {
            {record.particles_size_curve, 0}, {record.part_inject_temperature_ramp, 1}, {record.part_curve_fade, 2}};
        for (auto [row, index] : named) {
            // Casting to unsigned makes a negative row fail this check just as one past the end
            // does.
            ASSERT_LT(uint32_t(row), rows) << "emitter " << i;
            EXPECT_EQ(read_row(N::Curve_Array_Texture, uint32_t(row), 1),
                      std::vector<float>(curves_of[index].values.begin(), curves_of[index].values.end()))
                << "emitter " << i << " curve " << index;
        }
    }
}

TEST_F(SetupTextures, HiddenBackplateForgetsItsImage) {
    nodes::Node_Camera camera{};
    camera.use_back_plate = true;
    // A path remembered from an earlier load. While the plate is shown it is kept.
    sim.sim_ctx.backplate.last_filepath = "plates/frame_0001.png";
    setup_backplate(sim, camera, {.show_backplates = true});
    EXPECT_TRUE(sim.sim_ctx.backplate.active);
    EXPECT_EQ(sim.sim_ctx.backplate.last_filepath, "plates/frame_0001.png");
    setup_backplate(sim, camera, {.show_backplates = false});
    EXPECT_FALSE(sim.sim_ctx.backplate.active);
    // Hiding clears both the active flag and the remembered path.
    EXPECT_EQ(sim.sim_ctx.backplate.last_filepath, "");
    // After hiding, the chain has the size {4, 4, 0}.
    EXPECT_EQ(sim.textures[size_t(N::Backplate_Texture)].size, (std::array<uint32_t, 3>{4, 4, 0}));
}

TEST_F(SetupTextures, VectorFieldIsSwappedInWhenItFits) {
    test_nodes::Project project;
    auto* field = project.add<nodes::Node_Force_Vector_Field>();
    field->filename = "wind.fga";
    // 1×1×2 voxels with exactly two vectors, so the data fits and is uploaded.
    field->num = {1, 1, 2};
    field->vectors = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    field->vectors_hash = 5;
    setup_vector_field(sim, *project.ctx);
    const auto& chain = sim.textures[size_t(N::Vector_Field)];
    EXPECT_EQ(chain.size, (std::array<uint32_t, 3>{1, 1, 2}));
    // Filled with −1 first, so any texel the upload missed shows up in the comparison.
    std::vector<float> texels(8, -1);
    // 32 bytes = 2 voxels × 4 floats × 4 bytes.
    glGetTextureImage(GLuint(chain.current_handle), 0, GL_RGBA, GL_FLOAT, 32, texels.data());
    EXPECT_EQ(texels, (std::vector<float>{1, 2, 3, 0, 4, 5, 6, 0}));

    // The hash changes along with num, so this is a different field. It fails to fit, and the
    // earlier texture stays in place.
    field->num = {2, 2, 2};  // eight voxels, two vectors
    field->vectors_hash = 6;
    setup_vector_field(sim, *project.ctx);
    // chain is a reference into sim.textures, so this reads the size after the second call.
    EXPECT_EQ(chain.size, (std::array<uint32_t, 3>{1, 1, 2}));
}

}  // namespace
}  // namespace fumorant2
