// Projects saved, loaded back from their bytes and run through the setup and the step as
// the per-frame render runs them: what a project asks beyond the simulator's limits shows
// in the graph's error list on the node concerned, through the query the viewport and the
// graph panel use, and goes with its cause; a grid the GPU refuses leaves the simulation on
// the grid it had; values below the Scene node's bounds give a finite picture.

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "fumorant2/nodes/graph_errors.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_load.h"
#include "fumorant2/project/project_save.h"
#include "fumorant2/setup/simulation_setup.h"
#include "fumorant2/simulator/tests/step_fixture.h"
#include "graph/walks.h"
#include "testsupport/log_capture.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;
using N = fs::Texture_Name;

class Loaded_Project_Frame : public fs::Fluid_Step_Test {
protected:
    void SetUp() override {
        fs::Fluid_Step_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        general.play_on_load = false;
        new_project();
    }
    void TearDown() override {
        delete_project(loaded);
        delete_project(building);
        fs::Fluid_Step_Test::TearDown();
    }

public:  // the cases' builders use what follows
    // A project to build on: Simulation -> Scene <- Shading <- Light on a 32^3 grid.
    void new_project() {
        delete_project(std::exchange(loaded, nullptr));
        delete_project(building);
        state = {};
        building = new_project_with_graph(graph::new_context(&types.registry), general);
        sim = add<nodes::Node_Simulation>("Simulation");
        // The grid in force, as a saved project holds it, and the one asked for.
        sim->num_voxels = sim->requested_num_voxels = {32, 32, 32};
        sim->voxel_size = sim->requested_voxel_size = 0.1;
        scene = add<nodes::Node_Scene>("Scene");
        auto* shading = add<nodes::Node_Shading>("Shading");
        test_nodes::link(sim, 0, graph::find_input_pin_by_label(scene, "Volume"));
        test_nodes::link(shading, 0, graph::find_input_pin_by_label(scene, "Shading"));
        add_into<nodes::Node_Light_Point>("Light", shading, "Lights");
    }

    template <typename T>
    T* add(const char* label) {
        auto* node = static_cast<T*>(graph::new_node(&types.registry, graph::type_id_of<T>));
        node->label = label;
        graph::add_node_without_selecting(building->graph, node);
        return node;
    }
    template <typename T>
    T* add_into(const char* label, graph::Node* into, std::string_view pin) {
        T* node = add<T>(label);
        test_nodes::link(node, 0, graph::find_input_pin_by_label(into, pin));
        return node;
    }
    nodes::Node_Emitter* sphere_emitter(const char* label) {
        auto* e = add_into<nodes::Node_Emitter>(label, sim, "Emitters");
        e->active = true;
        add_into<nodes::Node_Shape_Primitive>("Sphere", e, "Shapes")->shape_active = true;
        return e;
    }

    // The project's saved bytes loaded as a new project.
    void save_and_load() {
        const serialize::Bytes bytes = project_to_bytes(building, nullptr);
        const Project_Services services{nullptr, &types.registry, &general, {}};
        const Project_Load load = load_project_from_bytes(services, bytes.span(), nullptr);
        ASSERT_NE(load.project, nullptr);
        loaded = load.project;
    }
    graph::Node* loaded_node(std::string_view label) {
        std::vector<graph::Node*> all;
        graph::get_all_nodes(loaded->graph, &all);
        auto it = std::ranges::find_if(all, [&](const graph::Node* n) { return n->label == label; });
        return it == all.end() ? nullptr : *it;
    }
    // One frame of the loaded project as the per-frame render runs it.
    void frame(fs::Draw_Mode mode = fs::Draw_Mode::No_Render, bool step = true) {
        if (nodes::graph_lacks_pieces(nodes::get_all_graph_errors(loaded->graph, false))) return;
        Setup_Project settings{.root = loaded->graph, .loop_region = {0, 100}, .playing = true};
        settings.view.viewport_size = settings.view.renderer_output_size = {32, 18};
        settings.view.own_camera = loaded->camera;
        do_simulation_setup(settings, ctx, state);
        if (step) fs::do_simulation(ctx, mode, 0);
    }
    std::vector<nodes::Graph_Error> errors() { return nodes::get_all_graph_errors(loaded->graph, false); }
    // A shape tree `depth` deep linked into the node's pin; its top node is labelled "Top".
    void deep_tree(graph::Node* node, std::string_view pin, int64_t depth) {
        graph::Node* top = test_nodes::link_blend_chain(types.registry, building->graph, depth,
                                                        graph::find_input_pin_by_label(node, pin));
        top->label = "Top";
    }

