/*
 * Runs a command-line export as a small state machine that is stepped once a frame. The first step
 * finds the export argument and checks the mode, the output directory and the graph. It then picks
 * the root graph's selected nodes that have a linked input, points each into its numbered folder,
 * records their ids and starts the export run. Later steps wait for the run to go up and log
 * progress while it runs. Once it stops, the last step gives the verdict: code 0 only if every
 * recorded node still exists and wrote its whole frame range. A non-empty failure string ends the
 * process with code 1 at the next check.
 */
#include "fumorant2/app/commandline_export.h"

#include <sys/stat.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <optional>
#include <ranges>

#include "fumorant2/export/export.h"
#include "fumorant2/export/export_frames.h"
#include "fumorant2/export/export_paths.h"
#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/graph_errors.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/setup/graph_queries.h"
#include "graph/node.h"
#include "graph/pin.h"
#include "runtime/log.h"

namespace fumorant2 {

namespace {

// One accepted mode string and which of the three node kinds it selects.
struct Export_Mode {
    std::string_view argument;
    bool images, volumes, particles;
};

// Entries are matched exactly, and --export and --export-all select the same nodes. An argument
// that starts with --export but matches no entry is reported as a bad mode.
constexpr Export_Mode export_modes[] = {
    {"--export", true, true, true},
    {"--export-all", true, true, true},
    {"--export-vdb", false, true, false},
    {"--export-image", true, false, false},
    {"--export-particles", false, false, true},
};

// The run may take a frame to go up; by the third frame of the driver it has or never will.
constexpr int64_t frames_to_start = 2;

// Linear scan of export_modes; returns nullptr when no entry's argument is equal.
const Export_Mode* find_mode(std::string_view argument) {
    for (const Export_Mode& mode : export_modes)
        if (mode.argument == argument) return &mode;
    return nullptr;
}

// True only when stat succeeds and the path is a directory, so a missing path and a regular file
// both fail.
bool is_directory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A node takes part when one link of one of its inputs leads to a real pin.
bool has_linked_input(const graph::Node* node) {
    // Returns at the first link that resolves to a non-null pin. A node with no inputs, or with
    // only links that resolve to nullptr, yields false.
    for (const graph::Input_Pin* input : node->inputs)
        for (graph::Pin* link : input->raw_links)
            if (graph::resolve_passthrough_pin(link, false) != nullptr) return true;
    return false;
}

// A node is selected when its type is one that the mode enables; a node of none of the three types
// never is.
bool selected(const graph::Node* node, const Export_Mode& mode) {
    return (mode.images && typed_node<nodes::Node_Render>(node) != nullptr) ||
           (mode.volumes && typed_node<nodes::Node_Export_VDB>(node) != nullptr) ||
           (mode.particles && typed_node<nodes::Node_Export_Particles>(node) != nullptr);
}

// Points a selected node into its numbered folder of the output directory. The file
// names carry no extension: the export adds the kind's own (".png", ".vdb", ".abc").
void direct_output(graph::Node* node, const std::string& out, int64_t number) {
    // Only the Render branch forces PNG output. The number is the node's index among all selected
    // nodes, not per kind: a Render at index 0 and a VDB node at index 1 write into ExportImage_0
    // and ExportVdb_1.
    if (auto* render = typed_node<nodes::Node_Render>(node)) {
        render->directory = fmt::format("{}/ExportImage_{}", out, number);
        render->filename = "output_#####";
        render->file_type = nodes::Exported_Image_File_Type::Png;
    } else if (auto* vdb = typed_node<nodes::Node_Export_VDB>(node)) {
        vdb->directory = fmt::format("{}/ExportVdb_{}", out, number);
        vdb->filename = "output_#####";
    } else if (auto* particles = typed_node<nodes::Node_Export_Particles>(node)) {
        particles->directory = fmt::format("{}/ExportParticles_{}", out, number);
        particles->filename = "output_#####";
    }
}

// Frames the node reports written so far, or 0 for a node of no export kind.
int64_t exported_frames(graph::Node* node) {
    if (auto* render = typed_node<nodes::Node_Render>(node)) return render->num_exported_frames;
    if (auto* vdb = typed_node<nodes::Node_Export_VDB>(node)) return vdb->num_exported_frames;
    if (auto* particles = typed_node<nodes::Node_Export_Particles>(node)) return particles->num_exported_frames;
    return 0;
}

// Exit with code 1 and the given line for standard error.
Cli_Export_Exit fail(std::string line) { return {true, 1, std::move(line)}; }

// Runs once, in state Arguments. With no export argument the driver moves to None and stays idle.
// Every check before the loop returns before any node's paths are changed.
Cli_Export_Exit start(Commandline_Export& cli, Export_Context& exports, std::span<const std::string> args,
                      graph::Context* root, double now) {
    const std::optional<size_t> at = export_argument(args);
    if (!at) {
        cli.state = Cli_Export_State::None;
        return {};
    }
    // The project it was to export could not be loaded: exporting the one open instead
    // would write something else.
    if (!cli.failure.empty()) return fail(cli.failure);
    const Export_Mode* mode = find_mode(args[*at]);
    if (mode == nullptr) return fail(fmt::format("bad export mode: '{}'", args[*at]));
    // The directory is the argument right after the mode, so a mode given as the last argument has
    // none.
    if (*at + 1 >= args.size()) return fail(fmt::format("no output directory after '{}'", args[*at]));
    const std::string& out = args[*at + 1];
    if (!is_directory(out)) return fail(fmt::format("output directory does not exist: '{}'", out));

    // Nodes are taken in root->nodes order, which fixes their folder numbers. A null root leaves
    // the list empty and fails just below.
    std::vector<graph::Node*> list;
    if (root != nullptr) {
        for (graph::Node* node : root->nodes)
            if (selected(node, *mode) && has_linked_input(node)) list.push_back(node);
    }
    if (list.empty()) return fail(fmt::format("nothing to export for '{}'", args[*at]));
    // A graph that cannot be simulated never steps the export: the run would wait forever.
    if (const auto errors = nodes::get_all_graph_errors(root, false); nodes::graph_lacks_pieces(errors))
        return fail(fmt::format("the project cannot be simulated: {}",
                                fmt::join(errors | std::views::transform(&nodes::Graph_Error::text), "; ")));
    runtime::log_info("Command-line export of {} nodes into {}", list.size(), out);
    // Each node is redirected before the existence check, so the check looks at the first file of
    // the new folder. Existing files are only logged, then overwritten.
    for (size_t j = 0; j < list.size(); ++j) {
        direct_output(list[j], out, int64_t(j));
        if (export_first_file_exists(&exports, list[j]))
            runtime::log_info("The export of the node \"{}\" overwrites existing files, such as {}", list[j]->label,
                              get_export_node_filename(exports.host, list[j], 0, 0));
        // Ids are kept rather than pointers. Later steps look each node up again with
        // export_find_node, and a node that has vanished counts as a cancelled export.
        cli.node_ids.push_back(list[j]->id);
    }
    export_init(&exports, now, list, false);
    cli.state = Cli_Export_State::Waiting;
    cli.frames_waited = 0;
    // cli.failure is checked again after export_init, so a failure present by then ends the
    // process at once instead of after the wait.
    if (!cli.failure.empty()) return fail(cli.failure);
    return {};
}

// Share of the frames the run's nodes have written, over all of them.
double exported_share(const Commandline_Export& cli, const Export_Context& exports) {
    // Written frames are capped at each node's frame count. For example, 30 of 100 and 50 of 50
    // give 80/150, about 53%.
    int64_t written = 0, planned = 0;
    for (uint64_t id : cli.node_ids) {
        graph::Node* node = export_find_node(exports.host, id);
        // A node that no longer exists adds nothing to either sum.
        if (node == nullptr) continue;
        const int64_t count = export_frame_range(node).count;
        written += std::min(exported_frames(node), count);
        planned += count;
    }
    // With nothing planned the share counts as complete instead of dividing by zero.
    return planned > 0 ? double(written) / double(planned) : 1.0;
}

// One line a captured frame, so that a long export shows where it is.
void log_progress(Commandline_Export& cli, const Export_Context& exports) {
    // Logs only when the captured-frame count changed since the last line, so repeated steps on
    // the same frame stay silent.
    if (exports.state.captured_frames == cli.frames_logged) return;
    cli.frames_logged = exports.state.captured_frames;
    runtime::log_info("Command-line export: frame {} captured, {:.0f}% written", cli.frames_logged,
                      100.0 * exported_share(cli, exports));
}

// After the run: every node must still exist and have written all its frames, or the
// run was cancelled.
Cli_Export_Exit verdict(const Commandline_Export& cli, const Export_Context& exports) {
    // A recorded failure wins over the frame counts.
    if (!cli.failure.empty()) return fail(cli.failure);
    for (uint64_t id : cli.node_ids) {
        graph::Node* node = export_find_node(exports.host, id);
        if (node == nullptr || exported_frames(node) < export_frame_range(node).count)
            return fail("the export was cancelled before every file was written");
    }
    return {true, 0, {}};
}

}  // namespace

// Returns the first argument starting with --export, so a misspelt mode is still found here and
// then rejected by find_mode. Later export arguments are ignored.
std::optional<size_t> export_argument(std::span<const std::string> args) {
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i].starts_with("--export")) return i;
    return std::nullopt;
}

