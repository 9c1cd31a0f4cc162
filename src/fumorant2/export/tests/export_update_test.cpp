// The per-frame export step driving image exports end to end: the read-back ring's
// timing, the drain, the finish actions, the files and their pixels, and the failures.

#include <sys/stat.h>

#include <filesystem>

#include "assetry/image.h"
#include "assetry/volume.h"
#include "fumorant2/export/tests/image_export_fixture.h"
#include "tessel/shortcuts.h"
#include "testsupport/log_capture.h"
#include "vfsys/mount_kinds.h"
#include "vfsys/stream.h"

namespace {

using export_test::Image_Export_Fixture;
using export_test::pattern_pixel;
using Capture_Type = nodes::Capture_Type;
using Export_Update = fumorant_simulator::Simulator_Gl_Test;

// The image a written file holds, read back through the asset readers.
assetry::Image* read_image(Image_Export_Fixture& f, const std::string& path, assetry::Resource** handle) {
    *handle = assetry::read_file(&f.assets, path, 0, "", {4096, 256});
    // wait blocks until the read finishes. The caller keeps the handle and must dispose of it, and
    // the result is treated as an image without a check.
    return static_cast<assetry::Image*>(assetry::wait(*handle));
}

// The default Render node's picture: RGB of the Render_All capture, A from the Alpha
// capture's R, rows top first.
std::array<uint8_t, 4> expected_pixel(uint32_t x, uint32_t y_top, uint32_t height, int64_t frame) {
    // The pattern counts rows from the bottom and files store them top first, so with height 8 the
    // top row y_top = 0 reads pattern row 7.
    const auto all = pattern_pixel(x, height - 1 - y_top, Capture_Type::Render_All, frame);
    const auto alpha = pattern_pixel(x, height - 1 - y_top, Capture_Type::Alpha, frame);
    // Colour comes from the Render_All capture; alpha comes from the red channel of the Alpha
    // capture.
    return {all[0], all[1], all[2], alpha[0]};
}

// The cell is compared pixel by pixel against expected_pixel for that frame, with cell-local
// coordinates, so every cell of a flipbook must reproduce the full 16 by 8 picture.
void expect_cell(const assetry::Image_Layer& layer, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h, int64_t frame,
                 const std::string& what) {
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // The layer is taken as 4 bytes per pixel with a row stride of layer.width. For
            // example, pixel (2,1) of the cell at (16,8) in a 64-wide layer sits at 4 * (9 * 64 +
            // 18).
            const uint8_t* p = layer.pixels.data() + 4 * ((size_t(y0) + y) * layer.width + x0 + x);
            const auto want = expected_pixel(x, y, h, frame);
            // ASSERT ends this helper at the first wrong pixel, so one bad cell reports a single
            // position.
            ASSERT_EQ((std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]}), want) << what << " at " << x << "," << y;
        }
}

