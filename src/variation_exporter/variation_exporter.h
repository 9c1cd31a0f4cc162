#pragma once
// Variation runs: the same export nodes exported several times in a row, each time after
// new random values were drawn for every parameter with a randomization range, with a
// copy of the project saved for each variation when asked. The exporter knows nothing
// of the program: the program fills the procedure slots at start-up, its window edits
// the configuration and starts a run, and the frame calls `next_variation` every frame.
// The graph is put back as it was whenever a run ends.
//
//   variation_exporter::config.total_variations = 3;
//   if (!variation_exporter::start(variation_exporter::config)) ...  // ended at once
//   each frame: variation_exporter::next_variation(variation_exporter::config);

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace graph {
struct Context;
struct Node;
}  // namespace graph

namespace variation_exporter {

// Configuration first (saved with the project), then the run's state, then the slots.
struct Config {
    int64_t total_variations = 8;
    bool save_project_copies = false;
    bool randomize_first = true;  // otherwise the first variation exports the graph unchanged
    std::string project_copy_directory;
    std::string project_copy_filename;  // without extension; may hold path variables
    std::unordered_set<uint64_t> excluded_nodes;  // export nodes a run leaves out
    bool variation_running = false;
    // -1 before the first variation, 0 after a run; "$(variation)" shows it plus 1.
    int64_t variation_index = 0;
    std::vector<uint8_t> project_snapshot;  // the root graph as the run found it
    std::vector<graph::Node*> nodes_to_export;
    std::string project_extension = "fumo";
    // False when the export did not start.
    bool (*start_export)(Config& config, std::span<graph::Node* const> nodes) = nullptr;
    bool (*is_idle)(Config& config) = nullptr;  // no export runs
    graph::Context* (*get_graph)(Config& config) = nullptr;  // the current project's root graph
    // "directory/file name" of an export node, for the window.
    std::string (*get_node_path_template)(Config& config, graph::Node* node) = nullptr;
    // Replaces the current root graph by the one the bytes hold.
    void (*restore_project)(Config& config, std::span<const uint8_t> graph_bytes) = nullptr;
    // Expands the path's variables, makes its folder and saves the project there.
    void (*save_project_copy)(Config& config, std::string_view path) = nullptr;
    void (*finished)(Config& config) = nullptr;  // a run ended
};

// The one configuration of the program.
extern Config config;

// Back to the defaults; `save_project_copies`, the run's state and the slots stay.
void reset_config(Config& config);

// The export nodes of the root graph itself (not of its subgraphs), in graph order, less
// the excluded ones.
std::vector<graph::Node*> get_nodes_to_export(Config& config);

// Starts a run and takes its first step; what that step returns.
bool start(Config& config);

// One step of a run, acting only while no export runs: true when a variation export
// started or the run ended normally, false otherwise (also when there was nothing to do).
bool next_variation(Config& config);

// Ends the run: the graph goes back to the snapshot and `finished` is told.
void end_run(Config& config);

// The configuration as the tagged binary blob a project file keeps; the excluded ids in
// ascending order, so that an unchanged configuration always gives the same bytes.
std::vector<uint8_t> dump_config_to_bytes(const Config& config);

// Reads what it can of a blob into the configuration: fields whose values have another
// kind keep theirs, and reading stops at the first thing that is not a member.
void load_config(Config& config, std::span<const uint8_t> bytes);

}  // namespace variation_exporter
