#pragma once
// A project run the way the program runs it: the simulator's GPU resources made as at
// start-up over the host's files, the default scene shrunk to a 32^3 grid, and frames
// that bring in imported models, hash the setup, set up, step and render in the draw mode
// the hash leaves. What a test reads back is what
// the program would have shown.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_ground.h"
#include "fumorant2/nodes/node_skybox.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/project/default_scene.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/setup/model_upload.h"
#include "fumorant2/setup/previous_transforms.h"
#include "fumorant2/setup/setup_hash.h"
#include "fumorant2/setup/simulation_setup.h"
#include "fumorant2/simulator/resources.h"
#include "fumorant2/simulator/simulation_frame.h"
#include "fumorant2/simulator/tests/gl_fixture.h"
#include "fumorant2/simulator/tests/host_files.h"
#include "fumorant2/simulator/texture_access.h"
#include "graph/update.h"
#include "graph/walks.h"

namespace fumorant2::testing {

namespace fs = fumorant_simulator;

// The default scene in the program's registry, on a 32^3 grid as tall as the default one
// so that the default camera frames it, with its sparks, turbulence, particle output, sky
// and ground left out: each test adds what it is about, and particles cost a software
// renderer seconds a step.
struct Small_Default_Project {
    test_nodes::Project nodes;
    Project* project = make_default_scene(&nodes.registry, General_Settings{});
    nodes::Node_Simulation* sim = graph::find_unique_node_of_type<nodes::Node_Simulation>(project->graph);

    Small_Default_Project() {
        sim->requested_num_voxels = {32, 32, 32};
        sim->requested_voxel_size = 0.8;
        sim->requested_upscaling = fs::Upscaler_Setting::None;
        sim->should_apply_new_resolution = true;
        // Small pictures: a software renderer marches every pixel.
        find<nodes::Node_Camera>()->display_resolution = {96, 54};
        graph::unlink_all(find<nodes::Node_Particles_Emitter>()->outputs[0]);
        std::vector<nodes::Node_Force_Noise*> forces;
        graph::get_all_nodes_of_type(project->graph, &forces);
        for (nodes::Node_Force_Noise* force : forces) graph::unlink_all(force->outputs[0]);
        graph::unlink_all(sim->outputs[1]);
        graph::unlink_all(find<nodes::Node_Skybox>()->outputs[0]);
        graph::unlink_all(find<nodes::Node_Ground>()->outputs[0]);
    }
    ~Small_Default_Project() { delete_project(project); }
    Small_Default_Project(const Small_Default_Project&) = delete;
    Small_Default_Project& operator=(const Small_Default_Project&) = delete;

    template <typename T>
    T* add() {
        auto* node = static_cast<T*>(graph::new_node(&nodes.registry, graph::type_id_of<T>));
        uint64_t id = 1;
        for (const graph::Node* other : project->graph->nodes) id = std::max(id, other->id + 1);
        node->id = id;
        graph::add_node_without_selecting(project->graph, node);
        return node;
    }
    template <typename T>
    T* find() {
        return graph::find_unique_node_of_type<T>(project->graph);
    }
};

inline bool link(graph::Node* from, size_t output, graph::Node* to, std::string_view input) {
    return graph::link_pin_if_valid(from->outputs.at(output), graph::find_input_pin_by_label(to, input));
}

// The simulator of a suite: made at its first test's start, as the program makes it at
// start-up (every program built, which takes the longest), and released after its last.
struct Suite_Simulator {
    fs::Context ctx;
    fs::Splash_Progress splash;
    bool started = false;
};
inline std::unique_ptr<Suite_Simulator>& suite_simulator() {
    static std::unique_ptr<Suite_Simulator> simulator;
    return simulator;
}
inline Suite_Simulator& current_suite_simulator() {
    std::unique_ptr<Suite_Simulator>& s = suite_simulator();
    if (!s) s = std::make_unique<Suite_Simulator>();
    return *s;
}

class Project_Frames : public fs::Simulator_Gl_Test, protected fs::Host_Files {
protected:
    static void TearDownTestSuite() {
        if (auto& s = suite_simulator(); s && s->started) fs::release_resources(s->ctx);
        suite_simulator().reset();
    }
    void SetUp() override {
        fs::Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        open_host_files();
        if (HasFatalFailure()) return;
        ctx.vfsys_ctx = &fs;
        ctx.assetry_ctx = &assets;
        ctx.sim_ctx.assetry_ctx = &assets;
        if (!simulator.started) {
            ::testing::internal::CaptureStdout();  // start-up lists the chains it left empty
            simulator.started = fs::check_and_fix_textures(ctx, &simulator.splash);
            ::testing::internal::GetCapturedStdout();
        }
        ASSERT_TRUE(simulator.started);
    }
    void TearDown() override {
        release_node_assets(ctx.sim_ctx, node_assets);
        close_host_files();
    }

