// Prints the default camera of a saved project, "pitch=P yaw=Y" in degrees, read back
// through the program's own project loader. Exit code 1 when the file cannot be read or
// is not a project.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/registry.h"
#include "fumorant2/project/app_settings.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_load.h"
#include "graph/registry.h"
#include "taskpool/taskpool.h"
#include "vfsys/startup.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: print_default_camera <project file>\n");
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
        if (load.project != nullptr && load.project->camera != nullptr) {
            std::printf("pitch=%.4f yaw=%.4f\n", load.project->camera->exposed.pitch, load.project->camera->exposed.yaw);
            status = 0;
        }
        fumorant2::delete_project(load.project);
        graph::registry_fini(registry);
        vfsys::fini(&fs);
    }
    taskpool::fini(&pool);
    return status;
}
