/*
 * Checks image_region_convert, which copies a tile of a four-sample-per-pixel read-back stored
 * bottom row first into a top-row-first destination with its own channel count, choosing each
 * output channel by selector, then counts down a pending number that callers wait on through the
 * condition. Images builds a matching source and destination and a job over their whole overlap;
 * run converts one job inline with pending set to 1. The cases cover eight-bit selection and
 * luminance, bit-exact half floats, tile placement, tiles that do not fit, and a pool converting
 * every tile of one capture.
 */
#include "fumorant2/export/image_region_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assetry/half.h"
#include "taskpool/taskpool.h"

namespace fumorant2 {
namespace {

using assetry::float_to_half;

// The shared completion record of one read-back.
struct Completion {
    // The lock and condition are shared by every job of one capture through pointers.
    taskpool::Mutex lock;
    taskpool::Cond condition;
    // Unfinished jobs; it must hold the job count before any job runs, and reaches 0 once all of
    // them are done.
    int64_t pending = 0;
};

// Sample is uint8_t for eight-bit images or uint16_t for half floats; the source always has four
// samples a pixel, and the destination, pre-filled with fill, has n, so any sample left unwritten
// still reads as fill.
template <typename Sample>
struct Images {
    uint32_t sw, sh, dw, dh;
    int64_t channels;
    std::vector<Sample> source, destination;

    Images(uint32_t source_w, uint32_t source_h, uint32_t dest_w, uint32_t dest_h, int64_t n, Sample fill)
        : sw(source_w), sh(source_h), dw(dest_w), dh(dest_h), channels(n),
          source(size_t(sw) * sh * 4), destination(size_t(dw) * dh * size_t(n), fill) {}

    // Source pixel (x, y) with y counted from the top; stored bottom row first.
    Sample* src(uint32_t x, uint32_t y) { return &source[(size_t(sh - 1 - y) * sw + x) * 4]; }
    // Unlike src, no flip here: the destination is addressed top row first.
    Sample* dst(uint32_t x, uint32_t y) { return &destination[(size_t(y) * dw + x) * size_t(channels)]; }

