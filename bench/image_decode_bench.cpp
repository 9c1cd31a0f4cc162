// Decoding a 3840 x 2160 RGB image from a JPEG file and from a PNG file: the image
// reader's decoders (libjpeg-turbo, libspng) against stb's, timed in turns within one run.
// The "ours_per_stb" counter is our time over stb's; at most 1 means ours is not slower.

#include <benchmark/benchmark.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "assetry/image_decode.h"

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

// Soft gradients with some grain, like a rendered frame: neither flat nor noise.
std::vector<uint8_t> frame_pixels() {
    // Three bytes per pixel, with the size computed in size_t.
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    uint32_t grain = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // A linear congruential step from a fixed seed, so every run encodes the same pixels.
            grain = grain * 1664525u + 1013904223u;
            // r is the distance from the point 40% across and 60% down, divided by the width. Red
            // falls off as 255·(1−r), and grain >> 29 adds 0–7 to it. At that point r = 0, so red
            // clamps to 255.
            const double r = std::hypot(x - kWidth * 0.4, y - kHeight * 0.6) / kWidth;
            uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
            p[0] = uint8_t(std::clamp(255 * (1 - r) + (grain >> 29), 0.0, 255.0));
            // Squaring the sine keeps green between 0 and 180 in broad bands along x. grain >> 30
            // adds 0–3 to it.
            p[1] = uint8_t(std::clamp(180 * std::sin(x * 0.002) * std::sin(x * 0.002) + (grain >> 30), 0.0, 255.0));
            // The & 0xFF wraps blue into diagonal ramps.
            p[2] = uint8_t((x / 7 + y / 5) & 0xFF);
        }
    return rgb;
}

// stb's write callback may be called several times; each chunk is appended, so the vector ends up
// holding the whole encoded file.
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

struct Files {
    std::vector<uint8_t> jpeg, png;
    Files() {
        const std::vector<uint8_t> rgb = frame_pixels();
        // JPEG quality 90. The PNG row stride is kWidth·3 bytes, with no padding.
        stbi_write_jpg_to_func(append, &jpeg, kWidth, kHeight, 3, rgb.data(), 90);
        stbi_write_png_to_func(append, &png, kWidth, kHeight, 3, rgb.data(), kWidth * 3);
    }
};

const Files& files() {
    // Both files are encoded once, on the first call, and shared by both benchmarks. This happens
    // before any timing loop starts.
    static const Files f;
    return f;
}

using Decode = assetry::Image* (*)(std::span<const uint8_t>, std::string_view);

assetry::Image* ours_jpeg(std::span<const uint8_t> file, std::string_view path) {
    return assetry::jpeg_decode(file, path);
}

void decode_against_stb(benchmark::State& state, const std::vector<uint8_t>& file, Decode ours) {
    using Clock = std::chrono::steady_clock;
    Clock::duration ours_time{}, stb_time{};
    // Each iteration decodes with our decoder first and then with stb's. One clock read between
    // them splits the two times.
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        assetry::Image* image = ours(file, "bench");
        const Clock::time_point between = Clock::now();
        int w = 0, h = 0, n = 0;
        // Passing 0 as the requested channel count keeps the file's own channel count.
        stbi_uc* pixels = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &n, 0);
        stb_time += Clock::now() - between;
        ours_time += between - start;
        // The two free calls below still run in this iteration after the skip.
        if (image == nullptr || pixels == nullptr) state.SkipWithError("a decoder refused the file");
        assetry::image_free(image);
        stbi_image_free(pixels);
    }
    const double iterations = double(state.iterations());
    state.counters["file_bytes"] = double(file.size());
    state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(ours_time).count() / iterations;
    state.counters["stb_ms"] = std::chrono::duration<double, std::milli>(stb_time).count() / iterations;
    // This is the ratio of the summed times. Flooring stb's tick count at 1 avoids a division by
    // zero. For example, ours at 30 ms and stb's at 40 ms gives 0.75.
    state.counters["ours_per_stb"] = double(ours_time.count()) / double(std::max<Clock::rep>(stb_time.count(), 1));
}

void BM_Jpeg4K(benchmark::State& state) { decode_against_stb(state, files().jpeg, ours_jpeg); }
void BM_Png4K(benchmark::State& state) { decode_against_stb(state, files().png, assetry::png_decode); }

BENCHMARK(BM_Jpeg4K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png4K)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
