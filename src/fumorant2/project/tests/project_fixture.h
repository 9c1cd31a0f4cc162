#pragma once
// A project over the program's node types, saved to and loaded from a fresh folder
// through the file system.

#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_load.h"
#include "fumorant2/project/project_save.h"
#include "fumorant2/project/tests/config_fixture.h"

namespace fumorant2::testing {

class Project_Test : public Config_Test {
protected:
    void SetUp() override {
        Config_Test::SetUp();
        general.play_on_load = false;
        services = {&vfs, &nodes_project.registry, &general, {}};
        project = new_project_with_graph(graph::new_context(&nodes_project.registry), general);
    }
    void TearDown() override {
        delete_project(project);
        Config_Test::TearDown();
    }

    template <typename T>
    T* add() {
        auto* node = static_cast<T*>(graph::new_node(&nodes_project.registry, graph::type_id_of<T>));
        graph::add_node_without_selecting(project->graph, node);
        return node;
    }

    // Saved and loaded back; the caller deletes the result.
    Project_Load round_trip() {
        const std::string path = dir.file("project.fumo");
        EXPECT_TRUE(dump_project(project, &vfs, path));
        return load_project_from_file(services, path, nullptr);
    }

    test_nodes::Project nodes_project;
    General_Settings general;
    Project_Services services;
    Project* project = nullptr;
};

// Deletes a loaded project at the end of a test.
struct Loaded {
    Project_Load load;
    ~Loaded() { delete_project(load.project); }
    Project* operator->() const { return load.project; }
};

}  // namespace fumorant2::testing