    // The default tile is the overlap of both images at their origins, and half_float follows from
    // the sample width alone.
    Image_Region_Job job(Completion& c, std::array<int32_t, 4> selectors) {
        Image_Region_Job j;
        j.source_pixels = reinterpret_cast<const uint8_t*>(source.data());
        // The sizes are in bytes, so a uint16_t image counts twice its sample count.
        j.source_size = int64_t(source.size() * sizeof(Sample));
        j.destination_pixels = reinterpret_cast<uint8_t*>(destination.data());
        j.destination_size = int64_t(destination.size() * sizeof(Sample));
        j.source_width = sw;
        j.source_height = sh;
        j.destination_width = dw;
        j.destination_height = dh;
        j.tile_width = std::min(sw, dw);
        j.tile_height = std::min(sh, dh);
        std::memcpy(j.selectors, selectors.data(), sizeof j.selectors);
        j.luminance = false;
        // The job asks for luminance when any selector is IMAGE_REGION_LUMINANCE.
        for (int32_t s : selectors) j.luminance |= s == IMAGE_REGION_LUMINANCE;
        j.destination_channel_count = channels;
        j.half_float = sizeof(Sample) == 2;
        j.lock = &c.lock;
        j.condition = &c.condition;
        j.pending = &c.pending;
        return j;
    }
};

// Passing 0 as the second argument converts on the calling thread; the pending check shows a job
// counts itself done even when it is rejected.
void run(Image_Region_Job& j, Completion& c) {
    c.pending = 1;
    image_region_convert(&j, 0);
    EXPECT_EQ(c.pending, 0);
}

// A selector of -1 leaves its channel unwritten, and 3 yields luminance rather than alpha; in the
// fifth case 0.2126 * 10 + 0.7152 * 20 + 0.0722 * 30 = 18.6 rounds to 19.
TEST(ImageRegionConversion, SelectorsPickChannelsOrLuminanceOfEightBitSamples) {
    struct Case {
        std::array<uint8_t, 4> pixel;
        std::array<int32_t, 4> selectors;
        int64_t channels;
        std::array<uint8_t, 4> expected;  // 0x77 where nothing may be written
    } cases[] = {
        {{255, 0, 0, 9}, {0, 1, 2, 3}, 4, {255, 0, 0, 126}},
        {{255, 255, 255, 9}, {0, 1, 2, 3}, 4, {255, 255, 255, 255}},
        {{0, 0, 0, 200}, {3, -1, -1, -1}, 1, {0, 0x77, 0x77, 0x77}},  // alpha is never read
        {{10, 20, 30, 40}, {2, 1, 0, -1}, 4, {30, 20, 10, 0x77}},
        {{10, 20, 30, 40}, {0, 3, -1, -1}, 2, {10, 19, 0x77, 0x77}},
        {{10, 20, 30, 40}, {-1, 2, 1, -1}, 3, {0x77, 30, 20, 0x77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.selectors));
        Images<uint8_t> im(1, 1, 1, 1, c.channels, 0x77);
        std::memcpy(im.src(0, 0), c.pixel.data(), 4);
        Completion done;
        Image_Region_Job j = im.job(done, c.selectors);
        run(j, done);
        EXPECT_FALSE(j.rejected);
        // Pre-filled so only the first c.channels samples come from the conversion.
        std::array<uint8_t, 4> got = {0x77, 0x77, 0x77, 0x77};
        std::memcpy(got.data(), im.dst(0, 0), size_t(c.channels));
        EXPECT_EQ(got, c.expected);
    }
}

// Half-float samples are copied by their bits, and luminance is computed from source channels 0 to
// 2.
TEST(ImageRegionConversion, HalfFloatsAreCopiedBitForBit) {
    Images<uint16_t> im(2, 1, 2, 1, 4, 0x7777);
    // Infinity, NaN with a payload, a subnormal and negative zero survive unchanged.
    const uint16_t a[4] = {0x7C00, 0x7E01, 0x0001, 0x8000};
    const uint16_t b[4] = {float_to_half(1.0f), float_to_half(0.5f), float_to_half(0.25f), float_to_half(3.0f)};
    std::memcpy(im.src(0, 0), a, 8);
    std::memcpy(im.src(1, 0), b, 8);
    Completion done;
    Image_Region_Job j = im.job(done, {2, 1, 0, 3});
    run(j, done);
    // Only three channels are compared for the first pixel, whose luminance would mix infinity and
    // NaN.
    EXPECT_EQ(std::vector<uint16_t>(im.dst(0, 0), im.dst(0, 0) + 3), (std::vector<uint16_t>{0x0001, 0x7E01, 0x7C00}));
    // The second pixel's luminance is 0.2126 * 1 + 0.7152 * 0.5 + 0.0722 * 0.25 = 0.58825, rounded
    // to a half.
    EXPECT_EQ(std::vector<uint16_t>(im.dst(1, 0), im.dst(1, 0) + 4),
              (std::vector<uint16_t>{b[2], b[1], b[0], float_to_half(0.2126f + 0.7152f * 0.5f + 0.0722f * 0.25f)}));
}

// Inside the 6 x 2 rectangle at (1, 1), each pixel must hold red 64 + x - 1 and green y; every
// other destination pixel keeps 0xEE.
TEST(ImageRegionConversion, TilesLandAtTheirPlaceTopRowFirst) {
    // A 70 x 3 capture whose pixels hold their own (x, y from the top); the last column
    // tile is 6 wide and goes to (1, 1) of a larger destination.
    Images<uint8_t> im(70, 3, 8, 5, 2, 0xEE);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 70; ++x) {
            uint8_t* p = im.src(x, y);
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
        }
    Completion done;
    Image_Region_Job j = im.job(done, {0, 1, -1, -1});
    j.source_x = 64;
    j.source_y = 1;
    j.tile_width = 6;
    j.tile_height = 2;
    j.destination_x = 1;
    j.destination_y = 1;
    run(j, done);
    for (uint32_t y = 0; y < 5; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            bool inside = x >= 1 && x < 7 && y >= 1 && y < 3;
            std::vector<uint8_t> got(im.dst(x, y), im.dst(x, y) + 2);
            std::vector<uint8_t> expected = inside ? std::vector<uint8_t>{uint8_t(64 + x - 1), uint8_t(y)}
                                                   : std::vector<uint8_t>{0xEE, 0xEE};
            EXPECT_EQ(got, expected) << x << "," << y;
        }
}

// In each case the job is marked rejected and the destination stays all 0x7777, yet run still sees
// pending fall to 0.
TEST(ImageRegionConversion, ATileThatDoesNotFitCopiesNothingButStillCompletes) {
    struct Case {
        const char* what;
        void (*spoil)(Image_Region_Job&);
    } cases[] = {
        {"short source", [](Image_Region_Job& j) { j.source_size -= 1; }},
        {"short destination", [](Image_Region_Job& j) { j.destination_size -= 1; }},
        {"tile beyond the source", [](Image_Region_Job& j) { j.source_x = 1; }},
        {"tile below the destination", [](Image_Region_Job& j) { j.destination_y = 1; }},
        {"selector beyond the channels", [](Image_Region_Job& j) { j.selectors[3] = 0; }},
        {"no channels", [](Image_Region_Job& j) { j.destination_channel_count = 0; }},
        {"sizes larger than the buffers", [](Image_Region_Job& j) {
             // Both heights are raised together, so only the byte sizes, not a height mismatch,
             // make the tile too large.
             j.source_height = 8;
             j.destination_height = 8;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The three-channel destination makes selector index 3 out of range in the fifth case; the
        // source is filled with a value other than the fill so any write would show.
        Images<uint16_t> im(4, 4, 4, 4, 3, 0x7777);
        for (uint16_t& s : im.source) s = 0x3C00;
        Completion done;
        Image_Region_Job j = im.job(done, {0, 1, 2, -1});
        c.spoil(j);
        run(j, done);
        EXPECT_TRUE(j.rejected);
        for (uint16_t s : im.destination) ASSERT_EQ(s, 0x7777);
    }
}

TEST(ImageRegionConversion, WorkersConvertEveryTileOfACapture) {
    // 130 x 64 in 64 x 64 tiles: three jobs, the last 2 wide.
    Images<uint8_t> im(130, 64, 130, 64, 3, 0);
    // Each byte differs from its neighbours, so a misplaced or swapped sample fails the
    // comparison.
    for (size_t i = 0; i < im.source.size(); ++i) im.source[i] = uint8_t(i * 31 + 7);
    taskpool::Context pool;
    taskpool::init(&pool);
    ASSERT_TRUE(taskpool::resize(&pool, 3));
    Completion done;
    std::vector<Image_Region_Job> jobs;
    for (uint32_t x = 0; x < 130; x += 64) {
        Image_Region_Job j = im.job(done, {0, 1, 2, -1});
        j.source_x = j.destination_x = x;
        // Columns start at 0, 64 and 128, giving tile widths 64, 64 and 2.
        j.tile_width = std::min(64u, 130 - x);
        jobs.push_back(j);
    }
    // Set before any job is queued, so a fast worker cannot count down from zero.
    done.pending = int64_t(jobs.size());
    for (Image_Region_Job& j : jobs) taskpool::queue(&pool, image_region_convert, &j);
    // The loop re-checks pending after every wake-up, and the pool is finished only after all jobs
    // report done.
    done.lock.lock();
    while (done.pending > 0) done.condition.wait(done.lock);
    done.lock.unlock();
    taskpool::fini(&pool);

    // Destination (x, y) must equal source (x, y) with both counted from the top, so every tile is
    // placed and flipped.
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 130; ++x)
            ASSERT_EQ(std::vector<uint8_t>(im.dst(x, y), im.dst(x, y) + 3),
                      std::vector<uint8_t>(im.src(x, y), im.src(x, y) + 3))
                << x << "," << y;
}

}  // namespace
}  // namespace fumorant2