    // One frame of `project` at `time`, as the program's frame render runs it: the draw
    // mode it ended in (No_Render when the setup hash said nothing changed).
    fs::Draw_Mode frame(Project& project, bool playing, fs::Draw_Mode wanted = fs::Draw_Mode::Raytracer) {
        graph::update_graph_at_time(project.graph, project.time, false);
        model_upload(ctx.sim_ctx, node_assets, *project.graph, project.time, true);
        const Setup_Hash_History history = setup_hash_begin(ctx);
        const Setup_Project settings{
            .root = project.graph,
            .loop_region = {0, 100},
            .playing = playing,
            .view = {.view_mode = wanted == fs::Draw_Mode::Preview ? View_Mode::Capture_Preview : View_Mode::Viewport,
                     .viewport_size = {96, 54},
                     .renderer_output_size = {96, 54},
                     .time = project.time,
                     .current_render_node_id = project.current_render_node_id,
                     .viewport_camera_id = project.current_camera_id,
                     .own_camera = project.camera},
        };
        do_simulation_setup(settings, ctx, state);
        store_previous_transforms(*project.graph);
        setup_hash_finish(ctx, project.time);
        const fs::Draw_Mode mode = setup_hash_draw_mode(ctx, history, wanted, true);
        fs::do_simulation(ctx, mode, project.time);
        return mode;
    }

    // `count` playing frames, each a step later.
    void play(Project& project, int count, fs::Draw_Mode wanted = fs::Draw_Mode::Raytracer) {
        for (int i = 0; i < count; ++i) {
            frame(project, true, wanted);
            project.time += 1.0 / 60;
        }
    }

    // Paused frames until the hash settles; the last image stays in Render_Final. The
    // number of frames that still rendered.
    int settle(Project& project, fs::Draw_Mode wanted = fs::Draw_Mode::Raytracer) {
        for (int i = 0; i < 30; ++i)
            if (frame(project, false, wanted) == fs::Draw_Mode::No_Render) return i;
        ADD_FAILURE() << "the paused project never stops rendering";
        return 30;
    }

    // Texture 0 of a chain, as RGBA floats.
    std::vector<float> read(fs::Texture_Name name) {
        const fs::Texture_Swap_Chain& c = fs::chain(ctx, name);
        const size_t texels = size_t(c.size[0]) * std::max(c.size[1], 1u) * std::max(c.size[2], 1u);
        std::vector<float> out(texels * 4);
        glFinish();
        glGetTextureImage(GLuint(c.current_handle), 0, GL_RGBA, GL_FLOAT, GLsizei(out.size() * sizeof(float)),
                          out.data());
        return out;
    }

    Suite_Simulator& simulator = current_suite_simulator();
    fs::Context& ctx = simulator.ctx;
    Setup_State state;  // new for each test: its project's simulation starts over
    Node_Assets node_assets;
};

}  // namespace fumorant2::testing
