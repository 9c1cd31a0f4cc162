// Sequential reading and writing of a 256 MiB file through a cached sys-mount stream
// (256 pages of 4096 bytes) against plain POSIX read and write of the same file.
//
// Each iteration makes one pass of each kind, in alternating order, so that both meet
// the same state of the system (its page cache, its writeback of the last pass, the load
// of other programs); run one after the other, the two differed by more than the
// difference being measured. The counters give each kind's mean pass and the ratio
// "vfsys/posix". The argument is the size of each call: 1000 bytes is the codec case
// that the page cache exists for, the others are whole pages and larger.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "vfsys/mount_kinds.h"
#include "vfsys/stream.h"

namespace {

constexpr uint64_t FILE_SIZE = 256ull << 20;
constexpr vfsys::Cache_Policy POLICY{4096, 256};

std::string bench_file() {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/vfsys_bench_" + std::to_string(getpid()) + ".bin";
}

struct Fixture {
    vfsys::Context ctx;
    std::string path = bench_file();
    // The file exists from the start, so the reads can run on their own.
    Fixture() {
        ctx.sys_mount = vfsys::mount(&ctx, "sys", {vfsys::Mount_Flag::READ, vfsys::Mount_Flag::WRITE},
                                     &vfsys::sys_operations, {});
        std::vector<uint8_t> block(1 << 20, 0x5A);
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        for (uint64_t done = 0; done < FILE_SIZE; done += block.size())
            if (write(fd, block.data(), block.size()) != ssize_t(block.size())) std::abort();
        close(fd);
    }
    ~Fixture() {
        unlink(path.c_str());
        vfsys::unmount(&ctx, ctx.sys_mount);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// One pass over the whole file in calls of `buffer.size()` bytes; false when it failed.
using Pass = bool (*)(std::vector<uint8_t>& buffer);

bool posix_write_pass(std::vector<uint8_t>& buffer) {
    int fd = open(fixture().path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    for (uint64_t done = 0; ok && done < FILE_SIZE; done += buffer.size())
        ok = write(fd, buffer.data(), std::min<uint64_t>(buffer.size(), FILE_SIZE - done)) > 0;
    return close(fd) == 0 && ok;
}

bool vfsys_write_pass(std::vector<uint8_t>& buffer) {
    vfsys::Stream s = vfsys::stream_open_file(&fixture().ctx, fixture().path,
                                              {vfsys::Stream_Flag::WRITE, vfsys::Stream_Flag::CREATE}, POLICY);
    if (s == nullptr) return false;
    bool ok = true;
    for (uint64_t done = 0; ok && done < FILE_SIZE; done += buffer.size())
        ok = vfsys::stream_write_at(s, buffer.data(), std::min<uint64_t>(buffer.size(), FILE_SIZE - done), done) > 0;
    return vfsys::stream_close(s) && ok;
}

bool posix_read_pass(std::vector<uint8_t>& buffer) {
    int fd = open(fixture().path.c_str(), O_RDONLY | O_CLOEXEC);
    uint64_t total = 0;
    for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;) total += uint64_t(n);
    close(fd);
    benchmark::DoNotOptimize(buffer.data());
    return total == FILE_SIZE;
}

bool vfsys_read_pass(std::vector<uint8_t>& buffer) {
    vfsys::Stream s = vfsys::stream_open_file(&fixture().ctx, fixture().path, {vfsys::Stream_Flag::READ}, POLICY);
    if (s == nullptr) return false;
    uint64_t total = 0;
    for (uint64_t n; (n = vfsys::stream_read_at(s, buffer.data(), buffer.size(), total)) > 0;) total += n;
    vfsys::stream_close(s);
    benchmark::DoNotOptimize(buffer.data());
    return total == FILE_SIZE;
}

void compare(benchmark::State& state, Pass posix, Pass vfsys) {
    std::vector<uint8_t> buffer(uint64_t(state.range(0)), 0x5A);
    double posix_seconds = 0, vfsys_seconds = 0;
    bool posix_first = true;
    for (auto _ : state) {
        for (bool posix_turn : {posix_first, !posix_first}) {
            auto start = std::chrono::steady_clock::now();
            bool ok = posix_turn ? posix(buffer) : vfsys(buffer);
            std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            (posix_turn ? posix_seconds : vfsys_seconds) += took.count();
            if (!ok) return state.SkipWithError(posix_turn ? "posix pass failed" : "vfsys pass failed");
        }
        posix_first = !posix_first;
    }
    using C = benchmark::Counter;
    state.counters["posix_ms"] = C(posix_seconds * 1000, C::kAvgIterations);
    state.counters["vfsys_ms"] = C(vfsys_seconds * 1000, C::kAvgIterations);
    state.counters["vfsys/posix"] = vfsys_seconds / posix_seconds;
}

void write(benchmark::State& state) { compare(state, posix_write_pass, vfsys_write_pass); }
void read(benchmark::State& state) { compare(state, posix_read_pass, vfsys_read_pass); }

#define FUMO_SIZES Arg(1000)->Arg(4096)->Arg(65536)->Arg(1 << 20)->Unit(benchmark::kMillisecond)
BENCHMARK(write)->FUMO_SIZES->Iterations(6);
BENCHMARK(read)->FUMO_SIZES->Iterations(16);

}  // namespace

BENCHMARK_MAIN();