// Each slot is read three calls after its capture, so slot 0, captured on call 0, is read on call
// 3. After the fifth capture no slot is written, and the remaining slots drain one per call until
// all five are read.
TEST_F(Export_Update, SlotsAreReadThreeCallsAfterTheirCaptureThenDrainAndFinishOnce) {
    Image_Export_Fixture f;
    f.render->unbounded_num_frames = 5;
    f.settings.post_export_command = "$project-save";
    f.start({f.render}, false);
    ASSERT_TRUE(f.ctx.state.running);

    // (slots written, slots read) after each call: five captures, reads from the fourth
    // call on, then one read per call once the node is done.
    const std::array<std::array<int64_t, 2>, 8> ring = {
        {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}}};
    for (size_t call = 0; call < ring.size(); ++call) {
        f.step();
        // The run may end only on the last listed call; the break skips queue checks once it has
        // finished.
        ASSERT_TRUE(f.ctx.state.running || call == ring.size() - 1) << call;
        if (!f.ctx.state.running) break;
        EXPECT_EQ(f.ctx.state.queue.slots_written, ring[call][0]) << call;
        EXPECT_EQ(f.ctx.state.queue.slots_read, ring[call][1]) << call;
    }
    // The log is captured only from here, so the single "Export took" line shows the finish ran
    // exactly once.
    testsupport::Log_Capture log;
    ASSERT_TRUE(f.run_to_end());
    EXPECT_TRUE(f.dialog.heading.empty()) << f.dialog.heading;
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& line) { return line.starts_with("Export took "); }),
              1)
        << log.all();
    // The finish switches to the export tab and runs the post-export command "$project-save" as
    // the project-save shortcut.
    EXPECT_TRUE(tessel::shortcut_performed(f.ui.get(), "switch-tab-to-export"));
    EXPECT_TRUE(tessel::shortcut_performed(f.ui.get(), "project-save"));
    f.step();  // an idle run does nothing more
    EXPECT_FALSE(tessel::shortcut_performed(f.ui.get(), "project-save"));

    // Each of the five frames must read back as a 32-bit 16 by 8 image matching its frame's
    // pattern.
    for (int64_t frame = 0; frame < 5; ++frame) {
        const std::string path = f.sequence_path(f.render->rows[0]->dst.name, frame);
        assetry::Resource* handle = nullptr;
        const assetry::Image* image = read_image(f, path, &handle);
        ASSERT_NE(image, nullptr) << path;
        const assetry::Image_Layer& layer = *image->layers[0];
        ASSERT_EQ(assetry::format_info(layer.format).bits, 32);
        ASSERT_EQ(layer.width, 16u);
        ASSERT_EQ(layer.height, 8u);
        expect_cell(layer, 0, 0, 16, 8, frame, path);
        assetry::dispose(handle);
    }
    // Frame 5 does not exist, so only the five requested files were written.
    EXPECT_FALSE(std::filesystem::exists(f.sequence_path(f.render->rows[0]->dst.name, 5)));
}

// A 64 by 32 flipbook split 4 by 4 gives 16 by 8 cells. The single write is queued only when frame
// 15, captured on call 15, is read back three calls later, on call 18.
TEST_F(Export_Update, AFlipbookIsWrittenWhenItsLastCellIsReadBack) {
    Image_Export_Fixture f;
    f.render->export_mode = nodes::Export_Image_Mode::Flipbook;
    f.render->filename = "book";
    f.render->sizes.flipbook_col_row = {4, 4};
    f.render->sizes.flipbook_size = {64, 32};
    f.render->unbounded_num_frames = 16;
    f.start({f.render}, false);
    ASSERT_TRUE(f.ctx.state.running);
    int64_t first_write_call = -1;
    // The loop is capped at 20 calls so a write that never comes fails the check below rather than
    // hanging.
    for (int64_t call = 0; call < 20 && first_write_call < 0; ++call) {
        f.step();
        if (!f.ctx.state.queue.pending_writes.empty()) first_write_call = call;
    }
    EXPECT_EQ(first_write_call, 15 + 3);
    ASSERT_TRUE(f.run_to_end());

    assetry::Resource* handle = nullptr;
    const assetry::Image* image = read_image(f, nodes::node_render_get_filename(f.render, nullptr, 0, {}), &handle);
    ASSERT_NE(image, nullptr);
    const assetry::Image_Layer& layer = *image->layers[0];
    ASSERT_EQ(layer.width, 64u);
    ASSERT_EQ(layer.height, 32u);
    for (int64_t frame = 0; frame < 16; ++frame)
        expect_cell(layer, uint32_t(16 * (frame % 4)), uint32_t(8 * (frame / 4)), 16, 8, frame,
                    "cell " + std::to_string(frame));
    assetry::dispose(handle);
}