    test_nodes::Project types;
    General_Settings general;
    Project* building = nullptr;
    Project* loaded = nullptr;
    nodes::Node_Simulation* sim = nullptr;
    nodes::Node_Scene* scene = nullptr;
    Setup_State state;
};

TEST_F(Loaded_Project_Frame, ProblemsShowOnTheirNodeAndGoWithTheirCause) {
    struct Case {
        const char* what;
        std::function<void(Loaded_Project_Frame&)> build;
        const char* node;   // where the error shows
        const char* limit;  // the limit its text names
        const char* cause;  // the node whose deletion ends it
        bool step;          // the fixture builds no particle programs
    } cases[] = {
        {"a collider tree of depth 9",
         [](Loaded_Project_Frame& f) {
             auto* collider = f.add_into<nodes::Node_Collider>("Collider", f.sim, "Colliders");
             collider->collider_active = true;
             f.deep_tree(collider, "Shapes", 9);
         },
         "Collider", "at most 8", "Top", true},
        {"an emitter's shape tree of depth 22",
         [](Loaded_Project_Frame& f) {
             f.deep_tree(f.sphere_emitter("Emitter"), "Shapes", 22);
         },
         "Emitter", "at most 21", "Top", true},
        {"a particle emitter's mask tree of depth 22",
         [](Loaded_Project_Frame& f) {
             auto* particles = f.add_into<nodes::Node_Particles_Emitter>("Particles", f.sim, "Emitters");
             particles->part_emitter_active = true;
             f.deep_tree(particles, "Mask Shapes", 22);
         },
         "Particles", "at most 21", "Top", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_project();
        c.build(*this);
        save_and_load();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(errors().empty()) << "a loaded project has no problems before its first frame";
        frame(fs::Draw_Mode::No_Render, c.step);
        const auto shown = errors();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].node, loaded_node(c.node));
        EXPECT_NE(shown[0].text.find(std::string("\"") + c.node + "\""), std::string::npos) << shown[0].text;
        EXPECT_NE(shown[0].text.find(c.limit), std::string::npos) << shown[0].text;
        frame(fs::Draw_Mode::No_Render, c.step);
        EXPECT_EQ(errors().size(), 1u) << "shown once";

        graph::Node* cause = loaded_node(c.cause);
        std::erase(loaded->graph->nodes, cause);  // as the editor takes a node out before freeing it
        graph::delete_node(cause);
        frame(fs::Draw_Mode::No_Render, c.step);
        EXPECT_TRUE(errors().empty()) << errors()[0].text;
    }
}

// The shortest grid that the textures take but whose four-times upscaled field exceeds
// what a 3D texture may be: some chains resize before one fails.
graph::Integer refused_width() {
    GLint max_3d = 0;
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &max_3d);
    return graph::Integer((max_3d / 4 / 32 + 1) * 32);
}

