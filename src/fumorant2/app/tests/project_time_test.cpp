// The program's frames on a small project through the real per-frame update, main window,
// setup and simulator: playing moves the project's time, the reset commands and a project
// becoming current restart the fluid, "step-once" takes one step, a paused, unchanged view
// runs no GPU pass until a parameter changes, and a project change or the program's exit
// stops a running export before its project goes away.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "fumorant2/app/app_exports.h"
#include "fumorant2/app/frame_callbacks.h"
#include "fumorant2/app/frame_update.h"
#include "fumorant2/app/tests/app_fixture.h"
#include "fumorant2/export/export.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_volume.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/project/default_scene.h"
#include "fumorant2/simulator/resources.h"
#include "fumorant2/simulator/tests/gl_fixture.h"
#include "fumorant2/simulator/texture_access.h"
#include "graph/graph.h"
#include "graph/pin.h"
#include "graph/walks.h"
#include "tessel/shortcuts.h"
#include "testsupport/log_capture.h"

namespace fumorant2::testing {
namespace {

namespace fs = fumorant_simulator;

class Project_Time : public App_Test_On<fs::Simulator_Gl_Test> {
protected:
    void SetUp() override {
        App_Test_On::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        h.ctx()->io.window_size = {tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        app.settings.general.frame_limit = 0;
        app.settings.general.recovery_autosave_interval = 0;
        app.simulator_ctx = std::make_unique<fs::Context>();
        app.simulator_ctx->vfsys_ctx = &app.services.vfsys;
        ASSERT_TRUE(fs::check_and_fix_textures(*app.simulator_ctx, &splash));
        init_viewport_renderer(app, {64, 64});
        delete_project(current_project);
        current_project = small_scene();
    }
    void TearDown() override {
        if (app.simulator_ctx != nullptr) {
            export_cancel(&app.exports);
            fini_viewport_renderer(app);
            fs::release_resources(*app.simulator_ctx);
        }
        App_Test_On::TearDown();
    }

    // The built-in scene on a 32^3 grid, its sparks left out of the simulation: the program
    // turns looping off while particles are emitted, and particles cost a software renderer
    // seconds a step.
    Project* small_scene() {
        Project* p = make_default_scene(&app.node_registry, app.settings.general);
        graph::unlink_all(graph::find_unique_node_of_type<nodes::Node_Particles_Emitter>(p->graph)->outputs[0]);
        auto* sim = graph::find_unique_node_of_type<nodes::Node_Simulation>(p->graph);
        sim->requested_num_voxels = {32, 32, 32};
        sim->num_voxels = {32, 32, 32};
        sim->requested_upscaling = fs::Upscaler_Setting::None;
        sim->upscaling = fs::Upscaler_Setting::None;
        sim->should_apply_new_resolution = true;
        return p;
    }
    std::string saved_small_scene(std::string_view name) {
        const std::string path = dir.file(std::string(name));
        Project* p = small_scene();
        EXPECT_TRUE(dump_project(p, &app.services.vfsys, path));
        delete_project(p);
        return path;
    }

    // One frame as the platform runs it: the update inside a UI frame, then the render.
    void frame() {
        h.begin_frame({});
        frame_update(app);
        h.end_frame();
        frame_render(app);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void perform(std::string_view command) { tessel::perform_shortcut(h.ctx(), command); }

    fs::Simulation_Context& sim() { return app.simulator_ctx->sim_ctx; }
    double timestep() {
        return graph::find_unique_node_of_type<nodes::Node_Simulation>(current_project->graph)->timestep;
    }
    // Smoke and fuel in the grid, summed over every voxel.
    double density() {
        const fs::Texture_Swap_Chain& c = fs::chain(*app.simulator_ctx, fs::Texture_Name::Advection);
        std::vector<float> texels(size_t(c.size[0]) * c.size[1] * c.size[2] * 4);
        glGetTextureImage(GLuint(c.current_handle), 0, GL_RGBA, GL_FLOAT, GLsizei(texels.size() * 4), texels.data());
        double sum = 0;
        for (size_t i = 0; i < texels.size(); i += 4) sum += std::abs(texels[i]) + std::abs(texels[i + 2]);
        return sum;
    }
    // Plays until the fluid holds something.
    void play(int n) {
        current_project->playing = true;
        frames(n);
        ASSERT_GT(density(), 0);
    }

    fs::Splash_Progress splash;
};

TEST_F(Project_Time, PlayingMovesTimeOneStepAFrame) {
    current_project->playing = true;
    frame();  // the first setup resets hard
    const double dt = 1.0 / timestep();
    for (int64_t k = 1; k <= 4; ++k) {
        frame();
        EXPECT_EQ(sim().steps, k);
        EXPECT_NEAR(sim().simulation_time, double(k) * dt, 1e-9);
        // The project's time is the time of the step the frame asks for.
        EXPECT_NEAR(current_project->time, double(k) * dt, 1e-9);
    }
    EXPECT_GT(density(), 0);
}

TEST_F(Project_Time, ResetsStartTheFluidAgainByTheLoopRules) {
    struct Case {
        const char* command;
        bool looping;
        int played;     // frames before the command
        bool restarts;  // a hard reset; else the soft reset of a loop past its end
    };
    const Case cases[] = {
        {"hard-reset", false, 6, true},
        {"reset", false, 6, true},
        {"reset", true, 4, true},    // before the loop's end
        {"reset", true, 12, false},  // past it: back to the loop's second interval
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.looping ? " looping" : "") + " after " + std::to_string(c.played));
        delete_project(current_project);
        current_project = small_scene();
        app.frame_render.setup.step.initialised = false;
        auto* simulation = graph::find_unique_node_of_type<nodes::Node_Simulation>(current_project->graph);
        const double dt = 1.0 / simulation->timestep;
        if (c.looping) {
            simulation->looping_mode = fs::Simulation_Looping_Mode::Loop_Simulation;
            current_project->settings.loop_region = {2 * dt, 6 * dt};  // steps 2 to 6
        }
        play(c.played);
        ASSERT_EQ(simulation->looping_mode == fs::Simulation_Looping_Mode::Loop_Simulation, c.looping)
            << "the program turned the loop off";
        perform(c.command);
        frame();
        EXPECT_EQ(current_project->time, 0);
        if (c.restarts) {
            EXPECT_EQ(sim().steps, 0);
            EXPECT_EQ(sim().simulation_time, 0);
            EXPECT_EQ(density(), 0);
        } else {
            EXPECT_EQ(sim().steps, sim().loop_bounds[1] + 1);
            EXPECT_GT(density(), 0);
        }
        // The request was taken once: the project plays on from there.
        const int64_t steps = sim().steps;
        frame();
        EXPECT_EQ(sim().steps, steps + 1);
        EXPECT_GT(current_project->time, 0);
    }
}

TEST_F(Project_Time, StepOnceTakesExactlyOneStep) {
    play(3);
    current_project->playing = false;
    frame();
    const int64_t steps = sim().steps;
    const double dt = 1.0 / timestep();
    perform("step-once");
    frames(4);
    EXPECT_EQ(sim().steps, steps + 1);
    EXPECT_FALSE(current_project->playing);
    EXPECT_NEAR(sim().simulation_time, double(steps + 1) * dt, 1e-9);
    EXPECT_NEAR(current_project->time, sim().simulation_time, 1e-9);
}

TEST_F(Project_Time, AProjectBecomingCurrentStartsAtTimeZeroWithAnEmptyGrid) {
    const std::string path = saved_small_scene("other.fumo");
    app.settings.general.template_project = path;  // what "project-new" makes
    for (const char* command : {"project-open", "project-new"}) {
        SCOPED_TRACE(command);
        play(6);
        dialogs.answer = path;
        perform(command);
        frames(2);
        EXPECT_EQ(current_project->time, 0);
        EXPECT_EQ(sim().steps, 0);
        EXPECT_EQ(density(), 0);
    }
}

// The GPU work of the render callbacks while it is installed: dispatches, draws, clears
// and read-backs, each named by the innermost profiling block (GL debug group) open when it
// was issued. The entry points are swapped for counting ones; each must have been called
// once before, so that its pointer is the driver's and not the loader's first-use stub.
struct Gpu_Work_Trace {
    std::vector<std::string> groups;  // open now, innermost last
    std::vector<std::string> work;    // "block: call"
};
Gpu_Work_Trace* gpu_work = nullptr;

void GLAPIENTRY follow_groups(GLenum, GLenum type, GLuint, GLenum, GLsizei length, const GLchar* message,
                              const void*) {
    if (type == GL_DEBUG_TYPE_PUSH_GROUP) gpu_work->groups.emplace_back(message, size_t(length));
    if (type == GL_DEBUG_TYPE_POP_GROUP && !gpu_work->groups.empty()) gpu_work->groups.pop_back();
}

void note_work(const char* call) {
    gpu_work->work.push_back((gpu_work->groups.empty() ? std::string("(no block)") : gpu_work->groups.back()) + ": " +
                             call);
}

#define FUMO_COUNTED(name, params, args)          \
    decltype(epoxy_##name) real_##name = nullptr; \
    void GLAPIENTRY counted_##name params {       \
        note_work(#name);                         \
        real_##name args;                         \
    }
FUMO_COUNTED(glDispatchCompute, (GLuint x, GLuint y, GLuint z), (x, y, z))
FUMO_COUNTED(glDrawArraysInstanced, (GLenum m, GLint f, GLsizei c, GLsizei n), (m, f, c, n))
FUMO_COUNTED(glClear, (GLbitfield b), (b))
FUMO_COUNTED(glClearTexImage, (GLuint t, GLint l, GLenum f, GLenum ty, const void* d), (t, l, f, ty, d))
FUMO_COUNTED(glReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, void* p), (x, y, w, h, f, t, p))
FUMO_COUNTED(glGetTextureImage, (GLuint t, GLint l, GLenum f, GLenum ty, GLsizei s, void* p), (t, l, f, ty, s, p))
#undef FUMO_COUNTED

#define FUMO_SWAP(name)         \
    real_##name = epoxy_##name; \
    epoxy_##name = counted_##name;
#define FUMO_RESTORE(name) epoxy_##name = real_##name;
#define FUMO_EACH_COUNTED(apply)                                                                                  \
    apply(glDispatchCompute) apply(glDrawArraysInstanced) apply(glClear) apply(glClearTexImage) apply(glReadPixels) \
        apply(glGetTextureImage)

// The rendered frames call the others; these two are called here once, harmlessly.
void resolve_read_backs(const renderer::Texture& texture) {
    std::vector<uint8_t> pixels(size_t(texture.width) * size_t(texture.height) * 4);
    glGetTextureImage(texture.handle, 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(pixels.size()), pixels.data());
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

// The test's UI frame has no viewport panel: the frame draws the viewport image as one
// would, in a rectangle of the renderer's size.
void update_with_viewport(App& app, tessel_harness::Harness& h) {
    h.begin_frame({});
    frame_update(app);
    h.end_frame();
    app.main_ui.viewport_view_id = 1;
    app.main_ui.viewport_rect = {0, 0, 64, 64};
}

// The GPU work of one frame's render callback (the update runs uncounted).
std::vector<std::string> render_work(App& app, tessel_harness::Harness& h) {
    update_with_viewport(app, h);
    Gpu_Work_Trace trace;
    gpu_work = &trace;
    glDebugMessageCallback(follow_groups, nullptr);
    FUMO_EACH_COUNTED(FUMO_SWAP)
    frame_render(app);
    FUMO_EACH_COUNTED(FUMO_RESTORE)
    gl_debug::enable();
    gpu_work = nullptr;
    return trace.work;
}
#undef FUMO_SWAP
#undef FUMO_RESTORE
#undef FUMO_EACH_COUNTED

TEST_F(Project_Time, APausedUnchangedViewRunsNoGpuPassUntilAParameterChanges) {
    current_project->playing = true;
    for (int i = 0; i < 3; ++i) {
        update_with_viewport(app, h);
        frame_render(app);
    }
    resolve_read_backs(*app.frame_render.renderer->viewport_texture);
    current_project->playing = false;
    for (int i = 0; i < 3; ++i) render_work(app, h);  // the pause is a change: it and the next frame render
    EXPECT_FALSE(frame_keep_awake(app)) << "a settled view keeps the program drawing frames";
    for (int i = 0; i < 10; ++i) {
        const std::vector<std::string> work = render_work(app, h);
        EXPECT_TRUE(work.empty()) << "settled frame " << i << " ran " << work.size() << " GPU calls, first "
                                  << work.front();
    }
    graph::find_unique_node_of_type<nodes::Node_Simulation>(current_project->graph)->buoyancy += 0.25;
    const std::vector<std::string> changed = render_work(app, h);
    const auto rendered = [](const std::vector<std::string>& work, std::string_view block) {
        return std::any_of(work.begin(), work.end(), [&](const std::string& w) { return w.starts_with(block); });
    };
    EXPECT_TRUE(rendered(changed, "Render: ")) << "the change was not rendered";
    EXPECT_TRUE(rendered(changed, "UI: Render Simulator Texture")) << "the viewport texture was not drawn again";
    EXPECT_TRUE(frame_keep_awake(app)) << "a view still changing lets the program sleep";
}

// The scene's volume as VDB files and its Render node's small images, 40 frames each, into
// the test's folder, written by the asset formats on the job system. The image read-back
// runs two frames behind the capture, through records that point into the Render node.
class Export_In_Program : public Project_Time {
protected:
    void SetUp() override {
        Project_Time::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        taskpool::init(&app.services.taskpool);
        ASSERT_TRUE(assetry::init(&app.services.assetry, &app.services.taskpool, &app.services.vfsys));
        assets_made = true;
    }
    void TearDown() override {
        if (assets_made) {
            export_cancel(&app.exports);
            assetry::fini(&app.services.assetry);
            taskpool::fini(&app.services.taskpool);
        }
        Project_Time::TearDown();
    }

    void start_export() {
        graph::Context* g = current_project->graph;
        auto* volume = graph::find_unique_node_of_type<nodes::Node_Volume>(g);
        auto* vdb = static_cast<nodes::Node_Export_VDB*>(
            graph::new_node(&app.node_registry, graph::type_id_of<nodes::Node_Export_VDB>));
        vdb->id = 9999;
        graph::add_node_without_selecting(g, vdb);
        ASSERT_TRUE(graph::link_pin_if_valid(volume->outputs[1], graph::find_input_pin_by_label(vdb, "VDB")));
        vdb->directory = dir.path();
        vdb->filename = "smoke_####";
        vdb->first_frame = 0;
        vdb->num_frames = 40;
        vdb->stride_frames = 1;
        vdb->export_density = true;
        auto* render = graph::find_unique_node_of_type<nodes::Node_Render>(g);
        graph::find_unique_node_of_type<nodes::Node_Camera>(g)->display_resolution = {32, 18};
        render->export_mode = nodes::Export_Image_Mode::Sequence;
        render->sizes.sprite_size = {32, 18};
        render->auto_frames = false;
        render->first_frame = 0;
        render->unbounded_num_frames = 40;
        render->stride_frames = 1;
        render->directory = dir.path();
        render->filename = "picture_####";
        render->file_type = nodes::Exported_Image_File_Type::Png;
        bind_export_host(app);
        std::vector<graph::Node*> list = {render, vdb};
        export_init(&app.exports, 0, list, false);
        ASSERT_TRUE(app.exports.state.running) << app.main_ui.dialog.message;
    }
    // Until the images of the first frames are written, the later ones still read back.
    void export_five_frames() {
        start_export();
        for (int i = 0; i < 60 && app.exports.state.captured_frames < 5; ++i) frame();
        ASSERT_GE(app.exports.state.captured_frames, 5);
    }
    std::vector<std::string> written_files() {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().extension() == ".vdb" || entry.path().extension() == ".png")
                files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        return files;
    }
    bool assets_made = false;
};

TEST_F(Export_In_Program, TheExportStopsFirstAndListsWhatItWrote) {
    const std::string other = saved_small_scene("other.fumo");
    app.settings.general.template_project = other;
    for (const char* command : {"project-new", "project-open"}) {
        SCOPED_TRACE(command);
        for (const std::string& file : written_files()) std::filesystem::remove(file);
        export_five_frames();
        dialogs.answer = other;
        testsupport::Log_Capture log;
        perform(command);
        frames(3);  // the next renders would read the old project's nodes
        EXPECT_FALSE(app.exports.state.running);
        const std::vector<std::string> files = written_files();
        ASSERT_GE(files.size(), 6u);
        EXPECT_EQ(app.main_ui.dialog.title, "Export Cancelled");
        const std::string& message = app.main_ui.dialog.message;
        EXPECT_NE(message.find(std::to_string(files.size()) + " files were written"), std::string::npos) << message;
        size_t named = 0;
        for (const std::string& file : files) {
            named += message.find(file) != std::string::npos;
            EXPECT_TRUE(log.contains("Written before the cancel: " + file)) << log.all();
            EXPECT_GT(std::filesystem::file_size(file), 0u);
        }
        EXPECT_EQ(named, std::min<size_t>(files.size(), 8)) << message;
    }
}

TEST_F(Export_In_Program, AnExportCapturesItsFirstFrameFromAFreshSimulation) {
    play(6);
    start_export();
    frame();
    EXPECT_EQ(app.exports.state.captured_frames, 1);
    EXPECT_EQ(sim().steps, 0);
    EXPECT_EQ(density(), 0);
    EXPECT_TRUE(current_project->playing);
    frame();
    EXPECT_EQ(sim().steps, 1);
    EXPECT_NEAR(current_project->time, 1.0 / timestep(), 1e-9);
}

TEST_F(Export_In_Program, TheProgramsExitStopsTheRunWithItsFilesWhole) {
    export_five_frames();
    testsupport::Log_Capture log;
    stop_export_for_exit(app);
    EXPECT_FALSE(app.exports.state.running);
    EXPECT_TRUE(app.main_ui.dialog.title.empty()) << "no one is left to read a popup";
    const std::vector<std::string> files = written_files();
    ASSERT_GE(files.size(), 2u);
    for (const std::string& file : files) {
        EXPECT_TRUE(log.contains("Written before the cancel: " + file)) << log.all();
        EXPECT_GT(std::filesystem::file_size(file), 0u);
    }
}

}  // namespace
}  // namespace fumorant2::testing
