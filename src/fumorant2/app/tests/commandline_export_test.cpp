// The command-line export driver's states over a project wired for export; the export
// run itself is stood in for by ending the run the way the per-frame step would.

#include "fumorant2/app/commandline_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "fumorant2/export/export_paths.h"
#include "fumorant2/export/tests/export_fixture.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/simulator/tests/gl_fixture.h"
#include "testsupport/log_capture.h"
#include "testsupport/temp_dir.h"

namespace fumorant2 {
namespace {

using export_test::Export_Fixture;

// A project that can be simulated, with a Render, an Export: VDB and an Export:
// Particles node (in that order), each linked; export popups become the driver's
// failure line.
struct Driver {
    // Members are built in declaration order, so f and its graph exist before the shading and
    // light nodes below are added to it.
    Export_Fixture f;
    Commandline_Export cli;
    nodes::Node_Shading* shading = f.graph.add<nodes::Node_Shading>();
    nodes::Node_Light_Directional* light = f.graph.add<nodes::Node_Light_Directional>();

    // Linking the light into Shading and Shading into the Scene makes the project one that can be
    // simulated. The last case of AProjectThatCannotBeSimulatedEndsWithItsProblems undoes exactly
    // these links.
    Driver() {
        graph::link_pin(shading->outputs[0], graph::find_input_pin_by_label(f.scene, "Shading"));
        graph::link_pin(light->outputs[0], graph::find_input_pin_by_label(shading, "Lights"));
        // report_error is handed host.app as its first argument, so the lambda can cast that
        // pointer back to the driver and record the popup's heading as the driver's failure.
        f.ctx.host.app = &cli;
        f.ctx.host.report_error = [](void* cli, std::string_view, std::string_view heading, std::string_view) {
            static_cast<Commandline_Export*>(cli)->failure = heading;
        };
    }
    // Prepends a program path as argv[0], so callers pass only the arguments after it. Each call
    // is one per-frame step of the driver.
    Cli_Export_Exit step(std::vector<std::string> args) {
        args.insert(args.begin(), "/opt/fumorant/fumorant");
        return commandline_export_step(cli, f.ctx, args, f.project.graph, 2.5);
    }
    // A later frame: the arguments were already taken on the first step.
    Cli_Export_Exit step() { return step({}); }
    std::string out() { return f.dir.path(); }
};

using Commandline_Export_Driver = fumorant_simulator::Simulator_Gl_Test;

// The mode chooses which node kinds are exported. Folders are numbered by position among the
// exported nodes, so VDB is _0 when it is alone but _1 after the image. After a valid start the
// driver waits and the export context is already running.
TEST_F(Commandline_Export_Driver, ModesSelectLinkedNodesAndNumberThem) {
    struct Case {
        const char* mode;
        bool unlink_particles;
        const char* render;  // expected folder, or nullptr when the node is left alone
        const char* vdb;
        const char* particles;
    } cases[] = {
        {"--export", false, "ExportImage_0", "ExportVdb_1", "ExportParticles_2"},
        {"--export-all", false, "ExportImage_0", "ExportVdb_1", "ExportParticles_2"},
        {"--export-vdb", false, nullptr, "ExportVdb_0", nullptr},
        {"--export-image", false, "ExportImage_0", nullptr, nullptr},
        {"--export-particles", false, nullptr, nullptr, "ExportParticles_0"},
        // An Export: Particles node without a linked input: not exported, no number taken.
        {"--export", true, "ExportImage_0", "ExportVdb_1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << c.unlink_particles);
        Driver d;
        if (c.unlink_particles) graph::unlink_all(d.f.particles->inputs[0]);
        // Kept so that a node the mode skips can be checked for an unchanged directory.
        const std::string before = d.f.particles->directory;
        const Cli_Export_Exit exit = d.step({"p.fumo", c.mode, d.out()});
        EXPECT_FALSE(exit.exit) << exit.line;
        EXPECT_EQ(d.cli.state, Cli_Export_State::Waiting);
        EXPECT_TRUE(d.f.ctx.state.running);

        // The first file of each exported node, with the kind's extension once.
        auto expect = [&](const char* folder, graph::Node* node, const char* file) {
            if (folder == nullptr) return;
            // File index 0 and frame 0 give the node's first output file.
            EXPECT_EQ(get_export_node_filename(d.f.ctx.host, node, 0, 0), d.out() + "/" + folder + "/" + file);
        };
        if (c.render) {  // a flipbook: one file, no frame number
            EXPECT_EQ(d.f.render->directory, d.out() + "/" + c.render);
            EXPECT_EQ(d.f.render->filename, "output_#####");
            EXPECT_EQ(d.f.render->file_type, nodes::Exported_Image_File_Type::Png);
        }
        expect(c.vdb, d.f.vdb, "output_00000.vdb");
        expect(c.particles, d.f.particles, "output_00000.abc");
        if (!c.particles) {
            EXPECT_EQ(d.f.particles->directory, before);
        }
        // Each non-null folder counts as 1, so this is the number of nodes the driver should have
        // taken.
        const size_t exported = (c.render != nullptr) + (c.vdb != nullptr) + (c.particles != nullptr);
        EXPECT_EQ(d.cli.node_ids.size(), exported);
    }
}

// With the Render node unlinked, --export-image finds nothing to export. Each of these ends on its
// first step with code 1, a single line, and no run started.
TEST_F(Commandline_Export_Driver, CommandLinesThatCannotExportEndWithOneLine) {
    struct Case {
        std::vector<std::string> args;  // "DIR" stands for an existing folder
        std::string line;
    } cases[] = {
        {{"p.fumo", "--export-volumes", "DIR"}, "bad export mode: '--export-volumes'"},
        {{"p.fumo", "--export"}, "no output directory after '--export'"},
        {{"p.fumo", "--export", "/no/such/folder"}, "output directory does not exist: '/no/such/folder'"},
        {{"p.fumo", "--export-image", "DIR"}, "nothing to export for '--export-image'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Driver d;
        graph::unlink_all(d.f.render->inputs[0]);  // the Render node has no camera ...
        graph::unlink_all(d.f.render->inputs[1]);  // ... and no scene: nothing to render
        std::vector<std::string> args = c.args;
        // The placeholder becomes the driver's temporary folder, which does exist.
        for (std::string& arg : args)
            if (arg == "DIR") arg = d.out();
        const Cli_Export_Exit exit = d.step(args);
        EXPECT_TRUE(exit.exit);
        EXPECT_EQ(exit.code, 1);
        EXPECT_EQ(exit.line, c.line);
        EXPECT_FALSE(d.f.ctx.state.running);
    }
}

// An existing output file does not open a dialog. The export starts anyway, and an Info line names
// the node and the first file it overwrites.
TEST_F(Commandline_Export_Driver, ExistingFilesAreOverwrittenWithoutAPrompt) {
    Driver d;
    std::filesystem::create_directories(d.out() + "/ExportParticles_0");
    ASSERT_TRUE(testsupport::write_file(d.out() + "/ExportParticles_0/output_00000.abc", "old"));
    testsupport::Log_Capture log;
    EXPECT_FALSE(d.step({"p.fumo", "--export-particles", d.out()}).exit);
    EXPECT_TRUE(d.f.ctx.state.running);
    EXPECT_FALSE(d.f.dialog.pending_open);
    EXPECT_TRUE(log.has(runtime::Log_Level::Info, "The export of the node \"" + d.f.particles->label +
                                                      "\" overwrites existing files, such as " + d.out() +
                                                      "/ExportParticles_0/output_00000.abc"))
        << log.all();
}

TEST_F(Commandline_Export_Driver, WithoutAnExportArgumentItNeverActs) {
    Driver d;
    // "--expor" is only a prefix of a mode and is not taken as one. The driver then stays idle
    // even when a real mode arrives on a later step.
    EXPECT_FALSE(d.step({"p.fumo", "--nosplash", "--expor"}).exit);
    EXPECT_EQ(d.cli.state, Cli_Export_State::None);
    EXPECT_FALSE(d.step({"p.fumo", "--export", d.out()}).exit);
    EXPECT_EQ(d.cli.state, Cli_Export_State::None);
    EXPECT_FALSE(d.f.ctx.state.running);
}

// The first step starts the run (Waiting), the second finds it Running, and the third is still
// running. Then the run is ended. Code 0 needs all 4 frames written. With fewer it is code 1, and
// a popup raised before the end takes the place of the cancellation line.
TEST_F(Commandline_Export_Driver, TheExitCodeSaysWhetherEveryFileWasWritten) {
    struct Case {
        const char* what;
        int64_t frames_written;  // of the node's 4
        const char* popup;       // raised by the run before it ends
        int code;
        std::string line;
    } cases[] = {
        {"finished", 4, nullptr, 0, ""},
        {"cancelled", 1, nullptr, 1, "the export was cancelled before every file was written"},
        {"failed write", 2, "Failed to export Particles ABC", 1, "Failed to export Particles ABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Driver d;
        ASSERT_FALSE(d.step({"p.fumo", "--export-particles", d.out()}).exit);
        ASSERT_FALSE(d.step().exit);
        EXPECT_EQ(d.cli.state, Cli_Export_State::Running);
        EXPECT_FALSE(d.step().exit);  // still running

        d.f.particles->num_exported_frames = c.frames_written;
        export_cancel(&d.f.ctx);
        // host.app is the driver, so this records the heading as its failure, just as a real
        // export popup would.
        if (c.popup) d.f.ctx.host.report_error(d.f.ctx.host.app, "Export Error", c.popup, "");
        const Cli_Export_Exit exit = d.step();
        EXPECT_TRUE(exit.exit);
        EXPECT_EQ(exit.code, c.code);
        EXPECT_EQ(exit.line, c.line);
    }
}

// The start is logged with the node count. Then two steps see the same captured frame, and its
// line, at 1 of 4 frames = 25%, must appear only once.
TEST_F(Commandline_Export_Driver, EachCapturedFrameIsLoggedOnce) {
    Driver d;
    testsupport::Log_Capture log;
    ASSERT_FALSE(d.step({"p.fumo", "--export-particles", d.out()}).exit);
    EXPECT_TRUE(log.has(runtime::Log_Level::Info, "Command-line export of 1 nodes into " + d.out())) << log.all();
    d.f.ctx.state.captured_frames = 1;
    d.f.particles->num_exported_frames = 1;
    ASSERT_FALSE(d.step().exit);
    ASSERT_FALSE(d.step().exit);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "Command-line export: frame 1 captured, 25% written"), 1)
        << log.all();
}

// The per-frame render does not simulate such a graph, so its export would never end.
TEST_F(Commandline_Export_Driver, AProjectThatCannotBeSimulatedEndsWithItsProblems) {
    // A second Volume on the simulation output, or a Scene with no lit Shading, stops the export
    // before it starts. The problems are joined with "; " after a fixed prefix.
    struct Case {
        const char* what;
        void (*change)(Driver& d);
        std::string line;
    } cases[] = {
        {"two volumes", [](Driver& d) { test_nodes::link(d.f.simulation, 0, d.f.graph.add<nodes::Node_Volume>()->inputs[0]); },
         "the project cannot be simulated: No \"Volume\" no \"Particles\" connected to \"Scene\""},
        {"shading linked to nothing",
         [](Driver& d) {
             graph::unlink_all(graph::find_input_pin_by_label(d.f.scene, "Shading"));
             graph::unlink_all(graph::find_input_pin_by_label(d.shading, "Lights"));
         },
         "the project cannot be simulated: \"Scene\" node not connected to \"Shading\"; Connect a lighting node to "
         "the \"Shading\" node"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Driver d;
        // The change is made before the first step, the one that checks the project and starts the
        // run.
        c.change(d);
        const Cli_Export_Exit exit = d.step({"p.fumo", "--export", d.out()});
        EXPECT_TRUE(exit.exit);
        EXPECT_EQ(exit.code, 1);
        EXPECT_EQ(exit.line, c.line);
        EXPECT_FALSE(d.f.ctx.state.running);
    }
}

// A start that never begins running does not end the driver on the first or second step. Only on
// the third step does it exit with code 1 and a line saying why.
TEST_F(Commandline_Export_Driver, ARunThatNeverStartsIsNothingToExport) {
    Driver d;
    d.f.ctx.host.project = nullptr;  // the start has no project to run: it refuses silently
    ASSERT_FALSE(d.step({"p.fumo", "--export-particles", d.out()}).exit);
    EXPECT_FALSE(d.f.ctx.state.running);
    EXPECT_FALSE(d.step().exit);
    const Cli_Export_Exit exit = d.step();  // the third frame
    EXPECT_TRUE(exit.exit);
    EXPECT_EQ(exit.code, 1);
    EXPECT_EQ(exit.line, "nothing to export: the export did not start");
}

}  // namespace
}  // namespace fumorant2
