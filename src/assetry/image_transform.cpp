// Large equirectangular environment images become octahedral maps with a one-texel
// border, at most half the size on their large sides; single-precision layers are
// stored in half precision on the way. One job per 256 x 256 tile of the target.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "assetry/half.h"
#include "assetry/image.h"
#include "taskpool/taskpool.h"

namespace assetry {

namespace {

// This is also the smallest side that a transformed layer gets.
constexpr uint32_t TRANSFORM_THRESHOLD = 2048;
constexpr uint32_t TILE_SIZE = 256;
constexpr uint8_t PROJECTION_OCTAHEDRAL = 1;
constexpr int64_t WRAP_CLAMP = 0;
constexpr int64_t WRAP_REPEAT = 1;

// One target texel's request: p is the position in source texels, and target_index is the texel's
// index in the target layer.
struct Texel_Sample {
    int32_t source_width;
    int32_t source_height;
    float p[2];
    uint32_t target_index;
    int32_t channels;
    int64_t wrap_x;
    int64_t wrap_y;
};

using Sample_Proc = void (*)(std::span<uint8_t> target, std::span<const uint8_t> source, const Texel_Sample& sample);

// Counts the unfinished tiles. Jobs decrement it under event.mutex, and transform_layer waits
// until it is zero.
struct Countdown {
    taskpool::Event event;
    int64_t count = 0;
};

// The target rectangle [x0,x1) x [y0,y1) and all that a job needs to fill it. Tiles share the
// source and target buffers but write disjoint texels.
struct Transform_Tile {
    uint32_t x0, y0, x1, y1;
    std::span<const uint8_t> source;
    std::span<uint8_t> target;
    uint32_t source_width, source_height, target_width, target_height;
    Sample_Proc sample;
    int32_t channels;
    uint8_t projection;
    int64_t wrap_x;
    int64_t wrap_y;
    Countdown* countdown;
};

// Only one step out of range arrives here, because sample_bilinear clamps to [-1, size]. Repeat
// jumps to the far edge, and clamp keeps the edge texel.
int32_t wrap(int32_t i, int32_t size, int64_t mode) {
    if (i < 0) return mode == WRAP_REPEAT ? size - 1 : 0;
    if (i >= size) return mode == WRAP_REPEAT ? 0 : size - 1;
    return i;
}

// What a sampler reads and writes: the stored component type, the type it writes and how
// a filtered value is turned into that.
template <typename U, float MAX>
struct Unsigned_Kind {
    using T = U;
    using Out = U;
    static float load(T v) { return float(v); }
    static Out store(float v) { return Out(std::clamp(v, 0.0f, MAX)); }
};
using U8_Kind = Unsigned_Kind<uint8_t, 255.0f>;
using U16_Kind = Unsigned_Kind<uint16_t, 65535.0f>;
// 4294967040 is the largest float below 2^32.
using U32_Kind = Unsigned_Kind<uint32_t, 4294967040.0f>;
struct Half_Kind {
    using T = uint16_t;
    using Out = uint16_t;
    static float load(T v) { return half_to_float(v); }
    static Out store(float v) { return float_to_half(v); }
};
// Reads single precision, writes half: values above 10,000 are compressed by a
// quadratic that meets the identity there and levels off at 65,440.
struct Single_To_Half_Kind {
    using T = float;
    using Out = uint16_t;
    static float load(T v) { return v; }
    static Out store(float v) {
        if (v >= 654400.0f) return 0x7BFD;
        // For example, 100,000 becomes about 24,405.
        if (v > 10000.0f) v = v * (v * -1.3350929e-7f + 0.1747371f) + 8265.98f;
        return float_to_half(v);
    }
};

template <typename K>
void sample_bilinear(std::span<uint8_t> target, std::span<const uint8_t> source, const Texel_Sample& s) {
    using In = typename K::T;
    using Out = typename K::Out;
    if (s.channels < 1 || s.channels > 4) return;
    // Texel centres sit at half-integer positions. For p 0.2: gx is -0.3, fx0 is -1 and the weight
    // fx is 0.7, so x0 is -1 and x1 is 0 before wrapping.
    float gx = s.p[0] - 0.5f, gy = s.p[1] - 0.5f;
    float fx0 = std::floor(gx), fy0 = std::floor(gy);
    float fx = gx - fx0, fy = gy - fy0;
    // Far outside the int range only for broken coordinates; clamping keeps wrap sane.
    int32_t x0 = int32_t(std::clamp(fx0, -1.0f, float(s.source_width)));
    int32_t y0 = int32_t(std::clamp(fy0, -1.0f, float(s.source_height)));
    int32_t x1 = wrap(x0 + 1, s.source_width, s.wrap_x), y1 = wrap(y0 + 1, s.source_height, s.wrap_y);
    x0 = wrap(x0, s.source_width, s.wrap_x);
    y0 = wrap(y0, s.source_height, s.wrap_y);
    // Indices count components and are scaled to bytes by sizeof(In). memcpy reads without needing
    // the buffer aligned for In.
    auto at = [&](int32_t x, int32_t y, int32_t c) {
        In v;
        size_t index = (size_t(y) * size_t(s.source_width) + size_t(x)) * size_t(s.channels) + size_t(c);
        std::memcpy(&v, source.data() + index * sizeof(In), sizeof(In));
        return K::load(v);
    };
    for (int32_t c = 0; c < s.channels; ++c) {
        float value = at(x0, y0, c) * (1 - fx) * (1 - fy) + at(x0, y1, c) * (1 - fx) * fy +
                      at(x1, y0, c) * fx * (1 - fy) + at(x1, y1, c) * fx * fy;
        Out out = K::store(value);
        size_t index = size_t(s.target_index) * size_t(s.channels) + size_t(c);
        std::memcpy(target.data() + index * sizeof(Out), &out, sizeof(Out));
    }
}

float sign(float v) { return float((v > 0) - (v < 0)); }

// The count is decremented under the mutex that the waiter holds while it tests the count, so the
// wake-up cannot be lost.
void countdown_done(Countdown* countdown) {
    taskpool::Lock_Guard guard(countdown->event.mutex);
    countdown->count -= 1;
    countdown->event.cond.signal();
}

void transform_tile_job(void* data, int64_t) {
    auto* tile = static_cast<Transform_Tile*>(data);
    const float pi = std::numbers::pi_v<float>;
    float tw = float(tile->target_width), th = float(tile->target_height);
    float sw = float(tile->source_width), sh = float(tile->source_height);
    for (uint32_t y = tile->y0; y < tile->y1; ++y) {
        for (uint32_t x = tile->x0; x < tile->x1; ++x) {
            // Without the octahedral bit this scaling alone places the sample: target x 100 of
            // 2048 over an 8192 source reads at 400.
            float px = float(x) / tw * sw, py = float(y) / th * sh;
            if ((tile->projection & PROJECTION_OCTAHEDRAL) != 0) {
                // q is the target position in [0,1] with y flipped. The next two lines stretch it
                // so the inner texels cover [0,1] and the one border texel on each side falls just
                // outside.
                float qx = (px + 0.5f) / sw, qy = 1.0f - (py + 0.5f) / sh;
                // One border texel on each side.
                qx = qx * (tw / (tw - 2)) - 1.0f / tw;
                qy = qy * (th / (th - 2)) - 1.0f / th;
                // Each side of this test is 1 for a coordinate outside [0,1] and 0 inside. When
                // just one coordinate is outside, both are mirrored through the centre and then
                // wrapped, so the border repeats the map across the fold.
                if (std::floor(std::fabs(qx - 0.5f) + 0.5f) != std::floor(std::fabs(qy - 0.5f) + 0.5f)) {
                    qx = 1.0f - qx;
                    qy = 1.0f - qy;
                }
                qx -= std::floor(qx);
                qy -= std::floor(qy);
                float ex = (qx - 0.5f) * 2, ey = (qy - 0.5f) * 2;
                // The square's centre is straight up (z 1). Where |ex| + |ey| exceeds 1, the
                // corners fold back onto the lower hemisphere.
                float z = 1.0f - std::fabs(ex) - std::fabs(ey);
                if (z < 0) {
                    float nx = (1.0f - std::fabs(ey)) * sign(ex);
                    float ny = (1.0f - std::fabs(ex)) * sign(ey);
                    ex = nx;
                    ey = ny;
                }
                float length = std::sqrt(ex * ex + ey * ey + z * z);
                float nx = ex / length, ny = ey / length, nz = std::clamp(z / length, -1.0f, 1.0f);
                // Direction to equirectangular: longitude from atan2 spans the full width, and
                // latitude from asin puts nz 1 on row 0 and nz -1 on the last row.
                px = (std::atan2(ny, -nx) + pi) / (2 * pi) * sw;
                py = (1.0f - (std::asin(nz) + pi / 2) / pi) * sh;
            }
            Texel_Sample sample{int32_t(tile->source_width),
                                int32_t(tile->source_height),
                                {px, py},
                                y * tile->target_width + x,
                                tile->channels,
                                tile->wrap_x,
                                tile->wrap_y};
            tile->sample(tile->target, tile->source, sample);
        }
    }
    countdown_done(tile->countdown);
}

// F32 reads floats and writes half, which matches the half_form that transform_layer picks for F32
// layers.
Sample_Proc sampler_for(Component_Type c) {
    switch (c) {
        case Component_Type::UNORM8:
        case Component_Type::U8: return sample_bilinear<U8_Kind>;
        case Component_Type::UNORM16:
        case Component_Type::U16: return sample_bilinear<U16_Kind>;
        case Component_Type::F16: return sample_bilinear<Half_Kind>;
        case Component_Type::F32: return sample_bilinear<Single_To_Half_Kind>;
        case Component_Type::U32: return sample_bilinear<U32_Kind>;
    }
    return nullptr;
}

// Halves a side but never goes below the threshold: 3000 gives 2048, and 8192 gives 4096.
uint32_t target_side(uint32_t side) { return side / 2 <= TRANSFORM_THRESHOLD ? TRANSFORM_THRESHOLD : side / 2; }

bool transform_layer(Image_Layer* layer, taskpool::Context* taskpool_ctx) {
    const Image_Format_Info& from = format_info(layer->format);
    Image_Format target_format = from.component == Component_Type::F32 ? from.half_form : layer->format;
    uint32_t tw = target_side(layer->width), th = target_side(layer->height);
    uint64_t size = 0;
    if (!image_buffer_size(target_format, tw, th, &size)) return false;
    std::span<uint8_t> target = pixels_allocate(size);
    if (target.empty()) return false;

    Countdown countdown;
    countdown.event.ctx = taskpool_ctx;
    std::vector<Transform_Tile> tiles;
    for (uint32_t y = 0; y < th; y += TILE_SIZE) {
        for (uint32_t x = 0; x < tw; x += TILE_SIZE) {
            // Edge tiles stop at tw and th. Reads wrap horizontally, across longitude, and clamp
            // vertically at the poles.
            tiles.push_back({x, y, std::min(x + TILE_SIZE, tw), std::min(y + TILE_SIZE, th), layer->pixels, target,
                             layer->width, layer->height, tw, th, sampler_for(from.component),
                             int32_t(from.channels), 3, WRAP_REPEAT, WRAP_CLAMP, &countdown});
        }
    }
    // The count is set, and the vector is fully built, before any job is queued, so no job sees a
    // moved tile or an unset count.
    countdown.count = int64_t(tiles.size());
    for (Transform_Tile& tile : tiles) {
        // Without a task pool every tile runs inline, and the wait below finds the count already
        // at zero.
        if (taskpool_ctx != nullptr) {
            taskpool::queue(taskpool_ctx, transform_tile_job, &tile);
        } else {
            transform_tile_job(&tile, 0);
        }
    }
    {
        taskpool::Lock_Guard guard(countdown.event.mutex);
        while (countdown.count > 0) taskpool::event_wait(&countdown.event);
    }
    // The name is copied before the layer is re-initialised to take over the target buffer.
    std::string name = layer->name;
    if (!image_layer_init(layer, name, target_format, tw, th, target, Pixel_Mode::TAKE)) return false;
    image_layer_add_metadata(layer, "TRANSFER", "HDRI_F32_TO_F16");
    image_layer_add_metadata(layer, "PROJECTION", "OCTAHEDRAL");
    return true;
}

}  // namespace

bool image_layer_transform(Image* image, taskpool::Context* taskpool_ctx) {
    for (auto& layer : image->layers) {
        if (layer->width <= TRANSFORM_THRESHOLD && layer->height <= TRANSFORM_THRESHOLD) continue;
        // A layer without pixels has nothing to sample.
        if (layer->width == 0 || layer->height == 0) return false;
        // The first failure stops the walk, and layers transformed before it stay transformed.
        if (!transform_layer(layer.get(), taskpool_ctx)) return false;
    }
    return true;
}

}  // namespace assetry
