#pragma once
// The command-line export: "fumorant p.fumo --export DIR" exports the opened project's
// images, volumes and particles into DIR and ends the process with a code a script can
// trust: 0 only when every file was written, else 1 with one line on standard error.
// One step runs at the start of every frame; the export itself runs in the frame loop.
//
//   --export, --export-all   Render, Export: VDB and Export: Particles nodes
//   --export-vdb             Export: VDB nodes
//   --export-image           Render nodes
//   --export-particles       Export: Particles nodes
//
// The nodes of the root graph that the mode selects and that have a linked input are
// numbered in graph order and write into DIR/ExportImage_j, DIR/ExportVdb_j and
// DIR/ExportParticles_j, overwriting what is there: no one could answer a prompt.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace graph {
struct Context;
}

namespace fumorant2 {

struct Export_Context;

enum class Cli_Export_State : int {
    None = 0,       // no export argument: the driver never acts again
    Arguments = 1,  // not yet inspected
    Waiting = 2,    // export started, waiting for the run to go up
    Running = 3,
    Done = 4,
};

struct Commandline_Export {
    Cli_Export_State state = Cli_Export_State::Arguments;
    std::vector<uint64_t> node_ids;  // the nodes handed to the run
    int64_t frames_waited = 0;
    int64_t frames_logged = 0;  // captured frames the progress lines have told of
    // The first failure reported during the run (an export popup, as one line), or from
    // start-up the project that could not be loaded, which the first step reports; empty
    // while all goes well.
    std::string failure;
};

// What the process does after a step: go on, or end with the code after printing the
// line (when there is one) on standard error.
struct Cli_Export_Exit {
    bool exit = false;
    int code = 0;
    std::string line;
};

// Where the first argument that asks for an export stands (a bad mode counts too).
std::optional<size_t> export_argument(std::span<const std::string> args);

// One step of the driver. `args` are all arguments, the program path first; `root` is
// the opened project's root graph (nullptr without a project); `now` the UI clock.
Cli_Export_Exit commandline_export_step(Commandline_Export& cli, Export_Context& exports,
                                        std::span<const std::string> args, graph::Context* root, double now);

}  // namespace fumorant2
