// Export throughput at 64^3 in frames per second, each frame a fluid step followed by the
// export's per-frame step as the program runs it: the step alone, then with a 320x180
// PNG sequence of the volume (ray march at the project's export quality, read-back,
// conversion, queued file write), with a VDB sequence (mask passes, read-back, tree build,
// queued file write), with a particle cache (a 131072-slot pool, one in ten alive, one
// archive a frame), and with all three. The clock runs until every queued file is
// written. "step_ratio" is a kind's frame rate over the step alone in the same run;
// "render_share" is the part of an image kind's time its captures spend rendering, the
// rest being the step, the read-back, the conversion and the writes;
// "cpu_seconds_per_frame" is the processor time of all the process's threads, the
// driver's included, per frame: steadier than wall time on a shared machine. The run of
// all three kinds ends with a table of one more frame's profiler blocks. Each kind runs for
// at least three seconds: a frame of all three kinds takes a third of one, and a couple of
// frames alone made the figure swing by a quarter between runs.
// Target: all three together run at least half as fast as the plain step. Runs on a
// hidden SDL window; under Xvfb that is Mesa's llvmpipe.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "assetry/assetry.h"
#include "fumorant2/export/export.h"
#include "fumorant2/export/export_update.h"
#include "fumorant2/export/vdb_write.h"
#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_skybox.h"
#include "fumorant2/nodes/node_volume.h"
#include "fumorant2/nodes/registry.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/project/project.h"
#include "fumorant2/simulator/fluid_step.h"
#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/resources.h"
#include "fumorant2/simulator/texture_access.h"
#include "graph/graph.h"
#include "spanprof/spanprof.h"
#include "taskpool/taskpool.h"
#include "vfsys/mount_kinds.h"
#include "export_setup.h"
#include "gl_bench_context.h"

namespace {

namespace fs = fumorant_simulator;

constexpr int32_t N = 64;

// The project: Simulation -> Volume -> Scene, fed also by a Skybox and by a Shading node
// lit by a directional light; Scene and Camera -> Render; Volume -> VDB export;
// Simulation -> particle export. Every export writes each frame into a temporary folder,
// through the services the project holds.
struct Bench_Project {
    taskpool::Context pool;
    vfsys::Context files;
    assetry::Context assets;
    graph::Registry registry;
    fumorant2::Project project;
    std::string dir;
    nodes::Node_Simulation* simulation = nullptr;
    nodes::Node_Render* render = nullptr;
    nodes::Node_Export_VDB* vdb = nullptr;
    nodes::Node_Export_Particles* particles = nullptr;

    Bench_Project() {
        taskpool::init(&pool);
        files.taskpool_ctx = &pool;
        using MF = vfsys::Mount_Flag;
        files.sys_mount = vfsys::mount(&files, "sys", {MF::READ, MF::WRITE}, &vfsys::sys_operations, {});
        assetry::init(&assets, &pool, &files);
        char pattern[] = "/tmp/export_bench_XXXXXX";
        dir = ::mkdtemp(pattern);

        nodes::init_node_type_globals();
        nodes::register_all_node_types(registry);
        project.graph = graph::new_context(&registry);
        simulation = add<nodes::Node_Simulation>();
        auto* volume = add<nodes::Node_Volume>();
        auto* shading = add<nodes::Node_Shading>();
        auto* scene = add<nodes::Node_Scene>();
        auto* skybox = add<nodes::Node_Skybox>();
        auto* light = add<nodes::Node_Light_Directional>();
        auto* camera = add<nodes::Node_Camera>();
        render = add<nodes::Node_Render>();
        vdb = add<nodes::Node_Export_VDB>();
        particles = add<nodes::Node_Export_Particles>();
        graph::link_pin(simulation->outputs[0], volume->inputs[0]);
        graph::link_pin(volume->outputs[0], scene->inputs[3]);
        graph::link_pin(shading->outputs[0], scene->inputs[0]);
        graph::link_pin(skybox->outputs[0], scene->inputs[1]);
        graph::link_pin(light->outputs[0], shading->inputs[0]);
        graph::link_pin(scene->outputs[0], render->inputs[1]);
        graph::link_pin(camera->outputs[0], render->inputs[0]);
        graph::link_pin(volume->outputs[1], vdb->inputs[0]);
        graph::link_pin(simulation->outputs[1], particles->inputs[0]);

        simulation->requested_num_voxels = {N, N, N};
        simulation->should_apply_new_resolution = true;
        // Half the default camera's distance: the grid fills most of the frame's height.
        camera->exposed.position = {7.17, -12.05, 3.35};
        camera->display_resolution = {320, 180};
        render->export_mode = nodes::Export_Image_Mode::Sequence;
        render->sizes.sprite_size = {320, 180};
        render->render.common.render_volume = true;
        vdb->export_density = vdb->export_temperature = vdb->export_flames = vdb->export_velocity = true;
        vdb->threshold = 0.01;
        write_every_frame(render);
        write_every_frame(vdb);
        write_every_frame(particles);
    }
    ~Bench_Project() {
        assetry::fini(&assets);
        graph::delete_context(project.graph, true);
        project.graph = nullptr;
        graph::registry_fini(registry);
        for (auto it = files.mounts.rbegin(); it != files.mounts.rend();) vfsys::unmount(&files, *it++);
        taskpool::fini(&pool);
        std::filesystem::remove_all(dir);
    }

