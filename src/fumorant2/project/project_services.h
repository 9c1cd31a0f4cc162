#pragma once
// What creating and loading a project needs of the running program: its file system,
// its node registry, the general settings (template project, play on load, undo limit)
// and the built-in default project's container.

#include <cstdint>
#include <span>

namespace vfsys {
struct Context;
}
namespace graph {
struct Registry;
}

namespace fumorant2 {

struct General_Settings;

struct Project_Services {
    vfsys::Context* vfsys_ctx = nullptr;
    graph::Registry* registry = nullptr;
    const General_Settings* general = nullptr;
    std::span<const uint8_t> default_project;
};

}  // namespace fumorant2
