// Extracting every entry of a 100 MiB zip archive of stored (random) and deflated (text)
// files through the zip mount, beside `unzip -p` of the same archive in the same run.
// The archive is made once by `zip` in a temporary folder. The mount extracts each entry
// into a temporary file when it is opened (checking its size and CRC-32) and the bench
// then reads it back, as a user of the mount does.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "vfsys/mount_kinds.h"
#include "vfsys/stream.h"
#include "vfsys/zip_mount.h"

namespace {

constexpr int STORED_FILES = 48;
constexpr uint64_t STORED_SIZE = 3ull << 19;  // 1.5 MiB of random bytes each
constexpr int DEFLATED_FILES = 40;
constexpr uint64_t DEFLATED_SIZE = 3ull << 20;  // 3 MiB of text each

uint32_t next_random(uint32_t& x) {
    x = x * 1664525u + 1013904223u;
    return x;
}

std::string random_bytes(uint64_t size, uint32_t seed) {
    std::string s(size, '\0');
    for (auto& c : s) c = char(next_random(seed) >> 24);
    return s;
}

// Words drawn at random: deflate gets it to roughly a third.
std::string random_text(uint64_t size, uint32_t seed) {
    static const char* const words[] = {"smoke", "fire",  "volume", "grid",   "voxel",  "density", "heat",  "flow",
                                        "curl",  "noise", "shader", "frame",  "render", "light",   "shadow", "ember",
                                        "spark", "plume", "vortex", "buoyant", "cool",  "burn",    "fuel",  "soot"};
    std::string s;
    s.reserve(size + 16);
    while (s.size() < size) {
        s += words[next_random(seed) % 24];
        s += (next_random(seed) & 7) == 0 ? ".\n" : " ";
        s += std::to_string(next_random(seed) % 1000);
        s += ' ';
    }
    s.resize(size);
    return s;
}

struct Fixture {
    std::string dir;
    std::string archive;
    uint64_t archive_size = 0;
    uint64_t content_size = 0;
    std::vector<std::string> names;
    vfsys::Context ctx;

    Fixture() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zip_bench_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        dir = pattern;
        archive = dir + "/bench.zip";
        const std::string src = dir + "/src";
        std::filesystem::create_directories(src + "/text");
        auto write = [&](const std::string& name, const std::string& bytes) {
            FILE* f = std::fopen((src + "/" + name).c_str(), "wb");
            if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
            std::fclose(f);
            names.push_back(name);
            content_size += bytes.size();
        };
        for (int i = 0; i < STORED_FILES; ++i)
            write("blob" + std::to_string(i) + ".bin", random_bytes(STORED_SIZE, 1000 + i));
        for (int i = 0; i < DEFLATED_FILES; ++i)
            write("text/page" + std::to_string(i) + ".txt", random_text(DEFLATED_SIZE, 2000 + i));
        // -n .bin: the random files are stored, the text deflated.
        if (std::system(("cd '" + src + "' && zip -q -r -n .bin '" + archive + "' .").c_str()) != 0) std::abort();
        archive_size = std::filesystem::file_size(archive);

        ctx.sys_mount = vfsys::mount(&ctx, "sys", {vfsys::Mount_Flag::READ, vfsys::Mount_Flag::WRITE},
                                     &vfsys::sys_operations, {});
    }
    ~Fixture() {
        vfsys::unmount(&ctx, ctx.sys_mount);
        std::filesystem::remove_all(dir);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void report(benchmark::State& state, const Fixture& f) {
    state.SetBytesProcessed(int64_t(state.iterations() * f.content_size));
    state.counters["archive_MiB"] = double(f.archive_size) / (1 << 20);
    state.counters["content_MiB"] = double(f.content_size) / (1 << 20);
}

void zip_mount_extract_all(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<uint8_t> buffer(1 << 20);
    for (auto _ : state) {
        vfsys::Mount m = vfsys::mount_zip(&f.ctx, "bench", f.archive, {vfsys::File_Flag::READ});
        if (m == nullptr) std::abort();
        for (const std::string& name : f.names) {
            vfsys::Stream s = vfsys::stream_open_file(&f.ctx, "bench://" + name, {vfsys::Stream_Flag::READ});
            if (s == nullptr) std::abort();
            for (uint64_t offset = 0;;) {
                const uint64_t n = vfsys::stream_read_at(s, buffer.data(), buffer.size(), offset);
                if (n == 0) break;
                offset += n;
            }
            benchmark::DoNotOptimize(buffer.data());
            vfsys::stream_close(s);
        }
        vfsys::unmount(&f.ctx, m);
    }
    report(state, f);
}
BENCHMARK(zip_mount_extract_all)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void unzip_pipe_all(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        if (std::system(("unzip -p '" + f.archive + "' > /dev/null").c_str()) != 0) std::abort();
    report(state, f);
}
BENCHMARK(unzip_pipe_all)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
