#pragma once
// What the project's life asks of subsystems that sit above this package (the asset
// importer, the manipulators, the dialog box, the frame loop's
// activation step, the variation exporter). The program fills the slots at start-up; an
// empty slot does nothing.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace fumorant_simulator {
struct Asset;
}

namespace fumorant2 {

struct Project;

struct Project_Dialog {
    std::string_view title;
    std::string_view heading;
    std::string_view message;
    std::string_view icon;
    std::string_view button;
};

struct Project_Hooks {
    void (*unimport_asset)(fumorant_simulator::Asset* asset) = nullptr;
    void (*set_manipulator_mode)(int64_t mode) = nullptr;
    void (*show_dialog)(const Project_Dialog& dialog) = nullptr;
    void (*project_activated)(Project* project) = nullptr;
    // The variation exporter's configuration, which every project file keeps: the bytes
    // a save writes, the entry's bytes a load hands over (after a reset), and the reset of
    // a load and of a new project.
    std::vector<uint8_t> (*dump_variation_config)() = nullptr;
    void (*load_variation_config)(std::span<const uint8_t> bytes) = nullptr;
    void (*reset_variation_config)() = nullptr;
};

extern Project_Hooks project_hooks;

}  // namespace fumorant2
