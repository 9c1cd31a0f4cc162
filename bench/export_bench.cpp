// Export throughput at 64^3 in frames per second: the fluid step alone, and the step
// followed by the VDB capture (mask passes, read-back, tree build, queued file write),
// by the particle capture (a 131072-slot pool, one in ten alive, one archive a frame),
// and by both, in the same run. Target: exporting runs at least half as fast as the
// plain step. Runs on a hidden SDL window; under Xvfb that is Mesa's llvmpipe.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assetry/assetry.h"
#include "fumorant2/export/export.h"
#include "fumorant2/export/export_dumps.h"
#include "fumorant2/export/vdb_write.h"
#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_volume.h"
#include "fumorant2/nodes/registry.h"
#include "fumorant2/project/project.h"
#include "fumorant2/simulator/fluid_step.h"
#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/program_build.h"
#include "fumorant2/simulator/simulation_frame.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/texture_table.h"
#include "graph/graph.h"
#include "taskpool/taskpool.h"
#include "vfsys/mount_kinds.h"
#include "bench_grid.h"
#include "gl_bench_context.h"

namespace {

namespace fs = fumorant_simulator;

constexpr int32_t N = 64;

// The simulator at 64^3 with its programs, a sphere of
// density, and a particle pool.
struct Simulation {
    fs::Context ctx;
    GLuint pool = 0;
    bool ok = false;

    Simulation() {
        if (!prepare_bench_grid(ctx, N)) return;
        plant_sphere();
        make_pool();
        ok = true;
    }
    ~Simulation() {
        glDeleteBuffers(1, &pool);
        for (auto& chain : ctx.textures)
            if (chain.chain_length > 0) fs::delete_texture_chain(chain);
        fs::release_programs(ctx);
    }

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

    void make_pool() {
        std::vector<fs::GPU_particle> particles(size_t(fs::initial_particle_pool_size));
        for (size_t i = 0; i < particles.size(); i += 10) {
            particles[i].lifetime = 2;
            particles[i].id = uint32_t(i);
            particles[i].position = {float(i % 64), float(i / 64 % 64), float(i / 4096 % 64)};
        }
        glCreateBuffers(1, &pool);
        glNamedBufferStorage(pool, GLsizeiptr(particles.size() * sizeof(fs::GPU_particle)), particles.data(), 0);
        ctx.gpu_particles_ctx.ssbo = pool;
        ctx.gpu_particles_ctx.pool_size = int64_t(particles.size());
    }
};

// A running export of one VDB and one particle node, writing into a temporary folder.
struct Export_Run {
    taskpool::Context pool;
    vfsys::Context files;
    assetry::Context assets;
    graph::Registry registry;
    fumorant2::Project project;
    fumorant2::Export_Context exports;
    nodes::Node_Export_VDB* vdb = nullptr;
    nodes::Node_Export_Particles* particles = nullptr;
    std::string dir;

    explicit Export_Run(fs::Context& sim) {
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
        auto* simulation = add<nodes::Node_Simulation>();
        auto* volume = add<nodes::Node_Volume>();
        vdb = add<nodes::Node_Export_VDB>();
        particles = add<nodes::Node_Export_Particles>();
        graph::link_pin(simulation->outputs[0], volume->inputs[0]);
        graph::link_pin(volume->outputs[1], vdb->inputs[0]);
        graph::link_pin(simulation->outputs[1], particles->inputs[0]);
        vdb->export_density = vdb->export_temperature = vdb->export_flames = vdb->export_velocity = true;
        vdb->threshold = 0.01;
        auto write_every_frame = [&](auto* node) {
            node->directory = dir;
            node->filename = "frame_#####";
            node->first_frame = 0;
            node->num_frames = 1000000;
            node->stride_frames = 1;
        };
        write_every_frame(vdb);
        write_every_frame(particles);
        exports.host = {.project = &project, .simulator = &sim, .vfsys = &files, .assets = &assets};
        std::vector<graph::Node*> list = {vdb, particles};
        fumorant2::export_init(&exports, 0, list, false);
    }
    ~Export_Run() {
        fumorant2::export_cancel(&exports);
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
};

enum Kind : int64_t { STEP_ONLY, VDB, PARTICLES, VDB_AND_PARTICLES };

void BM_Export(benchmark::State& state) {
    if (!make_gl_bench_context()) {
        state.SkipWithError("no OpenGL 4.5 context");
        return;
    }
    Simulation sim;
    if (!sim.ok) {
        state.SkipWithError("compilation failed");
        return;
    }
    Export_Run run(sim.ctx);
    if (!run.exports.state.running) {
        state.SkipWithError("the export did not start");
        return;
    }
    const auto kind = Kind(state.range(0));
    for (auto _ : state) {
        fs::do_step(sim.ctx);
        bool ok = true;
        if (kind == VDB || kind == VDB_AND_PARTICLES) ok = fumorant2::dump_vdb(&run.exports, &sim.ctx, run.vdb) && ok;
        if (kind == PARTICLES || kind == VDB_AND_PARTICLES)
            ok = fumorant2::dump_particles(&run.exports, &sim.ctx, run.particles) && ok;
        glFinish();
        if (!ok) {
            state.SkipWithError("an export frame failed");
            break;
        }
    }
    if (!fumorant2::vdb_write_collect(&run.exports.state)) state.SkipWithError("the last VDB write failed");
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Export)
    ->ArgName("kind")
    ->Arg(STEP_ONLY)
    ->Arg(VDB)
    ->Arg(PARTICLES)
    ->Arg(VDB_AND_PARTICLES)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
