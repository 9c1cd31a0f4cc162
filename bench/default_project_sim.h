#pragma once
// The built-in default project loaded as a new project opens it, its Simulation node set
// to an n^3 grid, and the simulator set up from it as an export at the project's export
// quality starts it: the grid reset, then `warm_up` steps, so that the emitter's plume
// fills part of the grid. `ok` is false when any of it fails. Needs a current GL context.

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

#include "fumorant2/default_project/default_project.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/registry.h"
#include "fumorant2/project/app_settings.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_load.h"
#include "fumorant2/project/project_services.h"
#include "fumorant2/simulator/fluid_step.h"
#include "fumorant2/simulator/resources.h"
#include "graph/graph.h"
#include "graph/walks.h"
#include "fumorant2/serialize/reader.h"
#include "vfsys/startup.h"
#include "export_setup.h"

struct Default_Project_Sim {
    vfsys::Context vfs;
    graph::Registry registry;
    fumorant2::General_Settings general;
    fumorant2::Project* project = nullptr;
    fumorant_simulator::Context ctx;
    bool ok = false;

    Default_Project_Sim(int64_t n, int warm_up) {
        namespace fs = fumorant_simulator;
        if (!vfsys::init(&vfs, {"", vfsys::Init_Flags{vfsys::Init_Flag::MEM, vfsys::Init_Flag::CWD}, nullptr}))
            return;
        nodes::init_node_type_globals();
        nodes::register_all_node_types(registry);
        serialize::Reader reader;
        if (serialize::reader_init_from_bytes(reader, fumorant2::default_project_bytes()) !=
            serialize::Reader_Error::None)
            return;
        const fumorant2::Project_Services services{&vfs, &registry, &general, fumorant2::default_project_bytes()};
        project = fumorant2::load_project_internal(services, reader, nullptr).project;
        if (project == nullptr) return;
        auto* simulation = graph::find_unique_node_of_type<nodes::Node_Simulation>(project->graph);
        if (simulation == nullptr || !fs::check_and_fix_textures(ctx, nullptr)) return;
        simulation->requested_num_voxels = {double(n), double(n), double(n)};
        simulation->should_apply_new_resolution = true;

        start_simulator_for_export(*project, ctx, 0);
        if (ctx.sim_ctx.num_voxels != std::array<int64_t, 3>{n, n, n}) return;
        for (int i = 0; i < warm_up; ++i) fs::do_step(ctx);
        glFinish();
        ok = true;
    }
    ~Default_Project_Sim() {
        fumorant_simulator::release_resources(ctx);
        if (project != nullptr) fumorant2::delete_project(project);
        graph::registry_fini(registry);
        vfsys::fini(&vfs);
    }
};