TEST_F(Loaded_Project_Frame, AGridTheGpuRefusesLeavesTheOldGridAndTheStepRunning) {
    sphere_emitter("Emitter");
    save_and_load();
    ASSERT_FALSE(HasFatalFailure());
    frame();
    frame();
    std::vector<std::array<uint32_t, 3>> before;
    for (const auto& c : ctx.textures) before.push_back(c.size);

    auto* node = static_cast<nodes::Node_Simulation*>(loaded_node("Simulation"));
    const graph::Integer width = refused_width();
    node->requested_num_voxels = {width, 32, 32};
    node->requested_upscaling = fs::Upscaler_Setting::X4;
    node->should_apply_new_resolution = true;
    testsupport::Log_Capture log;
    trace.clear();
    frame();
    for (size_t i = 0; i < ctx.textures.size(); ++i)
        EXPECT_EQ(ctx.textures[i].size, before[i]) << binser::enum_name(N(i));
    EXPECT_EQ(std::ranges::count(trace, std::string("Sim: Advection")), 0) << "the refused frame is not stepped";
    const size_t error_lines = size_t(std::ranges::count(log.levels, runtime::Log_Level::Error));

    for (int f = 0; f < 3; ++f) {
        trace.clear();
        frame();
        EXPECT_EQ(std::ranges::count(trace, std::string("Sim: Advection")), 1) << "frame " << f;
    }
    EXPECT_EQ(node->num_voxels, (std::array<graph::Integer, 3>{32, 32, 32}));
    EXPECT_EQ(node->upscaling, fs::Upscaler_Setting::None);
    for (size_t i = 0; i < ctx.textures.size(); ++i)
        EXPECT_EQ(ctx.textures[i].size, before[i]) << binser::enum_name(N(i));
    const auto shown = errors();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].node, node);
    const std::string refused = fmt::format("{} x 32 x 32", int64_t(width));
    EXPECT_NE(shown[0].text.find(refused), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[0].text.find("stays at 32 x 32 x 32"), std::string::npos) << shown[0].text;
    EXPECT_EQ(std::ranges::count(log.levels, runtime::Log_Level::Error), error_lines) << "not tried again\n"
                                                                                      << log.all();
    const auto refusals = std::ranges::count_if(log.lines, [](const std::string& line) {
        return line.find("does not fit in the GPU's memory: the frame is not simulated") != std::string::npos;
    });
    EXPECT_EQ(refusals, 1) << log.all();

    // Another resolution is a new attempt; one the textures take ends the error.
    node->requested_num_voxels = {64, 32, 32};
    node->requested_upscaling = fs::Upscaler_Setting::None;
    node->should_apply_new_resolution = true;
    frame();
    frame();
    EXPECT_EQ(ctx.textures[size_t(N::Velocity)].size, (std::array<uint32_t, 3>{64, 32, 32}));
    EXPECT_TRUE(errors().empty());
}

TEST_F(Loaded_Project_Frame, SceneValuesBelowTheirBoundsGiveAFinitePicture) {
    struct Case {
        const char* what;
        bool vignette;
        bool remap;
    } cases[] = {{"vignette width 0", true, false}, {"dither size 0", false, true}, {"both", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_project();
        sphere_emitter("Emitter");
        if (c.vignette) {
            scene->vignette_width = 0;
            scene->vignette_roundness = 0;
            scene->vignette_intensity = 100;
        }
        if (c.remap) {
            scene->remap_style = fs::Color_Remap_Style::Greyscale_to_colorramp;
            scene->remap_dither_type = fs::Color_Remap_Dither_type::Horizontal;
            scene->remap_dither_size = 0;
        }
        save_and_load();
        ASSERT_FALSE(HasFatalFailure());
        frame();
        frame(fs::Draw_Mode::Raytracer);
        const auto& final = chain(N::Render_Final);
        std::vector<float> pixels(size_t(final.size[0]) * final.size[1] * 4, NAN);
        glFinish();
        glGetTextureImage(GLuint(final.current_handle), 0, GL_RGBA, GL_FLOAT, GLsizei(pixels.size() * 4),
                          pixels.data());
        ASSERT_EQ(final.size, (std::array<uint32_t, 3>{32, 18, 0}));
        EXPECT_TRUE(std::ranges::all_of(pixels, [](float v) { return std::isfinite(v); }));
        // llvmpipe's clamp turns NaN into the lower end, so the picture alone does not show
        // a zero width; the values the pass reads do.
        const auto& secondary = ctx.sim_ctx.uniforms_postprocess_secondary;
        EXPECT_GE(secondary.vignette_width, 1);
        EXPECT_GE(secondary.remap_dither_size, 2);
    }
}

}  // namespace
}  // namespace fumorant2
