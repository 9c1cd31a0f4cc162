// Sequential reading and writing of a 256 MiB file through a cached sys-mount stream
// (256 pages of 4096 bytes), beside plain read/write of the same file in the same run.
// The argument is the size of each call; 1000 bytes is the codec case that the page
// cache exists for, the others are whole pages and larger.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "vfsys/mount_kinds.h"
#include "vfsys/stream.h"

namespace {

constexpr uint64_t FILE_SIZE = 256ull << 20;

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

void count_bytes(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations() * FILE_SIZE));
}

void posix_write(benchmark::State& state) {
    const uint64_t chunk = uint64_t(state.range(0));
    std::vector<uint8_t> buffer(chunk, 0x5A);
    for (auto _ : state) {
        int fd = open(fixture().path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        for (uint64_t done = 0; done < FILE_SIZE; done += chunk)
            if (write(fd, buffer.data(), std::min(chunk, FILE_SIZE - done)) <= 0) state.SkipWithError("write");
        close(fd);
    }
    count_bytes(state);
}

void vfsys_write(benchmark::State& state) {
    const uint64_t chunk = uint64_t(state.range(0));
    std::vector<uint8_t> buffer(chunk, 0x5A);
    for (auto _ : state) {
        vfsys::Stream s = vfsys::stream_open_file(&fixture().ctx, fixture().path,
                                                  {vfsys::Stream_Flag::WRITE, vfsys::Stream_Flag::CREATE},
                                                  vfsys::Cache_Policy{4096, 256});
        if (s == nullptr) return state.SkipWithError("open");
        for (uint64_t done = 0; done < FILE_SIZE; done += chunk)
            if (vfsys::stream_write_at(s, buffer.data(), std::min(chunk, FILE_SIZE - done), done) == 0)
                state.SkipWithError("write");
        if (!vfsys::stream_close(s)) state.SkipWithError("close");
    }
    count_bytes(state);
}

void posix_read(benchmark::State& state) {
    const uint64_t chunk = uint64_t(state.range(0));
    std::vector<uint8_t> buffer(chunk);
    for (auto _ : state) {
        int fd = open(fixture().path.c_str(), O_RDONLY | O_CLOEXEC);
        uint64_t total = 0;
        for (ssize_t n; (n = read(fd, buffer.data(), chunk)) > 0;) total += uint64_t(n);
        close(fd);
        if (total != FILE_SIZE) state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    count_bytes(state);
}

void vfsys_read(benchmark::State& state) {
    const uint64_t chunk = uint64_t(state.range(0));
    std::vector<uint8_t> buffer(chunk);
    for (auto _ : state) {
        vfsys::Stream s = vfsys::stream_open_file(&fixture().ctx, fixture().path, {vfsys::Stream_Flag::READ},
                                                  vfsys::Cache_Policy{4096, 256});
        if (s == nullptr) return state.SkipWithError("open");
        uint64_t total = 0;
        for (uint64_t n; (n = vfsys::stream_read_at(s, buffer.data(), chunk, total)) > 0;) total += n;
        vfsys::stream_close(s);
        if (total != FILE_SIZE) state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    count_bytes(state);
}

#define FUMO_SIZES Arg(1000)->Arg(4096)->Arg(65536)->Arg(1 << 20)->Unit(benchmark::kMillisecond)
BENCHMARK(posix_write)->FUMO_SIZES;
BENCHMARK(vfsys_write)->FUMO_SIZES;
BENCHMARK(posix_read)->FUMO_SIZES;
BENCHMARK(vfsys_read)->FUMO_SIZES;

}  // namespace

BENCHMARK_MAIN();