    template <typename T>
    T* add() {
        auto* node = static_cast<T*>(graph::new_node(&registry, graph::type_id_of<T>));
        graph::add_node_without_selecting(project.graph, node);
        return node;
    }

    // A run far longer than any benchmark, so that it never finishes.
    template <typename T>
    void write_every_frame(T* node) {
        node->directory = dir;
        node->filename = "frame_#####";
        node->first_frame = 0;
        node->stride_frames = 1;
        if constexpr (std::is_same_v<T, nodes::Node_Render>) {
            node->unbounded_num_frames = 1000000;
        } else {
            node->num_frames = 1000000;
        }
    }
};

// The simulator as the program starts it, set up from the project for an export at the
// project's export quality, its grid reset; then a sphere of density and a particle pool
// planted.
struct Simulation {
    fs::Context ctx;
    bool ok = false;

    explicit Simulation(Bench_Project& project) {
        if (!fs::check_and_fix_textures(ctx, nullptr)) return;
        start_simulator_for_export(project.project, ctx, project.render->id);
        ok = ctx.sim_ctx.num_voxels == std::array<int64_t, 3>{N, N, N};
        plant_sphere();
        fill_pool();
    }
    ~Simulation() { fs::release_resources(ctx); }

    void plant_sphere() {
        std::vector<float> texels(size_t(N) * N * N * 4, 0.0f);
        for (int z = 0; z < N; ++z)
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x) {
                    const double dx = x - N / 2.0, dy = y - N / 3.0, dz = z - N / 2.0;
                    if (dx * dx + dy * dy + dz * dz > N * N / 16.0) continue;
                    float* t = &texels[size_t(((z * N + y) * N + x) * 4)];
                    t[0] = 0.8f, t[1] = 1.5f, t[3] = 0.3f;
                }
        const fs::Texture_Swap_Chain& advection = fs::chain(ctx, fs::Texture_Name::Advection);
        for (int64_t i = 0; i < advection.chain_length; ++i)
            glTextureSubImage3D(GLuint(fs::chain_handle(advection, i)), 0, 0, 0, 0, N, N, N, GL_RGBA, GL_FLOAT,
                                texels.data());
    }

    void fill_pool() {
        std::vector<fs::GPU_particle> particles(size_t(fs::initial_particle_pool_size));
        for (size_t i = 0; i < particles.size(); i += 10) {
            particles[i].lifetime = 2;
            particles[i].id = uint32_t(i);
            particles[i].position = {float(i % 64), float(i / 64 % 64), float(i / 4096 % 64)};
        }
        fs::GPU_Particles_Context& pool = ctx.gpu_particles_ctx;
        glNamedBufferSubData(pool.ssbo, 0, GLsizeiptr(particles.size() * sizeof(fs::GPU_particle)), particles.data());
        pool.pool_size = int64_t(particles.size());
    }
};