Cli_Export_Exit commandline_export_step(Commandline_Export& cli, Export_Context& exports,
                                        std::span<const std::string> args, graph::Context* root, double now) {
    // None always returns "go on", and Done gives the verdict again on every call, so neither
    // state ever leaves.
    switch (cli.state) {
        case Cli_Export_State::None: return {};
        case Cli_Export_State::Arguments: return start(cli, exports, args, root, now);
        case Cli_Export_State::Waiting:
            // The run counts as started the first time running is seen, and progress is logged
            // from that same step.
            if (exports.state.running) {
                cli.state = Cli_Export_State::Running;
                log_progress(cli, exports);
                return {};
            }
            if (!cli.failure.empty()) return fail(cli.failure);
            // The counter is pre-incremented, so the second Waiting step that finds no running run
            // fails.
            if (++cli.frames_waited >= frames_to_start) return fail("nothing to export: the export did not start");
            return {};
        case Cli_Export_State::Running:
            if (exports.state.running) {
                log_progress(cli, exports);
                return {};
            }
            // Done is stored before falling through, so later steps return the same verdict.
            cli.state = Cli_Export_State::Done;
            [[fallthrough]];
        case Cli_Export_State::Done: return verdict(cli, exports);
    }
    return {};
}

}  // namespace fumorant2
