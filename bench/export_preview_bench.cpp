// The cost of the Export tab's picture while a sequence plays: one UI frame of the image
// area showing the next frame of 256 exported 160 x 90 PNGs (one file read a frame, as
// playback reads), against the same frame with its image already loaded, both measured in
// this run. "ratio" is the playing frame over the loaded one. Runs on a hidden SDL window;
// under Xvfb that is Mesa's llvmpipe.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "assetry/assetry.h"
#include "assetry/image.h"
#include "fumorant2/export/export_paths.h"
#include "fumorant2/nodes/registry.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/program_build.h"
#include "fumorant2/simulator/program_table.h"
#include "fumorant2/ui/export_preview_image.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/tests/texture_backend.h"
#include "graph/graph.h"
#include "taskpool/taskpool.h"
#include "vfsys/mount_kinds.h"
#include "gl_bench_context.h"
#include "tessel_bench_ui.h"

namespace {

namespace fs = fumorant_simulator;

// Number of PNGs written and played back; the playing index wraps modulo this, so frame 255 is
// followed by frame 0.
constexpr int64_t FRAMES = 256;

// Builds a playable sequence on disk: a task pool, a file system with a read-write "sys" mount, an
// asset context and a graph holding one Render node in sequence mode, then writes all FRAMES
// images into a fresh temporary folder. The destructor undoes this in reverse order and deletes
// the folder.
struct Sequence {
    taskpool::Context pool;
    vfsys::Context files;
    assetry::Context assets;
    graph::Registry registry;
    graph::Context* graph = nullptr;
    nodes::Node_Render* render = nullptr;
    std::string dir;
    fumorant2::Export_Host host;

    Sequence() {
        taskpool::init(&pool);
        files.taskpool_ctx = &pool;
        using MF = vfsys::Mount_Flag;
        files.sys_mount = vfsys::mount(&files, "sys", {MF::READ, MF::WRITE}, &vfsys::sys_operations, {});
        assetry::init(&assets, &pool, &files);
        char pattern[] = "/tmp/export_preview_bench_XXXXXX";
        dir = ::mkdtemp(pattern);
        nodes::init_node_type_globals();
        nodes::register_all_node_types(registry);
        graph = graph::new_context(&registry);
        render = static_cast<nodes::Node_Render*>(graph::new_node(&registry, graph::type_id_of<nodes::Node_Render>));
        graph::add_node_without_selecting(graph, render);
        render->directory = dir;
        render->export_mode = nodes::Export_Image_Mode::Sequence;
        render->cached_sizes.sprite_size = {160, 90};
        render->scale_to_fit = true;
        // Set before any frame is written, because each file's path is built through this host.
        host.vfsys = &files;
        for (int64_t frame = 0; frame < FRAMES; ++frame) write_frame(frame);
    }
    ~Sequence() {
        assetry::fini(&assets);
        graph::delete_context(graph, true);
        graph::registry_fini(registry);
        for (auto it = files.mounts.rbegin(); it != files.mounts.rend();) vfsys::unmount(&files, *it++);
        taskpool::fini(&pool);
        std::filesystem::remove_all(dir);
    }
    // A gradient that differs from frame to frame, as a fire's frames do.
    void write_frame(int64_t frame) {
        // Row-major RGBA at 160 x 90. Byte i of frame f is (7i + 13f) mod 256: frame 0 byte 2 is
        // 14, frame 1 byte 0 is 13, so every frame's file differs.
        std::vector<uint8_t> pixels(160 * 90 * 4);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 + size_t(frame) * 13);
        assetry::Image* image = assetry::image_new("frame");
        assetry::image_add_layer(image, "main", assetry::Image_Format::SRGBA, 160, 90, pixels,
                                 assetry::Pixel_Mode::COPY);
        const std::string path = fumorant2::get_export_node_filename(host, render, frame, 0);
        assetry::Resource* write = assetry::write_file(&assets, path, "PNG", image, 0, {});
        // Waiting makes each file complete on disk before the next one is written, so timing never
        // overlaps with writes.
        assetry::wait(write);
        assetry::dispose(write);
        assetry::image_free(image);
    }
};

// Times one whole UI frame of the image area for the given frame index; `state` keeps what that
// preview has loaded between calls.
double frame_seconds(tessel_bench::Ui& ui, fumorant2::Main_Ui& main_ui, Sequence& seq,
                     fumorant2::Export_Preview_State& state, int64_t frame) {
    const auto start = std::chrono::steady_clock::now();
    ui.frame([&](tessel::Context* ctx) {
        fumorant2::export_preview_image(ctx, &main_ui, seq.host, seq.render, &state, frame, FRAMES);
    });
    // Without this, GPU work queued by the frame could finish outside the measured interval.
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ExportPreviewPlayingFrame(benchmark::State& state) {
    if (!make_gl_bench_context()) {
        state.SkipWithError("no GL context");
        return;
    }
    fs::Context sim;
    // Only the preview's program is filled in and compiled, which is all that export_preview_image
    // draws with here.
    sim.programs[size_t(fs::Program_Type::Export_Preview)] =
        fs::program_from_row(fs::default_programs[size_t(fs::Program_Type::Export_Preview)]);
    Sequence seq;
    tessel_bench::Ui ui;
    if (!fs::compile_programs(sim, false) || !ui.ok) {
        state.SkipWithError("the preview program or the UI does not start");
        return;
    }
    ui.ctx->vfsys_ctx = &seq.files;
    ui.ctx->assetry_ctx = &seq.assets;
    fumorant2::testing::Texture_Backend_Scope backend(ui.ctx.get(), true);
    fumorant2::Main_Ui main_ui;
    main_ui.simulator = &sim;
    fumorant2::Export_Preview_State playing, loaded;
    // Warms `loaded` on frame 0, so the timed anchor frames find its image already loaded.
    frame_seconds(ui, main_ui, seq, loaded, 0);
    frame_seconds(ui, main_ui, seq, loaded, 0);  // the second frame stores its key
    double with = 0, without = 0;
    int64_t frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        without += frame_seconds(ui, main_ui, seq, loaded, 0);  // the anchor, interleaved
        state.ResumeTiming();
        // Starts at 1 and advances each iteration, so `playing` never shows the same frame twice
        // in a row and each timed frame must read a new file.
        frame = (frame + 1) % FRAMES;
        with += frame_seconds(ui, main_ui, seq, playing, frame);
    }
    // Both totals cover the same iterations, so this is the mean playing frame over the mean
    // loaded frame; zero if nothing ran.
    state.counters["ratio"] = without > 0 ? with / without : 0;
    // Both states and the compiled programs are released while the GL context and `sim` still
    // exist.
    fumorant2::release_export_preview(&playing);
    fumorant2::release_export_preview(&loaded);
    fs::release_programs(sim);
}
// Wall time is used because glFinish waits on the GPU, and that waiting barely shows in CPU time.
BENCHMARK(BM_ExportPreviewPlayingFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
