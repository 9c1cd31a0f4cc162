// Starting an export run: the checks and their popups, the frames a run needs, the VDB
// read-back memory, the restart of the simulation, the overwrite prompt, and cancel.

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <functional>

#include "fumorant2/export/export_groups.h"
#include "fumorant2/export/readback_arena.h"
#include "fumorant2/export/tests/export_fixture.h"
#include "fumorant2/simulator/tests/gl_fixture.h"

namespace {

using export_test::Export_Fixture;
using export_test::fs::Texture_Name;
using Looping = fumorant_simulator::Simulation_Looping_Mode;

using Export_Start = fumorant_simulator::Simulator_Gl_Test;

// Detaches every destination channel of every row, leaving the node no destination mappings.
void unlink_all(nodes::Node_Render* render) {
    for (auto& row : render->rows)
        for (auto& channel : row->dst.channels) nodes::node_render_unlink_channel(&channel);
}

// Takes the node out of the graph's list before deleting it, so the graph keeps no pointer to
// freed memory.
void remove_from_graph(graph::Context* ctx, graph::Node* node) {
    std::erase(ctx->nodes, node);
    graph::delete_node(node);
}

// Each case edits a fresh fixture and returns the nodes to start. Where several checks could fail,
// only the first problem's popup is expected, and every popup is an error with one Okay button. A
// disabled simulation and an empty list show no popup yet still do not run.
TEST_F(Export_Start, ChecksStopAtTheFirstProblemWithItsPopup) {
    using List = std::vector<graph::Node*>;
    const struct {
        const char* name;
        std::function<List(Export_Fixture&)> prepare;
        const char* heading;  // nullptr: no popup
        const char* message;
        bool runs;
    } cases[] = {
        {"all three", [](Export_Fixture& f) { return List{f.render, f.vdb, f.particles}; }, nullptr, nullptr, true},
        {"question mark",
         [](Export_Fixture& f) {
             f.vdb->filename = "smoke?";
             return List{f.render, f.vdb};
         },
         "Cannot export", "One or more export nodes have an invalid filepath.", false},
        {"no directory or file name",
         [](Export_Fixture& f) {
             // With both empty the directory message wins, so the directory is checked before the
             // file name.
             f.vdb->directory = "";
             f.vdb->filename = "";
             return List{f.vdb};
         },
         "Cannot export", "One or more export nodes have no directory set.", false},
        {"no file name",
         [](Export_Fixture& f) {
             f.render->filename = "";
             return List{f.render};
         },
         "Cannot export", "One or more export nodes have no filename set.", false},
        {"a file name that climbs out of its folder",
         [](Export_Fixture& f) {
             f.vdb->filename = "../$(safenode)_####";
             return List{f.render, f.vdb};
         },
         "Cannot export", "One or more export nodes have a filename that leads out of their directory.", false},
        {"subfolders of the folder, one named by the row",
         [](Export_Fixture& f) {
             // Here the .. only undoes frames/, so the path stays inside the directory, which
             // itself gains a subfolder from $(safename); this start is expected to run.
             f.render->directory += "/$(safename)";
             f.render->filename = "frames/../$(safename)_####";
             return List{f.render};
         },
         nullptr, nullptr, true},
        {"particles without a directory",
         [](Export_Fixture& f) {
             f.particles->directory = "";
             return List{f.particles};
         },
         nullptr, nullptr, true},
        {"duplicate destinations",
         [](Export_Fixture& f) {
             // Two Render All rows with $(name) in the file name would write the same file.
             nodes::node_render_add_row(f.render, nodes::Capture_Type::Render_All, false);
             f.render->filename = "$(name)";
             return List{f.render};
         },
         "Render node cannot export", "Duplicate destination name: Render All", false},
        {"duplicates in one multi-layer file",
         [](Export_Fixture& f) {
             nodes::node_render_add_row(f.render, nodes::Capture_Type::Render_All, false);
             // A multi-layer EXR puts every row into one file, so neither the duplicate names nor
             // the missing $(name) stop it.
             f.render->file_type = nodes::Exported_Image_File_Type::Exr;
             f.render->exr_type = nodes::EXR_Type::Multi_Layer;
             return List{f.render};
         },
         nullptr, nullptr, true},
        {"unnamed destination",
         [](Export_Fixture& f) {
             f.render->rows[0]->dst.name = "";
             return List{f.render};
         },
         "Render node cannot export", "Connected destination with no name set", false},
        {"nothing connected",
         [](Export_Fixture& f) {
             unlink_all(f.render);
             return List{f.render};
         },
         "Render node cannot export", "No destination mappings", false},
        {"two rows, one file",
         [](Export_Fixture& f) {
             nodes::node_render_add_row(f.render, nodes::Capture_Type::Smoke, false);
             return List{f.render};
         },
         "Render node cannot export", "Multiple destinations with no $(name) or $(safename) in filename", false},
        {"two rows, $(safename)",
         [](Export_Fixture& f) {
             nodes::node_render_add_row(f.render, nodes::Capture_Type::Smoke, false);
             f.render->filename = "x_$(safename)";
             return List{f.render};
         },
         nullptr, nullptr, true},
        {"VDB without a volume",
         [](Export_Fixture& f) {
             // Input 0 of the VDB node is its Volume link.
             graph::unlink_all(f.vdb->inputs[0]);
             return List{f.vdb};
         },
         "Cannot Export", "One of the VDB Export nodes is not connected to a Volume node.", false},
        {"Render without a scene",
         [](Export_Fixture& f) {
             graph::unlink_all(f.render->inputs[1]);
             return List{f.render};
         },
         "Cannot Export", "One of the Render nodes is not connected to a Scene node.", false},
        {"Render without a camera",
         [](Export_Fixture& f) {
             graph::unlink_all(f.render->inputs[0]);
             return List{f.render};
         },
         "Cannot Export", "One of the Render nodes is not connected to a Camera Node.", false},
        {"only other nodes", [](Export_Fixture& f) { return List{f.scene, f.camera}; }, nullptr, nullptr, true},
        {"no simulation",
         [](Export_Fixture& f) {
             // A disabled simulation stops the start without any popup.
             f.simulation->disabled = true;
             return List{f.render};
         },
         nullptr, nullptr, false},
        {"empty list", [](Export_Fixture&) { return List{}; }, nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        Export_Fixture f;
        f.start(c.prepare(f));
        EXPECT_EQ(f.ctx.state.running, c.runs) << c.name;
        EXPECT_EQ(f.dialog.heading, c.heading ? c.heading : "") << c.name;
        EXPECT_EQ(f.dialog.message, c.message ? c.message : "") << c.name;
        if (c.heading != nullptr) {
            EXPECT_EQ(f.dialog.title, "Export Error") << c.name;
            EXPECT_EQ(f.dialog.icon, "popup_error") << c.name;
            EXPECT_EQ(f.dialog.buttons, std::vector<std::string>{"Okay"}) << c.name;
            // Plain text: a destination's name comes from the project.
            EXPECT_EQ(f.dialog.message_origin, tessel::Text_Origin::Outside) << c.name;
        }
    }
}

// When the host sets report_error, the error goes there and the dialog stays empty. The lambda
// captures nothing, so it writes into a function-local static, cleared first.
TEST_F(Export_Start, HostWithoutAWindowGetsTheErrorInstead) {
    Export_Fixture f;
    static std::string reported;
    reported.clear();
    f.ctx.host.report_error = [](void*, std::string_view title, std::string_view heading, std::string_view message) {
        reported = fmt::format("{}|{}|{}", title, heading, message);
    };
    f.vdb->directory = "";
    f.start({f.vdb});
    EXPECT_EQ(reported, "Export Error|Cannot export|One or more export nodes have no directory set.");
    EXPECT_TRUE(f.dialog.title.empty());
}

// The run starts but has no node lists, no frames and no VDB arena.
TEST_F(Export_Start, OnlyNonExportNodesStartAnEmptyRun) {
    Export_Fixture f;
    f.start({f.scene, f.simulation});
    ASSERT_TRUE(f.ctx.state.running);
    EXPECT_TRUE(f.ctx.state.render_nodes.empty());
    EXPECT_TRUE(f.ctx.state.vdb_nodes.empty());
    EXPECT_TRUE(f.ctx.state.particle_nodes.empty());
    EXPECT_EQ(f.ctx.state.total_frames, 0);
    EXPECT_EQ(f.ctx.state.vdb_arena, nullptr);
}

// The VDB range (first 5, 10 frames, stride 2) ends at 5 + 20 = 25, or 45 when looping. The
// 8-frame Render sequence from 0 ends at 8, or 16, so the VDB end sets total_frames. With 40
// Render frames, 40 wins. A Render node with 0 frames is dropped, as the initial counts show.
TEST_F(Export_Start, RunNeedsTheLargestEndFrame) {
    const struct {
        Looping looping;
        int64_t render_frames;
        int64_t total_frames;
        size_t render_nodes;
    } cases[] = {
        {Looping::No_Looping, 8, 25, 1},
        {Looping::Loop_Simulation, 8, 45, 1},
        {Looping::No_Looping, 40, 40, 1},
        {Looping::No_Looping, 0, 25, 0},  // a Render node without frames is left out
    };
    for (const auto& c : cases) {
        Export_Fixture f;
        f.sim->sim_ctx.looping_mode = c.looping;
        f.vdb->first_frame = 5;
        f.vdb->num_frames = 10;
        f.vdb->stride_frames = 2;
        f.render->export_mode = nodes::Export_Image_Mode::Sequence;
        f.render->unbounded_num_frames = double(c.render_frames);
        f.start({f.render, f.vdb});
        ASSERT_TRUE(f.ctx.state.running);
        EXPECT_EQ(f.ctx.state.total_frames, c.total_frames) << c.render_frames;
        EXPECT_EQ(f.ctx.state.render_nodes.size(), c.render_nodes);
        EXPECT_EQ(f.ctx.state.initial_render_node_count, int64_t(c.render_nodes));
        EXPECT_EQ(f.ctx.state.initial_vdb_node_count, 1);
    }
}

// Start rewinds the simulation to step 0 and asks the host for exactly one hard reset. It rewinds
// and plays the project with the timeline synced to the simulation, records 1.5 as start and last
// capture time, clears the Render node's export state and caches its flipbook layout. Only the
// Render node gets a group, and only the particle node's id is listed.
TEST_F(Export_Start, StartRestartsTheSimulationAndResetsTheNodes) {
    Export_Fixture f;
    static int hard_resets = 0;
    hard_resets = 0;
    // A captureless lambda, so it counts into a function-local static reset just before.
    f.ctx.host.request_hard_reset = [](void*) { ++hard_resets; };
    f.sim->sim_ctx.steps = 300;
    f.sim->sim_ctx.simulation_time = 5;
    f.project.time = 5;
    f.settings.sync_timeline_to_sim = false;
    f.render->ready_for_export = true;
    f.render->num_exported_frames = 3;
    f.start({f.render, f.vdb, f.particles});
    ASSERT_TRUE(f.ctx.state.running);
    EXPECT_EQ(f.sim->sim_ctx.steps, 0);
    EXPECT_EQ(f.sim->sim_ctx.simulation_time, 0);
    EXPECT_EQ(hard_resets, 1);
    EXPECT_EQ(f.project.time, 0);
    EXPECT_TRUE(f.project.playing);
    EXPECT_TRUE(f.settings.sync_timeline_to_sim);
    EXPECT_EQ(f.ctx.state.start_time, 1.5);
    EXPECT_EQ(f.ctx.state.last_capture_time, 1.5);
    EXPECT_FALSE(f.render->ready_for_export);
    EXPECT_EQ(f.render->num_exported_frames, 0);
    EXPECT_EQ(f.render->cached_sizes.flipbook_col_row, f.render->sizes.flipbook_col_row);
    ASSERT_TRUE(f.ctx.state.capture_chain && f.ctx.state.preview_chain);
    EXPECT_EQ(f.ctx.state.capture_chain->chain_length, 0);  // made by the first capture
    EXPECT_EQ(f.ctx.state.groups.size(), 1u);
    EXPECT_EQ(f.ctx.state.particle_nodes, std::vector<uint64_t>{f.particles->id});
}

// Mask blocks are 8 voxels a side, rounded up: 100 / 8 = 12.5 gives 13, 9 gives 2. Scalar voxels
// come from the advection grid, or the upscaled grid under X2, and velocity voxels from the
// velocity grid, 8 bytes each, followed by one byte per mask block. Case one: 2160 × 8 + 300 × 8 =
// 19680, plus 12 + 2 mask bytes ends at 19694, which rounds up to 20480 with 4096-byte pages.
TEST_F(Export_Start, VolumeReadbackIsOnePageAlignedRegion) {
    EXPECT_EQ(fumorant2::mask_block_counts({100, 64, 64}), (std::array<uint32_t, 3>{13, 8, 8}));
    EXPECT_EQ(fumorant2::mask_block_counts({8, 9, 1}), (std::array<uint32_t, 3>{1, 2, 1}));

    const struct {
        bool upscaling, density, velocity;
        size_t scalar_voxels, velocity_voxels, scalar_blocks, velocity_blocks;
    } cases[] = {
        {false, true, true, 20 * 12 * 9, 10 * 6 * 5, 3 * 2 * 2, 2},
        {true, true, false, 40 * 24 * 18, 0, 5 * 3 * 3, 2},  // the upscaled grid
        {false, false, true, 0, 10 * 6 * 5, 3 * 2 * 2, 2},
    };
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    for (const auto& c : cases) {
        Export_Fixture f;
        f.sim->textures[size_t(Texture_Name::Advection)].size = {20, 12, 9};
        f.sim->textures[size_t(Texture_Name::Advection_Upscaled)].size = {40, 24, 18};
        f.sim->textures[size_t(Texture_Name::Velocity)].size = {10, 6, 5};
        f.sim->sim_ctx.upscaling = c.upscaling ? fumorant_simulator::Upscaler_Setting::X2
                                               : fumorant_simulator::Upscaler_Setting::None;
        f.vdb->export_density = f.vdb->export_temperature = f.vdb->export_fuel = f.vdb->export_flames = c.density;
        f.vdb->export_velocity = c.velocity;
        f.start({f.vdb});
        ASSERT_TRUE(f.ctx.state.running);
        const fumorant2::Export_State& s = f.ctx.state;
        auto* base = static_cast<uint8_t*>(s.vdb_arena);
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(s.vdb_data.size(), c.scalar_voxels);
        EXPECT_EQ(s.vdb_velocity_data.size(), c.velocity_voxels);
        EXPECT_EQ(s.vdb_mask.size(), c.scalar_blocks);
        EXPECT_EQ(s.vdb_velocity_mask.size(), c.velocity_blocks);
        // In layout order, each right after the one before.
        EXPECT_EQ(reinterpret_cast<uint8_t*>(s.vdb_data.data()), base);
        EXPECT_EQ(reinterpret_cast<uint8_t*>(s.vdb_velocity_data.data()), base + c.scalar_voxels * 8);
        EXPECT_EQ(s.vdb_mask.data(), base + (c.scalar_voxels + c.velocity_voxels) * 8);
        EXPECT_EQ(s.vdb_velocity_mask.data(), s.vdb_mask.data() + c.scalar_blocks);
        EXPECT_EQ(s.vdb_arena_size % page, 0u);
        EXPECT_GE(base + s.vdb_arena_size, s.vdb_velocity_mask.data() + c.velocity_blocks);
        // The end lies inside the last page, so rounding never adds a whole spare page.
        EXPECT_LT(base + s.vdb_arena_size - page, s.vdb_velocity_mask.data() + c.velocity_blocks);
        s.vdb_velocity_mask.back() = 1;  // writable to its last byte

        // The mask texture holds one unsigned byte per block, sized in blocks of whichever scalar
        // grid is read. The velocity mask chain has length 2 only when velocity is exported.
        EXPECT_EQ(s.vdb_mask_chain.internal, fumorant_simulator::Internal_Texture_Format::R8UI);
        const auto blocks = c.upscaling ? std::array<uint32_t, 3>{5, 3, 3} : std::array<uint32_t, 3>{3, 2, 2};
        EXPECT_EQ(s.vdb_mask_chain.size, blocks);
        EXPECT_EQ(s.vdb_velocity_mask_chain.chain_length, c.velocity ? 2 : 0);
        EXPECT_TRUE(glIsTexture(s.vdb_mask_chain.current_handle));
    }
}

// aggregate_insert(size, alignment) returns the next aligned offset: 3 bytes at 0, 8 at 4
// (2-aligned), 5 at 16 (8-aligned), 1 at 21, ending at 22. aggregate_total rounds 22 up to the
// given multiple, 4096 or 32.
TEST_F(Export_Start, LayoutAlignsEachPartAndEndsOnAPage) {
    fumorant2::Arena_Layout layout;
    EXPECT_EQ(fumorant2::aggregate_insert(&layout, 3, 1), 0u);
    EXPECT_EQ(fumorant2::aggregate_insert(&layout, 8, 2), 4u);
    EXPECT_EQ(fumorant2::aggregate_insert(&layout, 5, 8), 16u);
    EXPECT_EQ(fumorant2::aggregate_insert(&layout, 1, 1), 21u);
    EXPECT_EQ(fumorant2::aggregate_total(layout, 4096), 4096u);
    EXPECT_EQ(fumorant2::aggregate_total(layout, 16), 32u);
}

TEST_F(Export_Start, MemoryThatCannotBeHadCancelsTheStart) {
    Export_Fixture f;
    // More bytes than any address space holds: the mapping fails.
    f.sim->textures[size_t(Texture_Name::Advection)].size = {65535, 65535, 65535};
    // The failure rolls back the whole start: no arena, no groups, no VDB nodes, and an
    // out-of-memory popup.
    f.start({f.render, f.vdb});
    EXPECT_FALSE(f.ctx.state.running);
    EXPECT_EQ(f.ctx.state.vdb_arena, nullptr);
    EXPECT_TRUE(f.ctx.state.groups.empty());
    EXPECT_TRUE(f.ctx.state.vdb_nodes.empty());
    EXPECT_EQ(f.dialog.heading, "Cannot Export");
    EXPECT_EQ(f.dialog.message, "Out of memory - failed to initialize the export.");
}

// The answer is the button index. 0 Overwrite starts the run and 1 Cancel does not. 2 Disable
// Warning does not run either but clears export_warn_on_overwrite, so the next start skips the
// prompt and runs.
TEST_F(Export_Start, OverwritePromptHoldsTheStartUntilAnswered) {
    const struct {
        int64_t answer;
        bool runs;
        bool warns_after;
    } cases[] = {{0, true, true}, {1, false, true}, {2, false, false}};
    for (const auto& c : cases) {
        Export_Fixture f;
        ASSERT_TRUE(testsupport::write_file(f.dir.file("volume_0000.vdb"), "x"));
        f.start({f.render, f.vdb});
        ASSERT_EQ(f.dialog.title, "Files will be overwritten");
        // The existing volume_0000.vdb holds the start at the prompt.
        EXPECT_FALSE(f.ctx.state.running);
        // Calls the dialog's callback with the answer, as a button press would.
        f.dialog.callback(f.dialog.user_data, c.answer);
        EXPECT_EQ(f.ctx.state.running, c.runs) << c.answer;
        EXPECT_EQ(f.settings.export_warn_on_overwrite, c.warns_after) << c.answer;
        if (c.runs) {
            EXPECT_EQ(f.ctx.state.render_nodes.size(), 1u);
            EXPECT_EQ(f.ctx.state.vdb_nodes.size(), 1u);
        }
        if (c.answer == 2) {  // a second start runs without the popup
            f.start({f.render, f.vdb});
            EXPECT_EQ(f.dialog.title, "");
            EXPECT_TRUE(f.ctx.state.running);
        }
    }
}

// A node removed from the graph while the prompt is open is left out when the answer resumes the
// start: no Render node, no group for its id, and the VDB node alone in the run.
TEST_F(Export_Start, NodeDeletedDuringThePromptLeavesTheRun) {
    Export_Fixture f;
    ASSERT_TRUE(testsupport::write_file(f.dir.file("volume_0000.vdb"), "x"));
    f.start({f.render, f.vdb});
    ASSERT_EQ(f.dialog.title, "Files will be overwritten");
    const uint64_t render_id = f.render->id;
    remove_from_graph(f.graph.ctx, f.render);
    // Nulled so the fixture keeps no pointer to the deleted node.
    f.render = nullptr;
    f.dialog.callback(f.dialog.user_data, 0);
    ASSERT_TRUE(f.ctx.state.running);
    EXPECT_TRUE(f.ctx.state.render_nodes.empty());
    EXPECT_FALSE(f.ctx.state.groups.contains(render_id));
    EXPECT_EQ(f.ctx.state.vdb_nodes, std::vector<uint64_t>{f.vdb->id});
}

// A run with three Render rows, VDB velocity and a single-file particle writer. Cancel must delete
// every read-back buffer and both mask textures, close the particle writer, drop groups and arena,
// end the run and zero each node's progress.
TEST_F(Export_Start, CancelReleasesEverythingTheRunMade) {
    Export_Fixture f;
    f.particles->single_file = true;
    f.vdb->export_velocity = true;
    nodes::node_render_add_row(f.render, nodes::Capture_Type::Smoke, false);
    f.render->filename = "$(name)";
    f.start({f.render, f.vdb, f.particles});
    ASSERT_TRUE(f.ctx.state.running);
    f.render->export_progress = 0.5;
    f.particles->export_progress = 0.5;

    // Names are collected before cancel, which empties the groups and chains they come from.
    std::vector<GLuint> buffers;
    for (const auto& [id, group] : f.ctx.state.groups)
        for (const auto& batch : group->batches)
            for (const auto& buffer : batch.buffers) buffers.push_back(buffer.gl_buffer);
    const std::vector<GLuint> textures = {GLuint(f.ctx.state.vdb_mask_chain.current_handle),
                                          GLuint(f.ctx.state.vdb_velocity_mask_chain.current_handle)};
    ASSERT_EQ(buffers.size(), 9u);  // Render All, Alpha and Smoke, three slots each
    for (GLuint name : buffers) EXPECT_TRUE(glIsBuffer(name));
    for (GLuint name : textures) EXPECT_TRUE(glIsTexture(name));
    ASSERT_NE(f.particles->writer.stream, nullptr);

    fumorant2::export_cancel(&f.ctx);
    fumorant2::export_cancel(&f.ctx);  // harmless on the idle state
    for (GLuint name : buffers) EXPECT_FALSE(glIsBuffer(name)) << name;
    for (GLuint name : textures) EXPECT_FALSE(glIsTexture(name)) << name;
    EXPECT_FALSE(f.ctx.state.running);
    EXPECT_TRUE(f.ctx.state.groups.empty());
    EXPECT_EQ(f.ctx.state.vdb_arena, nullptr);
    EXPECT_EQ(f.particles->writer.stream, nullptr);
    EXPECT_EQ(f.render->export_progress, 0);
    EXPECT_EQ(f.particles->export_progress, 0);
    const std::string archive = testsupport::read_file(f.dir.file("points.abc"));
    // The archive must reach byte 5 for the check below.
    ASSERT_GT(archive.size(), 5u);
    EXPECT_EQ(uint8_t(archive[5]), 0xFF);  // the closed archive is stamped complete
}

}  // namespace