// The processor time of every thread of the process, the driver's included: on a machine
// shared with other work, the work a frame costs is steadier than its wall time.
double process_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](timeval t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A running export of one kind's nodes; a failure it reports is kept for the benchmark,
// and the time its captures spend rendering (from the lighting to the finished image, on
// a GPU that finished the work before) is added up.
struct Export_Run {
    fumorant2::Export_Context exports;
    bool exporting = false;
    std::string error;
    double render_seconds = 0;

    Export_Run(Bench_Project& project, fs::Context& sim, const std::vector<graph::Node*>& nodes) {
        exports.host = {.project = &project.project, .simulator = &sim, .vfsys = &project.files,
                        .assets = &project.assets, .app = this};
        exports.host.report_error = [](void* app, std::string_view, std::string_view heading, std::string_view) {
            static_cast<Export_Run*>(app)->error = heading;
        };
        exports.host.render_capture = [](void* app, fs::Context* sim, fs::Texture_Swap_Chain* chain,
                                         const fumorant2::Capture_Request& request) {
            glFinish();
            const auto start = std::chrono::steady_clock::now();
            fumorant2::render_capture_with_simulator(app, sim, chain, request);
            glFinish();
            static_cast<Export_Run*>(app)->render_seconds += seconds_since(start);
        };
        if (nodes.empty()) return;
        fumorant2::export_init(&exports, 0, nodes, false);
        exporting = true;
    }
    ~Export_Run() { fumorant2::export_cancel(&exports); }

    // A fluid step, then the export's step for it unless nothing is exported; finished on
    // the GPU.
    void frame(fs::Context& sim) {
        fs::do_step(sim);
        if (exporting) {
            exports.state.stepped = true;
            sim.sim_ctx.should_step = true;
            fumorant2::export_update(&exports, &sim, nullptr);
            sim.sim_ctx.steps += 1;
        }
        glFinish();
    }
    bool frame_ok() const { return !exporting || exports.state.running; }

    // Waits for every queued file write; false when one failed.
    bool finish_writes() {
        bool ok = fumorant2::vdb_write_collect(&exports.state);
        for (assetry::Resource* write : exports.state.queue.pending_writes) {
            assetry::wait(write);
            ok = assetry::poll(write) == assetry::Status::COMPLETED && ok;
        }
        return ok;
    }
};

struct Block_Time {
    double seconds = 0;
    int calls = 0;
};

// Each profiler block's own wall time (its span less its children's), summed by name; on
// llvmpipe a dispatch runs as it is issued, so a pass's span is its cost.
void add_own_times(const spanprof::Profile_Node* node, std::map<std::string, Block_Time>& blocks) {
    int64_t children = 0;
    for (const spanprof::Profile_Node* c = node->first_child; c != nullptr; c = c->next_sibling) {
        children += c->end - c->begin;
        add_own_times(c, blocks);
    }
    Block_Time& block = blocks[std::string(node->event.name())];
    block.seconds += double(node->end - node->begin - children) * 1e-9;
    block.calls += 1;
}

// The blocks of one more frame, the costliest first, down to a thousandth of the frame.
void print_frame_profile(Export_Run& run, fs::Context& sim, const char* kind) {
    spanprof::Profiler& p = spanprof::global();
    spanprof::init_global_state(p, spanprof::RECORDING);
    spanprof::fold_frame(p);
    run.frame(sim);
    spanprof::push_event(p, spanprof::Event_Kind::Frame_Marker, "");
    spanprof::fold_frame(p);
    std::map<std::string, Block_Time> blocks;
    for (const spanprof::Root* r = p.frames[size_t(p.latest)].roots; r != nullptr; r = r->next)
        for (const spanprof::Profile_Node* c = r->top.first_child; c != nullptr; c = c->next_sibling)
            add_own_times(c, blocks);
    spanprof::fini_global_state(p);
    std::vector<std::pair<std::string, Block_Time>> rows(blocks.begin(), blocks.end());
    std::ranges::sort(rows, [](const auto& a, const auto& b) { return a.second.seconds > b.second.seconds; });
    double total = 0;
    for (const auto& row : rows) total += row.second.seconds;
    std::printf("\nBlocks of one frame exporting %s, by own wall time (sum %.1f ms)\n", kind, total * 1e3);
    for (const auto& [name, block] : rows)
        if (block.seconds >= 1e-3 * total)
            std::printf("  %8.1f ms  %5.1f%%  %3d x  %s\n", block.seconds * 1e3, 100 * block.seconds / total,
                        block.calls, name.c_str());
}

enum Kind : int64_t { STEP_ONLY, IMAGES, VDB, PARTICLES, ALL_THREE };

std::vector<graph::Node*> export_nodes(const Bench_Project& project, Kind kind) {
    switch (kind) {
        case STEP_ONLY: return {};
        case IMAGES: return {project.render};
        case VDB: return {project.vdb};
        case PARTICLES: return {project.particles};
        case ALL_THREE: return {project.render, project.vdb, project.particles};
    }
    return {};
}

constexpr int warm_up_frames = 4;
double step_only_rate = 0;

void BM_Export(benchmark::State& state) {
    if (!make_gl_bench_context()) return state.SkipWithError("no OpenGL 4.5 context");
    Bench_Project project;
    Simulation sim(project);
    if (!sim.ok) return state.SkipWithError("the simulator did not start at 64^3");
    const auto kind = Kind(state.range(0));
    Export_Run run(project, sim.ctx, export_nodes(project, kind));
    if (!run.frame_ok()) return state.SkipWithError(("the export did not start: " + run.error).c_str());

    // The first frames make the capture's textures and fill the read-back ring.
    for (int i = 0; i < warm_up_frames && run.frame_ok(); ++i) run.frame(sim.ctx);
    run.render_seconds = 0;
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = process_cpu_seconds();
    for (auto _ : state) {
        if (!run.frame_ok()) break;
        run.frame(sim.ctx);
    }
    if (!run.frame_ok()) return state.SkipWithError(("the export stopped: " + run.error).c_str());
    if (!run.finish_writes()) return state.SkipWithError("a queued file write failed");
    const double seconds = seconds_since(start);
    state.counters["cpu_seconds_per_frame"] = (process_cpu_seconds() - cpu_start) / double(state.iterations());
    const double rate = double(state.iterations()) / seconds;
    if (kind == STEP_ONLY) step_only_rate = rate;
    state.counters["frames_per_second"] = rate;
    if (step_only_rate > 0) state.counters["step_ratio"] = rate / step_only_rate;
    if (run.render_seconds > 0) state.counters["render_share"] = run.render_seconds / seconds;
    if (kind == ALL_THREE) print_frame_profile(run, sim.ctx, "all three kinds");
}
BENCHMARK(BM_Export)
    ->ArgName("kind")
    ->Arg(STEP_ONLY)
    ->Arg(IMAGES)
    ->Arg(VDB)
    ->Arg(PARTICLES)
    ->Arg(ALL_THREE)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
