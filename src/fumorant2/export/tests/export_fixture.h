/*
 * Builds one complete export setup and takes it down again. The constructor starts the task pool
 * and mounts the host file system as "sys" for reading and writing. It then points the project at
 * the test graph, sizes the simulator grids and fills ctx.host with pointers to these members.
 * Last, it adds and links the nodes and gives each export node an output in the temp dir. start()
 * clears the dialog and begins a run at time 1.5. The destructor cancels any run before it
 * detaches the graph, unmounts and stops the pool, so a run's writes and files are dealt with
 * while the pool and mounts still exist.
 */
#pragma once
// A project graph wired for export (Simulation -> Volume -> Scene -> Render <- Camera,
// Volume -> VDB export, Simulation -> particle export), a file system whose paths are
// the host's, a dialog box and a simulator context whose grids are 32^3, all handed to
// one Export_Context.

#include <memory>

#include "fumorant2/export/export.h"
#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/node_volume.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/project/app_settings.h"
#include "fumorant2/project/project.h"
#include "fumorant2/simulator/context.h"
#include "taskpool/taskpool.h"
#include "tessel/dialog_box/dialog_box.h"
#include "testsupport/temp_dir.h"
#include "vfsys/mount_kinds.h"

namespace export_test {

namespace fs = fumorant_simulator;

struct Export_Fixture {
    testsupport::Temp_Dir dir;
    taskpool::Context pool;
    vfsys::Context files;
    test_nodes::Project graph;
    fumorant2::Project project;
    fumorant2::General_Settings settings;
    dialog_box::Dialog_Box dialog;
    std::unique_ptr<fs::Context> sim = std::make_unique<fs::Context>();
    // ctx.host stores pointers to the members above, so a copy of the fixture would still point
    // into the original.
    fumorant2::Export_Context ctx;

    // Set by the constructor to the nodes added to graph; a test may null one after removing that
    // node from the graph.
    nodes::Node_Simulation* simulation = nullptr;
    nodes::Node_Volume* volume = nullptr;
    nodes::Node_Scene* scene = nullptr;
    nodes::Node_Camera* camera = nullptr;
    nodes::Node_Render* render = nullptr;
    nodes::Node_Export_VDB* vdb = nullptr;
    nodes::Node_Export_Particles* particles = nullptr;

    Export_Fixture() {
        taskpool::init(&pool);
        files.taskpool_ctx = &pool;
        using MF = vfsys::Mount_Flag;
        files.sys_mount = vfsys::mount(&files, "sys", {MF::READ, MF::WRITE}, &vfsys::sys_operations, {});
        project.graph = graph.ctx;
        for (fs::Texture_Name name : {fs::Texture_Name::Advection, fs::Texture_Name::Advection_Upscaled,
                                      fs::Texture_Name::Velocity})
            sim->textures[size_t(name)].size = {32, 32, 32};
        ctx.host = {.project = &project, .simulator = sim.get(), .vfsys = &files, .settings = &settings,
                    .dialog = &dialog};

        simulation = graph.add<nodes::Node_Simulation>();
        volume = graph.add<nodes::Node_Volume>();
        scene = graph.add<nodes::Node_Scene>();
        camera = graph.add<nodes::Node_Camera>();
        render = graph.add<nodes::Node_Render>();
        vdb = graph.add<nodes::Node_Export_VDB>();
        particles = graph.add<nodes::Node_Export_Particles>();
        // link(source, output index, input): output 0 of Simulation and Volume feeds the render
        // chain, while output 1 of Volume feeds the VDB node and output 1 of Simulation the
        // particle node.
        test_nodes::link(simulation, 0, volume->inputs[0]);
        test_nodes::link(volume, 0, scene->inputs[3]);
        test_nodes::link(scene, 0, render->inputs[1]);
        test_nodes::link(camera, 0, render->inputs[0]);
        test_nodes::link(volume, 1, vdb->inputs[0]);
        test_nodes::link(simulation, 1, particles->inputs[0]);
        // Every export node writes into the temp dir; "volume_####" pads the frame to four digits,
        // so frame 0 gives volume_0000.vdb, as the path tests expect.
        set_output(render, "render");
        set_output(vdb, "volume_####");
        set_output(particles, "points");
        render->sizes.sprite_size = {16, 8};
        // A 64x32 flipbook in 4 columns and 2 rows gives 16x16 cells by the capture cell rule (64
        // / 4, 32 / 2).
        render->sizes.flipbook_size = {64, 32};
        render->sizes.flipbook_col_row = {4, 2};
        render->unbounded_num_frames = 8;
        vdb->export_density = true;
    }
    ~Export_Fixture() {
        // Cancel comes first, while pool, mounts and graph still exist, so whatever a test's run
        // left is released through them; on an idle state it does no harm.
        fumorant2::export_cancel(&ctx);
        project.graph = nullptr;  // the graph fixture owns it
        // Unmounts the newest mount first.
        for (auto it = files.mounts.rbegin(); it != files.mounts.rend();) vfsys::unmount(&files, *it++);
        taskpool::fini(&pool);
    }

    template <typename T>
    void set_output(T* node, const char* filename) {
        node->directory = dir.path();
        node->filename = filename;
        node->first_frame = 0;
        node->stride_frames = 1;
        // Render nodes take their count from unbounded_num_frames or the flipbook layout, so only
        // the other kinds get four frames; if constexpr keeps num_frames out of the Render
        // instantiation.
        if constexpr (!std::is_same_v<T, nodes::Node_Render>) node->num_frames = 4;
    }

    // The dialog is cleared first so a test sees only what this start shows; 1.5 becomes the run's
    // start time, and confirm is passed on unchanged.
    void start(std::vector<graph::Node*> list, bool confirm = true) {
        dialog = {};
        fumorant2::export_init(&ctx, 1.5, list, confirm);
    }
};

}  // namespace export_test
