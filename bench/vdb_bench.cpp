// Writing and reading a 256^3 half-float fog volume with about 30% active voxels, as
// the export writes them, beside OpenVDB (Debian's python3-openvdb) writing and
// reading the same grid on the same machine in the same run.
//
// OpenVDB's figures come from one /usr/bin/python3 run that loads our file (untimed),
// then takes the best of five rounds of writing it (Blosc, active-mask compression,
// as OpenVDB writes by default) and reading it back fully (delayed loading off).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assetry/half.h"
#include "assetry/vdb.h"
#include "vfsys/mount_kinds.h"
#include "vfsys/stream.h"

namespace {

using namespace assetry;

constexpr int64_t N = 256;

// Holds a per-process temporary folder and a vfsys context with a read-write "sys" mount; the
// destructor unmounts before deleting the folder and everything the cases wrote into it.
struct Bench_Files {
    std::filesystem::path dir;
    vfsys::Context fs;

    Bench_Files() {
        dir = std::filesystem::temp_directory_path() / ("vdb_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        fs.sys_mount = vfsys::mount(&fs, "sys", {vfsys::Mount_Flag::READ, vfsys::Mount_Flag::WRITE},
                                    &vfsys::sys_operations, {});
    }
    ~Bench_Files() {
        vfsys::unmount(&fs, fs.sys_mount);
        std::filesystem::remove_all(dir);
    }
    std::string path(const char* name) const { return (dir / name).string(); }
};

// One shared instance, built on first use by whichever case runs first and torn down at program
// exit.
Bench_Files& files() {
    static Bench_Files f;
    return f;
}

// A soft ball of smoke with some swirl in it: density above 0 in about 30% of the box.
float density(int64_t x, int64_t y, int64_t z) {
    // Centring on 127.5 makes the ball symmetric over indices 0 to 255, and dividing by 128 puts r
    // = 1 at the middle of a face. At the centre the density is about (0.83 - 0) × 4 = 3.32; past
    // r ≈ 0.83, give or take the swirl, it clamps to 0.
    const double cx = x - 127.5, cy = y - 127.5, cz = z - 127.5;
    const double r = std::sqrt(cx * cx + cy * cy + cz * cz) / 128.0;
    const double swirl = 0.04 * std::sin(x * 0.11) * std::cos(y * 0.07) + 0.03 * std::sin(z * 0.13 + x * 0.02);
    return static_cast<float>(std::max(0.0, 0.83 - r + swirl) * 4.0);
}

// Built the way the export builds volumes: a read-back, tree-fill jobs, insertion.
Volume* fog_volume() {
    // Each texel takes 8 bytes, of which only the first 2 carry the half-float density; the rest
    // stay zero. The layout puts x fastest, then y, then z.
    std::vector<uint8_t> texels(N * N * N * 8, 0);
    for (int64_t z = 0; z < N; ++z)
        for (int64_t y = 0; y < N; ++y)
            for (int64_t x = 0; x < N; ++x) {
                uint16_t h = float_to_half(density(x, y, z));
                std::memcpy(&texels[((z * N + y) * N + x) * 8], &h, 2);
            }
    Volume* volume = volume_new(1, 0.04f, "1.0.0");
    const Grid_Dims dims = {N, N, N};
    const Grid_Transform transform = {{0.1, 0, 0, 0}, {0, 0.1, 0, 0}, {0, 0, 0.1, 0}, {0, 0, 0, 1}};
    Grid* grid =
        volume_add_grid(volume, "density", Grid_Value_Type::FLOAT_HALF, GRID_CLASS_FOG_VOLUME, dims, transform);

    Tree_Fill_Source source;
    for (int a = 0; a < 3; ++a) source.scalar_size[a] = N;
    source.scalar_texels = texels;
    source.scale[0] = float_to_half(1.0f);
    source.scalar_grids[0] = grid;
    // The cube is walked in 8³ blocks, 32 per axis, so 32,768 jobs run one at a time on this
    // thread. `pending` is reset before each call, and a leaf is deleted here when it has no
    // active voxels or the grid does not take it.
    for (int64_t z = 0; z < N; z += 8)
        for (int64_t y = 0; y < N; y += 8)
            for (int64_t x = 0; x < N; x += 8) {
                Tree_Fill_Job job{&source, x, y, z, 0, nullptr};
                source.pending = 1;
                tree_fill_scalar(&job, 0);
                if (job.leaf->active_count == 0 || !grid_insert_leaf(grid, x, y, z, job.leaf)) delete job.leaf;
            }
    return volume;
}

// Built once and never freed, so every case shares the same grid and the build cost stays out of
// all timings.
Volume* shared_volume() {
    static Volume* volume = fog_volume();
    return volume;
}

bool write_file(Volume* volume, const std::string& path) {
    vfsys::Stream s = vfsys::stream_open_file(
        &files().fs, path,
        {vfsys::Stream_Flag::WRITE, vfsys::Stream_Flag::CREATE, vfsys::Stream_Flag::REMOVE_ON_FAILURE},
        vfsys::Cache_Policy{4096, 256});
    // When the stream fails to open, the write is skipped but the close still runs. The result is
    // true only when both the write and the close succeed.
    bool ok = s && volume_write(nullptr, s, volume, 0);
    return vfsys::stream_close(s) && ok;
}

// Returns null when the file fails to open or the read leaves `out` unset.
Volume* read_file(const std::string& path) {
    vfsys::Stream s =
        vfsys::stream_open_file(&files().fs, path, {vfsys::Stream_Flag::READ}, vfsys::Cache_Policy{4096, 256});
    void* out = nullptr;
    if (s) volume_read(nullptr, s, 0, &out);
    vfsys::stream_close(s);
    return static_cast<Volume*>(out);
}

void counters(benchmark::State& state) {
    const Grid* grid = shared_volume()->grids[0];
    // The active count is divided by 256³ = 16,777,216 voxels.
    state.counters["active_fraction"] = static_cast<double>(grid->active_voxel_count) / (N * N * N);
}

void ours_write(benchmark::State& state) {
    Volume* volume = shared_volume();
    for (auto _ : state) {
        if (!write_file(volume, files().path("ours.vdb"))) state.SkipWithError("write failed");
    }
    counters(state);
    state.counters["file_MiB"] = std::filesystem::file_size(files().path("ours.vdb")) / 1048576.0;
}
BENCHMARK(ours_write)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void ours_read(benchmark::State& state) {
    // Writes the file first, so this case does not depend on `ours_write` having run before it.
    write_file(shared_volume(), files().path("ours.vdb"));
    for (auto _ : state) {
        Volume* volume = read_file(files().path("ours.vdb"));
        if (!volume) state.SkipWithError("read failed");
        // Only the read is timed; freeing the volume is left out.
        state.PauseTiming();
        volume_free(volume);
        state.ResumeTiming();
    }
    counters(state);
}
BENCHMARK(ours_read)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// {write seconds, read seconds} of OpenVDB, measured once.
struct Peer_Times {
    double write_s = 0, read_s = 0;
    bool ok = false;
};

const Peer_Times& openvdb_times() {
    // Runs the Python script once per process. It produces our file, then expects a single JSON
    // line with both times. `ok` holds only when a line was read, the exit status is zero and both
    // numbers parse.
    static Peer_Times times = [] {
        Peer_Times t;
        const std::string in = files().path("ours.vdb");
        write_file(shared_volume(), in);
        const std::filesystem::path script =
            std::filesystem::path(__FILE__).parent_path() / "../src/assetry/tests/data/vdb_peer.py";
        const std::string command = "OPENVDB_DISABLE_DELAYED_LOAD=1 /usr/bin/python3 " + script.string() + " bench " +
                                    in + " " + files().path("openvdb.vdb") + " 5";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return t;
        char line[256] = {};
        bool got = std::fgets(line, sizeof line, pipe) != nullptr;
        t.ok = pclose(pipe) == 0 && got &&
               std::sscanf(line, "{\"write_s\": %lf, \"read_s\": %lf}", &t.write_s, &t.read_s) == 2;
        return t;
    }();
    return times;
}

void openvdb_peer(benchmark::State& state, bool write) {
    const Peer_Times& t = openvdb_times();
    if (!t.ok) state.SkipWithError("python3-openvdb run failed");
    // The one iteration reports the time the script measured rather than any time taken here.
    for (auto _ : state) state.SetIterationTime(write ? t.write_s : t.read_s);
    counters(state);
    if (t.ok) state.counters["file_MiB"] = std::filesystem::file_size(files().path("openvdb.vdb")) / 1048576.0;
}
void openvdb_write(benchmark::State& state) { openvdb_peer(state, true); }
void openvdb_read(benchmark::State& state) { openvdb_peer(state, false); }
BENCHMARK(openvdb_write)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(openvdb_read)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
