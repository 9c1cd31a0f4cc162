// Converting one 1920 x 1080 capture into an export image in 64 x 64 tiles, with one
// worker and with all of them; the luminance selector is the costly path.

#include <benchmark/benchmark.h>

#include <vector>

#include "fumorant2/export/image_region_conversion.h"
#include "taskpool/taskpool.h"

namespace {

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;
constexpr uint32_t kTile = 64;

struct Completion {
    taskpool::Mutex lock;
    taskpool::Cond condition;
    int64_t pending = 0;
};

void BM_ConvertCapture(benchmark::State& state) {
    taskpool::Context pool;
    int64_t workers = state.range(0) > 0 ? state.range(0) : taskpool::logical_processor_count();
    taskpool::resize(&pool, workers);

    std::vector<uint8_t> source(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 131 + 17);
    std::vector<uint8_t> destination(size_t(kWidth) * kHeight * 4);
    Completion done;

    std::vector<fumorant2::Image_Region_Job> jobs;
    for (uint32_t y = 0; y < kHeight; y += kTile) {
        for (uint32_t x = 0; x < kWidth; x += kTile) {
            fumorant2::Image_Region_Job j;
            j.source_pixels = source.data();
            j.source_size = int64_t(source.size());
            j.destination_pixels = destination.data();
            j.destination_size = int64_t(destination.size());
            j.source_width = j.destination_width = kWidth;
            j.source_height = j.destination_height = kHeight;
            j.source_x = j.destination_x = x;
            j.source_y = j.destination_y = y;
            j.tile_width = std::min(kTile, kWidth - x);
            j.tile_height = std::min(kTile, kHeight - y);
            j.luminance = true;
            j.selectors[0] = 0;
            j.selectors[1] = 1;
            j.selectors[2] = 2;
            j.selectors[3] = fumorant2::IMAGE_REGION_LUMINANCE;
            j.destination_channel_count = 4;
            j.lock = &done.lock;
            j.condition = &done.condition;
            j.pending = &done.pending;
            jobs.push_back(j);
        }
    }

    for (auto _ : state) {
        done.pending = int64_t(jobs.size());
        for (fumorant2::Image_Region_Job& j : jobs) taskpool::queue(&pool, fumorant2::image_region_convert, &j);
        done.lock.lock();
        while (done.pending > 0) done.condition.wait(done.lock);
        done.lock.unlock();
    }
    state.counters["workers"] = double(workers);
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
    taskpool::fini(&pool);
}
BENCHMARK(BM_ConvertCapture)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