// Every destination goes into one EXR file. The queued request's flags are expected to be 0 for
// Multi_Layer and 4 for Multi_Part.
TEST_F(Export_Update, LayeredExrQueuesOneWriteWithALayerPerDestination) {
    const struct {
        nodes::EXR_Type type;
        uint64_t flags;
    } cases[] = {{nodes::EXR_Type::Multi_Layer, 0}, {nodes::EXR_Type::Multi_Part, 4}};
    for (const auto& c : cases) {
        Image_Export_Fixture f;
        f.render->file_type = nodes::Exported_Image_File_Type::Exr;
        f.render->exr_type = c.type;
        // The added Smoke row becomes rows[2]. The names expected below show that rows[1] gets no
        // layer of its own.
        nodes::node_render_add_row(f.render, Capture_Type::Smoke, false);
        f.render->unbounded_num_frames = 1;
        f.start({f.render}, false);
        ASSERT_TRUE(f.ctx.state.running);
        while (f.ctx.state.running && f.ctx.state.queue.pending_writes.empty() && f.calls < 10) f.step();
        ASSERT_EQ(f.ctx.state.queue.pending_writes.size(), 1u);
        // The request's flags stay as queued; its image copy belongs to the running write.
        const auto* write = reinterpret_cast<const assetry::Resource_Private*>(f.ctx.state.queue.pending_writes[0]);
        EXPECT_EQ(write->flags, c.flags);
        ASSERT_TRUE(f.run_to_end());
        // The file holds one layer per destination, named after it.
        assetry::Resource* handle = nullptr;
        const assetry::Image* image = read_image(f, nodes::node_render_get_filename(f.render, nullptr, 0, {}), &handle);
        ASSERT_NE(image, nullptr);
        std::vector<std::string> names;
        for (const auto& layer : image->layers) names.push_back(layer->name);
        EXPECT_EQ(names, (std::vector<std::string>{f.render->rows[0]->dst.name, f.render->rows[2]->dst.name}));
        assetry::dispose(handle);
    }
}

TEST_F(Export_Update, AWriteThatFailsStopsTheRunWithOnePopup) {
    Image_Export_Fixture f;
    f.render->unbounded_num_frames = 8;
    // A folder where the first file should go: its write cannot complete.
    std::filesystem::create_directories(f.sequence_path(f.render->rows[0]->dst.name, 0));
    f.start({f.render}, false);
    ASSERT_TRUE(f.ctx.state.running);
    ASSERT_TRUE(f.run_to_end());
    // The failure shows one error popup and skips the finish's tab switch.
    EXPECT_EQ(f.dialog.title, "Export Error");
    EXPECT_EQ(f.dialog.heading, "Failed to export");
    EXPECT_EQ(f.dialog.message, "A fatal error occured during the export.");
    EXPECT_FALSE(tessel::shortcut_performed(f.ui.get(), "switch-tab-to-export"));
    // Later frames of the run are not written.
    EXPECT_FALSE(std::filesystem::exists(f.sequence_path(f.render->rows[0]->dst.name, 7)));
}

TEST_F(Export_Update, FinishWithoutWindowAndRunsWithoutFrames) {
    {  // no UI context: the run still ends, without the UI's finish actions
        Image_Export_Fixture f;
        f.render->unbounded_num_frames = 2;
        f.settings.post_export_command = "$project-save";
        f.start({f.render}, false);
        // Passing no UI context still finishes the run and writes both frames, but the post-export
        // shortcut is not run.
        EXPECT_TRUE(f.run_to_end(nullptr));
        EXPECT_FALSE(tessel::shortcut_performed(f.ui.get(), "project-save"));
        EXPECT_TRUE(std::filesystem::exists(f.sequence_path(f.render->rows[0]->dst.name, 1)));
    }
    {  // nothing to export: finished at the first update, without a tab switch
        Image_Export_Fixture f;
        // A VDB node with zero frames gives the run nothing to capture.
        f.vdb->num_frames = 0;
        f.start({f.vdb}, false);
        ASSERT_TRUE(f.ctx.state.running);
        f.step();
        EXPECT_FALSE(f.ctx.state.running);
        EXPECT_FALSE(tessel::shortcut_performed(f.ui.get(), "switch-tab-to-export"));
    }
}

TEST_F(Export_Update, TheFinishCollectsTheLastVdbWrite) {
    const struct {
        bool on_a_mount;
        bool fails;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.on_a_mount);
        Image_Export_Fixture f;
        f.vdb->num_frames = 0;  // finished at the first update
        f.start({f.vdb}, false);
        ASSERT_TRUE(f.ctx.state.running);
        const std::string path = c.on_a_mount ? f.dir.file("last.vdb") : "nomount://last.vdb";
        // Placing a pending VDB write in the state before the only step makes the finish collect
        // it.
        f.ctx.state.vdb_volume = assetry::volume_new(0, 0, "1.2.9");
        f.ctx.state.vdb_write = assetry::write_file(&f.assets, path, "VDB", f.ctx.state.vdb_volume, 1, {4096, 256});
        f.step();
        EXPECT_FALSE(f.ctx.state.running);
        EXPECT_EQ(f.ctx.state.vdb_write, nullptr);
        EXPECT_EQ(f.dialog.heading, c.fails ? "Failed to export VDB" : "");
        if (!c.fails) {
            EXPECT_TRUE(std::filesystem::exists(path));
        }
    }
}

