// Converting one 1920 x 1080 capture into an export image the way the read-back does it
// (64 x 64 tiles, all queued, one wait), with one worker and with all of them; the
// luminance selector is the costly path.

#include <benchmark/benchmark.h>

#include <vector>

#include "fumorant2/export/export_state.h"
#include "fumorant2/export/image_readback.h"
#include "fumorant2/nodes/render.h"
#include "taskpool/taskpool.h"

namespace {

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;

void BM_ConvertCapture(benchmark::State& state) {
    taskpool::Context pool;
    taskpool::init(&pool);
    // An argument of 0 means one worker per logical processor. Arg(1) and Arg(0) therefore time
    // one worker against all of them.
    const int64_t workers = state.range(0) > 0 ? state.range(0) : taskpool::logical_processor_count();
    taskpool::resize(&pool, workers);

    std::vector<uint8_t> source(size_t(kWidth) * kHeight * 4);
    // Truncating i·131+17 to a byte varies the pixel values; for example, i = 1 gives 148.
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 131 + 17);
    nodes::Node_Render_Destination destination;
    destination.channel_count = 4;
    fumorant2::Export_Image image;
    image.width = kWidth;
    image.height = kHeight;
    image.bytes_per_pixel = 4;
    image.pixels_size = int64_t(kWidth) * kHeight * 4;
    // The size, 1920·1080·4 = 8,294,400 bytes, is a multiple of the 16-byte alignment, as
    // std::aligned_alloc requires.
    image.pixels.reset(static_cast<uint8_t*>(std::aligned_alloc(16, size_t(image.pixels_size))));
    image.destination = &destination;
    fumorant2::Readback_Buffer buffer{.size = int64_t(source.size()), .width = kWidth, .height = kHeight,
                                      .mapped = source.data()};
    fumorant2::Readback_Conversion conversion{
        .buffer = &buffer, .maps = {{.selectors = {0, 1, 2, fumorant2::IMAGE_REGION_LUMINANCE}, .image = &image}}};

    for (auto _ : state) {
        // The jobs are rebuilt in every iteration, so building them is timed along with running
        // them.
        std::vector<fumorant2::Image_Region_Job> jobs;
        fumorant2::append_conversion_jobs(conversion, &jobs);
        benchmark::DoNotOptimize(fumorant2::run_conversion_jobs(&pool, jobs));
    }
    state.counters["workers"] = double(workers);
    // One item is one converted pixel.
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
    taskpool::fini(&pool);
}
// The work runs on pool threads, so wall time is measured rather than the main thread's CPU time.
BENCHMARK(BM_ConvertCapture)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
