#pragma once
// What the project-printing tools share: a saved project read back through the program's
// own loader, with the services and node registry it needs, handed to `print`.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "fumorant2/nodes/registry.h"
#include "fumorant2/project/app_settings.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_load.h"
#include "graph/registry.h"
#include "taskpool/taskpool.h"
#include "vfsys/startup.h"

// The exit code: 2 for a wrong command line, 1 when the file cannot be read or is not a
// project, else what `print` returns for the loaded project.
template <typename Print>
int print_saved_project(int argc, char** argv, const char* usage, Print print) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.good() && !file.eof()) return 1;

    taskpool::Context pool;
    taskpool::init(&pool);
    vfsys::Context fs;
    vfsys::Init_Options fs_options;
    fs_options.flags = {vfsys::Init_Flag::MEM};
    fs_options.taskpool_ctx = &pool;
    int status = 1;
    if (vfsys::init(&fs, fs_options)) {
        nodes::init_node_type_globals();
        graph::Registry registry;
        nodes::register_all_node_types(registry);
        fumorant2::General_Settings general;
        general.play_on_load = false;
        const fumorant2::Project_Load load =
            fumorant2::load_project_from_bytes({&fs, &registry, &general, {}}, bytes, nullptr);
        if (load.project != nullptr) status = print(*load.project);
        fumorant2::delete_project(load.project);
        graph::registry_fini(registry);
        vfsys::fini(&fs);
    }
    taskpool::fini(&pool);
    return status;
}