TEST_F(Export_Update, ALoopingSimulationIsCapturedOnItsSecondPass) {
    Image_Export_Fixture f;
    f.sim->sim_ctx.looping_mode = fumorant_simulator::Simulation_Looping_Mode::Loop_Simulation;
    f.render->first_frame = 2;
    // The count stays 0 through the fifth call and first reaches 1 on the sixth, once the first
    // pass has run and the captured pass begins.
    f.render->unbounded_num_frames = 3;  // steps 2..4 once, then 5..7 captured
    f.start({f.render}, false);
    for (int64_t steps = 0; steps <= 5; ++steps) {
        f.step();
        EXPECT_EQ(f.render->num_exported_frames, steps < 5 ? 0 : 1) << steps;
    }
}

// Two Render nodes share one run, each from frame 3 for two frames. The node with absolute_frames
// names its files 3 and 4, while the default node names its files 0 and 1.
TEST_F(Export_Update, NodesOfOneSlotNameTheirFilesByTheirOwnFrames) {
    Image_Export_Fixture f;
    nodes::Node_Render* second = f.add_render_node("absolute_####");
    second->absolute_frames = true;
    for (nodes::Node_Render* node : {f.render, second}) {
        node->first_frame = 3;
        node->unbounded_num_frames = 2;
    }
    f.start({second, f.render}, false);
    ASSERT_TRUE(f.run_to_end());
    for (int64_t frame : {3, 4})
        EXPECT_TRUE(std::filesystem::exists(
            nodes::node_render_get_filename(second, &second->rows[0]->dst.name, frame, {})))
            << frame;
    for (int64_t frame : {0, 1})
        EXPECT_TRUE(std::filesystem::exists(f.sequence_path(f.render->rows[0]->dst.name, frame))) << frame;
}

}  // namespace

namespace {

// What the thumbnail's loader was handed.
struct Thumbnail_Seen {
    // This is the file context the loader opens the written thumbnail through.
    vfsys::Context* files = nullptr;
    std::string path;
    std::vector<uint8_t> bytes;
};

TEST_F(Export_Update, AThumbnailRunWritesJpgsInMemoryOnly) {
    Image_Export_Fixture f;
    f.files.mem_mount = vfsys::mount(&f.files, "mem", {vfsys::Mount_Flag::READ, vfsys::Mount_Flag::WRITE},
                                     &vfsys::mem_operations, {});
    Thumbnail_Seen seen{.files = &f.files};
    f.ctx.host.app = &seen;
    // The loader records the path and every byte it can read, then returns no thumbnail, which
    // keeps the test on the written file alone.
    f.ctx.host.load_thumbnail_file = [](void* app, std::string_view path) {
        auto* s = static_cast<Thumbnail_Seen*>(app);
        s->path = path;
        vfsys::Stream stream = vfsys::stream_open_file(s->files, path, {vfsys::Stream_Flag::READ});
        if (stream != nullptr) s->bytes = vfsys::stream_read_all(stream).value_or(std::vector<uint8_t>{});
        vfsys::stream_close(stream);
        return std::unique_ptr<fumorant2::Project_Thumbnail>{};
    };
    f.render->directory = f.dir.path() + "/never";
    f.render->unbounded_num_frames = 2;
    f.start({f.render}, false);
    ASSERT_TRUE(f.ctx.state.running);
    // Thumbnail mode is switched on after the start, so the run sends its output to the memory
    // mount.
    f.ctx.state.thumbnail_mode = true;
    ASSERT_TRUE(f.run_to_end());
    EXPECT_TRUE(f.dialog.heading.empty()) << f.dialog.heading;
    EXPECT_TRUE(seen.path.starts_with("mem://")) << seen.path;
    ASSERT_GE(seen.bytes.size(), 2u);
    EXPECT_EQ(seen.bytes[0], 0xFF);  // a JPEG's start-of-image marker
    EXPECT_EQ(seen.bytes[1], 0xD8);
    // The node's directory is never created, so nothing reached the disk.
    EXPECT_FALSE(std::filesystem::exists(f.render->directory));
}

}  // namespace
