/*
 * Copies one tile of an RGBA capture into an export image, flipping the rows and choosing each
 * destination channel by its selector. image_region_convert first checks every index against the
 * sizes and buffers with tile_fits. It then runs the 8-bit or half-float instance of convert and
 * reports completion under the shared lock. A tile that does not fit is logged and still counted
 * as done, so the waiting thread is always released.
 */
#include "fumorant2/export/image_region_conversion.h"

#include <cmath>
#include <cstring>

#include "assetry/half.h"
#include "runtime/log.h"

namespace fumorant2 {

namespace {

// The capture always holds four samples per pixel, whatever the destination's channel count.
constexpr uint64_t SOURCE_CHANNELS = 4;

// 8-bit samples are gamma-encoded: weigh them in linear light and encode the result
// again. The weights sum to one, so raw byte values give the same result as
// normalised ones.
uint8_t luminance_of(const uint8_t* rgb) {
    // Example: grey (128, 128, 128) weighs to 128^2.2, and the inverse power gives back about 128.
    // The cast truncates rather than rounds.
    float linear = 0.2126f * std::pow(float(rgb[0]), 2.2f) + 0.7152f * std::pow(float(rgb[1]), 2.2f) +
                   0.0722f * std::pow(float(rgb[2]), 2.2f);
    return static_cast<uint8_t>(std::pow(linear, 0.45454547f));
}

uint16_t luminance_of(const uint16_t* rgb) {
    float r = assetry::half_to_float(rgb[0]);
    float g = assetry::half_to_float(rgb[1]);
    float b = assetry::half_to_float(rgb[2]);
    // Half-float samples are already linear, so they are weighed directly without gamma.
    return assetry::float_to_half(0.2126f * r + 0.7152f * g + 0.0722f * b);
}

// Both images must hold every sample the tile touches, and a selector may address only
// the destination's own channels.
bool tile_fits(const Image_Region_Job& j, uint64_t sample_bytes) {
    const uint64_t n = uint64_t(j.destination_channel_count);
    if (n < 1 || n > 4 || !j.source_pixels || !j.destination_pixels) return false;
    // Selectors at or beyond the destination's channel count must be skips, or they would write
    // into the next pixel.
    for (uint64_t k = n; k < 4; ++k) {
        if (j.selectors[k] >= 0) return false;
    }
    if (uint64_t(j.source_x) + j.tile_width > j.source_width || uint64_t(j.source_y) + j.tile_height > j.source_height)
        return false;
    if (uint64_t(j.destination_x) + j.tile_width > j.destination_width ||
        uint64_t(j.destination_y) + j.tile_height > j.destination_height)
        return false;
    // Sizes are computed in 64 bits so the products cannot wrap: 65536 x 65536 x 4 already exceeds
    // 32 bits.
    uint64_t source_bytes = uint64_t(j.source_width) * j.source_height * SOURCE_CHANNELS * sample_bytes;
    uint64_t destination_bytes = uint64_t(j.destination_width) * j.destination_height * n * sample_bytes;
    return j.source_size >= 0 && j.destination_size >= 0 && source_bytes <= uint64_t(j.source_size) &&
           destination_bytes <= uint64_t(j.destination_size);
}

template <typename Sample>
void convert(const Image_Region_Job& j) {
    const uint64_t n = uint64_t(j.destination_channel_count);
    for (uint32_t i = 0; i < j.tile_height; ++i) {
        // Tile row 0 is the capture row source_y below the top; the capture is stored
        // bottom row first.
        uint64_t source_row = uint64_t(j.source_height) - 1 - j.source_y - i;
        // s and d count samples, not bytes; they are scaled by the sample size at each copy.
        uint64_t s = SOURCE_CHANNELS * (source_row * j.source_width + j.source_x);
        uint64_t d = n * ((uint64_t(j.destination_y) + i) * j.destination_width + j.destination_x);
        for (uint32_t col = 0; col < j.tile_width; ++col, s += SOURCE_CHANNELS, d += n) {
            Sample pixel[SOURCE_CHANNELS];
            // memcpy reads the samples without relying on the byte buffer's alignment for 16-bit
            // values.
            std::memcpy(pixel, j.source_pixels + s * sizeof(Sample), sizeof pixel);
            Sample l = j.luminance ? luminance_of(pixel) : Sample{0};
            for (uint64_t k = 0; k < 4; ++k) {
                int32_t selector = j.selectors[k];
                if (selector < 0) continue;
                // Selectors 0 to 2 pick R, G or B; any larger value receives the luminance.
                Sample out = selector < IMAGE_REGION_LUMINANCE ? pixel[selector] : l;
                std::memcpy(j.destination_pixels + (d + k) * sizeof(Sample), &out, sizeof out);
            }
        }
    }
}

}  // namespace

void image_region_convert(void* data, int64_t) {
    auto* job = static_cast<Image_Region_Job*>(data);
    uint64_t sample_bytes = job->half_float ? sizeof(uint16_t) : sizeof(uint8_t);
    bool fits = tile_fits(*job, sample_bytes);
    if (!fits) {
        runtime::log_error("Image tile at ({}, {}) of {}x{} does not fit its images; skipped", job->source_x,
                           job->source_y, job->tile_width, job->tile_height);
    } else if (job->half_float) {
        convert<uint16_t>(*job);
    } else {
        convert<uint8_t>(*job);
    }

    // rejected and pending are written under the lock, so the waiter sees both before it wakes.
    taskpool::Lock_Guard held(*job->lock);
    job->rejected = !fits;
    --*job->pending;
    job->condition->signal();
}

}  // namespace fumorant2
