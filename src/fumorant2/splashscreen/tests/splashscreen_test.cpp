/*
 * Tests the splash screen against a recording SDL table. Each entry of splashscreen::Sdl_Api is a
 * lambda that logs its name in the global Fake_Sdl through note, and the drawing calls also keep
 * their arguments: fills with the colour last set, copies with their target, and uploads with a
 * copy of the bytes. The Splash fixture points the global `fake` at its own record, then starts
 * taskpool, an in-memory vfsys, assetry and a "null" tessel session, each before the context that
 * takes it. TearDown runs splashscreen::fini before taking these down in reverse. Free tests check
 * the pure helpers round_top_corners and pace_frame with worked cases, while fixture tests either
 * drive splash_pass on the test thread or run init and fini with a live splash thread whose clock
 * the test advances by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "assetry/assetry.h"
#include "fumorant2/splashscreen/splashscreen.h"
#include "taskpool/taskpool.h"
#include "tessel/session/session.h"
#include "vfsys/startup.h"

namespace {

using namespace std::chrono_literals;
using splashscreen::Context;

// ---- A fake SDL that records what the splash screen asks of it --------------------------

struct Fill {
    // The draw colour in force when RenderFillRect ran, since SDL sets the colour by a separate
    // SetRenderDrawColor call.
    SDL_Color color;
    SDL_Rect rect;
};
struct Copy {
    SDL_Texture* texture;
    // Empty when RenderCopy was given a null target, which SDL takes as the whole render target.
    std::optional<SDL_Rect> target;
};
struct Upload {
    SDL_Texture* texture;
    int pitch;
    // A copy of pitch times the texture's height bytes, made during the call, so later checks do
    // not rely on the caller's buffer.
    std::vector<uint8_t> pixels;
};
// Format and size of each texture made through CreateTexture, in creation order; UpdateTexture and
// QueryTexture find entries by handle.
struct Created_Texture {
    Uint32 format;
    int w, h;
};

struct Fake_Sdl {
    // Guards every field below, because the splash thread writes while the test reads.
    std::mutex mutex;
    // Counts noted calls. GetTicks and Delay note nothing, so polling the clock never moves this
    // count and tests can compare it before and after fini.
    int calls = 0;
    std::vector<std::string> names;  // of every call but the ticks and delays
    SDL_Color color{};
    std::vector<Fill> fills;
    std::vector<Copy> copies;
    std::vector<Upload> uploads;
    std::vector<Created_Texture> textures;
    int presents = 0;
    int clears = 0;
    std::string window_title;
    int window_w = 0, window_h = 0;
    Uint32 window_flags = 0;
    // The only clock GetTicks reports, and only the test advances it.
    Uint32 ticks = 0;
};
// The lambdas in fake_api capture nothing, so this global is their only way to the record; SetUp
// sets it and TearDown clears it.
Fake_Sdl* fake = nullptr;

// Takes the lock itself, so the recording lambdas call note first and lock after; locking first
// would deadlock on the non-recursive std::mutex.
void note(const char* name) {
    std::lock_guard lock(fake->mutex);
    ++fake->calls;
    fake->names.emplace_back(name);
}

// Turns a number into a distinct non-null handle; fake_api only compares or subtracts these values
// and never dereferences them.
template <typename T>
T* handle(uintptr_t value) {
    return reinterpret_cast<T*>(value);
}
// Returned as the window surface without being filled in; the fake CreateSoftwareRenderer ignores
// its argument.
alignas(SDL_Surface) unsigned char surface_storage[sizeof(SDL_Surface)];

const splashscreen::Sdl_Api fake_api = {
    .Init = [](Uint32) { note("Init"); return 0; },
    .CreateWindow =
        [](const char* title, int, int, int w, int h, Uint32 flags) {
            note("CreateWindow");
            fake->window_title = title;
            fake->window_w = w, fake->window_h = h, fake->window_flags = flags;
            // The same 0x1000 that the draw test puts into splash.window by hand.
            return handle<SDL_Window>(0x1000);
        },
    .GetNativeWindow = [](SDL_Window*, uint64_t* h) { note("GetNativeWindow"); *h = 42; return true; },
    .GetWindowSurface = [](SDL_Window*) { note("GetWindowSurface"); return reinterpret_cast<SDL_Surface*>(surface_storage); },
    .CreateSoftwareRenderer = [](SDL_Surface*) { note("CreateSoftwareRenderer"); return handle<SDL_Renderer>(0x2000); },
    .SetRenderDrawBlendMode = [](SDL_Renderer*, SDL_BlendMode) { note("SetRenderDrawBlendMode"); return 0; },
    .GetWindowPosition = [](SDL_Window*, int* x, int* y) { note("GetWindowPosition"); *x = 640, *y = 320; },
    .GetWindowSize = [](SDL_Window*, int* w, int* h) { note("GetWindowSize"); *w = fake->window_w, *h = fake->window_h; },
    .CreateTexture =
        [](SDL_Renderer*, Uint32 format, int, int w, int h) {
            note("CreateTexture");
            std::lock_guard lock(fake->mutex);
            fake->textures.push_back({format, w, h});
            // The first texture gets 0x3001, the second 0x3002; the lookups subtract 0x3001 to get
            // back index 0, 1, and so on.
            return handle<SDL_Texture>(0x3000 + fake->textures.size());
        },
    .SetTextureBlendMode = [](SDL_Texture*, SDL_BlendMode) { note("SetTextureBlendMode"); return 0; },
    .DestroyTexture = [](SDL_Texture*) { note("DestroyTexture"); },
    .DestroyRenderer = [](SDL_Renderer*) { note("DestroyRenderer"); },
    .DestroyWindow = [](SDL_Window*) { note("DestroyWindow"); },
    .GetTicks = [] { std::lock_guard lock(fake->mutex); return fake->ticks; },
    .Delay = [](Uint32 ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); },
    .UpdateTexture =
        [](SDL_Texture* texture, const SDL_Rect*, const void* pixels, int pitch) {
            note("UpdateTexture");
            std::lock_guard lock(fake->mutex);
            // at() throws std::out_of_range for a handle this record did not create.
            Created_Texture& t = fake->textures.at(reinterpret_cast<uintptr_t>(texture) - 0x3001);
            auto* bytes = static_cast<const uint8_t*>(pixels);
            // Records pitch * h bytes whatever the update rectangle is; for a foreground frame
            // that is 640 * 4 * 304 = 778240 bytes.
            fake->uploads.push_back({texture, pitch, {bytes, bytes + size_t(pitch) * t.h}});
            return 0;
        },
    .RenderGetViewport = [](SDL_Renderer*, SDL_Rect* r) { note("RenderGetViewport"); *r = {0, 0, 640, 441}; },
    .SetRenderDrawColor =
        [](SDL_Renderer*, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
            note("SetRenderDrawColor");
            std::lock_guard lock(fake->mutex);
            fake->color = {r, g, b, a};
            return 0;
        },
    .RenderClear = [](SDL_Renderer*) { note("RenderClear"); std::lock_guard lock(fake->mutex); ++fake->clears; return 0; },
    .RenderCopy =
        [](SDL_Renderer*, SDL_Texture* texture, const SDL_Rect*, const SDL_Rect* target) {
            note("RenderCopy");
            std::lock_guard lock(fake->mutex);
            fake->copies.push_back({texture, target != nullptr ? std::optional(*target) : std::nullopt});
            return 0;
        },
    .QueryTexture =
        [](SDL_Texture* texture, Uint32*, int*, int* w, int* h) {
            note("QueryTexture");
            std::lock_guard lock(fake->mutex);
            const Created_Texture& t = fake->textures.at(reinterpret_cast<uintptr_t>(texture) - 0x3001);
            *w = t.w, *h = t.h;
            return 0;
        },
    .RenderFillRect =
        [](SDL_Renderer*, const SDL_Rect* rect) {
            note("RenderFillRect");
            std::lock_guard lock(fake->mutex);
            // Pairs the rectangle with the colour from the latest SetRenderDrawColor.
            fake->fills.push_back({fake->color, *rect});
            return 0;
        },
    .ShowWindow = [](SDL_Window*) { note("ShowWindow"); },
    .RenderPresent = [](SDL_Renderer*) { note("RenderPresent"); std::lock_guard lock(fake->mutex); ++fake->presents; },
    .UpdateWindowSurface = [](SDL_Window*) { note("UpdateWindowSurface"); return 0; },
};

// A zip archive with no entries: its end-of-directory record alone.
const uint8_t empty_zip[22] = {0x50, 0x4b, 0x05, 0x06};

class Splash : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before anything can reach the recording lambdas.
        fake = &sdl;
        taskpool::init(&pool);
        vfsys::Init_Options options;
        options.flags = {vfsys::Init_Flag::MEM};
        options.taskpool_ctx = &pool;
        ASSERT_TRUE(vfsys::init(&files, options));
        ASSERT_TRUE(assetry::init(&assets, &pool, &files));
        session.vfsys_ctx = &files;
        session.assetry_ctx = &assets;
        // The run test relies on the "null" backend capturing no desktop image.
        tessel_session::init(&session, "null", {});
    }
    void TearDown() override {
        // Stops the splash before the contexts it was given are torn down. A test that already
        // stopped it is stopped again here, which the tests show makes no further SDL call.
        splashscreen::fini(&splash);
        tessel_session::fini(&session);
        assetry::fini(&assets);
        vfsys::fini(&files);
        taskpool::fini(&pool);
        fake = nullptr;
    }
    // The span only views args, so the vector it comes from must outlive the init call.
    splashscreen::Init_Options options(std::span<const std::string> args = {}) {
        return {.args = args, .vfsys_ctx = &files, .assetry_ctx = &assets, .session = &session,
                .progress = &progress, .sdl = &fake_api};
    }
    // Locks because the splash thread may still be noting calls.
    int count(std::string_view name) {
        std::lock_guard lock(sdl.mutex);
        return int(std::ranges::count(sdl.names, name));
    }
    Fake_Sdl sdl;
    taskpool::Context pool;
    vfsys::Context files;
    assetry::Context assets;
    tessel_session::Context session;
    fumorant_simulator::Splash_Progress progress;
    Context splash;
};

// Starts from a 640 x 304 image that is fully opaque. After rounding, (0,0) and (639,0) are clear
// while (15,15), (0,16), (320,0) and (639,303) stay opaque, so only the 16 x 16 squares at the top
// corners change.
TEST(SplashCorners, TopCornersRoundedAndMirrored) {
    std::vector<uint8_t> rgba(640 * 304 * 4, 255);
    splashscreen::round_top_corners(rgba, 640, 304);
    auto alpha = [&](int x, int y) { return int(rgba[(size_t(y) * 640 + x) * 4 + 3]); };
    struct Case {
        int x, y, alpha;
    };
    for (const Case& c : {Case{0, 0, 0}, {15, 15, 255}, {639, 0, 0}, {624, 15, 255}, {320, 0, 255}, {0, 16, 255},
                          {639, 303, 255}}) {
        EXPECT_EQ(alpha(c.x, c.y), c.alpha) << c.x << ", " << c.y;
    }
    // The edge is smooth and the two corners are mirror images.
    EXPECT_GT(alpha(4, 4), 0);
    // A value strictly between 0 and 255 shows the edge is antialiased, not a hard cut.
    EXPECT_LT(alpha(4, 4), 255);
    // Column x on the left must match column 639 - x on the right across the whole corner square.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(alpha(x, y), alpha(639 - x, y)) << x << ", " << y;
    // Red at (0,0) is still 255 although its alpha became 0.
    EXPECT_EQ(rgba[0], 255) << "only the alpha changes";
}

// The period is 1000 / 30 = 33.333 ms. From reference 1000 at now 1010 the next tick is 1033.33,
// so the delay is 23 ms (rounded down) and the reference moves on one period. At 1073, past
// 1033.33, the delay is 0 and the reference becomes 1073 - 15 = 1058, so a late frame catches up
// by at most 15 ms. A zero reference goes the same way: 5000 - 15 = 4985.
TEST(SplashPacing, ThirtyFramesASecondAndLateFramesMadeUpBy15Ms) {
    struct Case {
        double reference;
        Uint32 now;
        Uint32 delay;
        double next;
    };
    const Case cases[] = {
        {1000, 1010, 23, 1033.333333333333},  // on time: waits for the tick
        {1000, 1073, 0, 1058},                // 40 ms late: only 15 ms made up
        {1058, 1073, 18, 1091.333333333333},  // so the next frame comes 15 ms early
        {0, 5000, 0, 4985},                   // the first pass
    };
    for (const Case& c : cases) {
        const splashscreen::Pacing p = splashscreen::pace_frame(c.reference, c.now);
        EXPECT_EQ(p.delay_ms, c.delay) << c.now;
        // A tolerance is used because the reference keeps fractional milliseconds.
        EXPECT_NEAR(p.next_reference_ms, c.next, 1e-9) << c.now;
    }
}

// Fills the Context by hand instead of calling init, so splash_pass runs on the test thread.
// Creation order makes desktop 0x3001 (640 x 441), background 0x3002 (640 x 440) and foreground
// 0x3003 (640 x 304).
TEST_F(Splash, APassDrawsInOrderAndPresentsOnlyWhenAsked) {
    splash.sdl = &fake_api;
    splash.assetry_ctx = &assets;
    splash.window = handle<SDL_Window>(0x1000);
    splash.renderer = handle<SDL_Renderer>(0x2000);
    splash.desktop = fake_api.CreateTexture(nullptr, SDL_PIXELFORMAT_ARGB8888, 0, 640, 441);
    splash.background = fake_api.CreateTexture(nullptr, SDL_PIXELFORMAT_ABGR8888, 0, 640, 440);
    splash.foreground = fake_api.CreateTexture(nullptr, SDL_PIXELFORMAT_ABGR8888, 0, 640, 304);
    splash.progress = &progress;
    struct Case {
        int64_t frames;
        double progress;
        bool present;
        int bar_width;
    };
    // The bar width is progress times 640: 0.5 gives 320, 1.0 gives 640 and 0.25 gives 160.
    for (const Case& c : {Case{30, 0.5, true, 320}, {30, 1.0, false, 640}, {0, 0.25, true, 160}}) {
        splash.frames = c.frames;
        progress.progress = c.progress;
        progress.present = c.present;
        splashscreen::Thread_State state;
        // Cleared without the lock because no splash thread runs in this test.
        sdl.copies.clear(), sdl.fills.clear(), sdl.presents = 0;
        for (int pass = 0; pass < 2; ++pass) ASSERT_TRUE(splashscreen::splash_pass(&splash, &state));
        // Each pass copies the desktop to the whole target, then the animation frame at (0, 0,
        // 640, 304) when there are frames, then the background to the whole target; two passes
        // double the list.
        std::vector<Copy> expected = {{splash.desktop, std::nullopt}};
        if (c.frames != 0) expected.push_back({splash.foreground, SDL_Rect{0, 0, 640, 304}});
        expected.push_back({splash.background, std::nullopt});
        ASSERT_EQ(sdl.copies.size(), expected.size() * 2) << c.frames;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(sdl.copies[i].texture, expected[i].texture) << i;
            EXPECT_EQ(sdl.copies[i].target.has_value(), expected[i].target.has_value()) << i;
            if (expected[i].target) {
                EXPECT_EQ(sdl.copies[i].target->w, 640);
            }
        }
        // Track then bar in each of the two passes.
        ASSERT_EQ(sdl.fills.size(), 4u);
        const Fill& track = sdl.fills[0];
        const Fill& bar = sdl.fills[1];
        // The track is a 5-pixel strip right under the 304-pixel animation, across the full width.
        EXPECT_EQ(std::tuple(track.rect.x, track.rect.y, track.rect.w, track.rect.h), std::tuple(0, 304, 640, 5));
        EXPECT_EQ(std::tuple(track.color.r, track.color.g, track.color.b), std::tuple(26, 27, 28));
        EXPECT_EQ(std::tuple(bar.rect.x, bar.rect.y, bar.rect.w, bar.rect.h), std::tuple(0, 304, c.bar_width, 5));
        EXPECT_EQ(std::tuple(bar.color.r, bar.color.g, bar.color.b), std::tuple(0, 125, 215));
        // RenderPresent is called only while progress.present is set: once per pass.
        EXPECT_EQ(sdl.presents, c.present ? 2 : 0);
        // Without frames the same (only) frame is asked for again and again.
        EXPECT_EQ(state.frame_index, c.frames == 0 ? 0 : 2) << c.frames;
        splash.quit = true;
        // With quit set, splash_pass returns false and drops the read it still held.
        EXPECT_FALSE(splashscreen::splash_pass(&splash, &state));
        EXPECT_EQ(state.pending, nullptr) << "the last read is released";
        splash.quit = false;
    }
}

// --nosplash is honoured wherever it stands, even after a file name or another flag.
TEST_F(Splash, NoSplashInAnyPositionMakesNoSdlCall) {
    const std::vector<std::vector<std::string>> arguments = {
        {"fumorant", "--nosplash"}, {"fumorant", "--nosplash", "a.fumo"}, {"fumorant", "a.fumo", "-x", "--nosplash"}};
    for (const std::vector<std::string>& args : arguments) {
        splashscreen::init(&splash, options(args));
        // init returns before any SDL call, so no window, thread or mount exists.
        EXPECT_EQ(sdl.calls, 0);
        EXPECT_EQ(splash.thread, nullptr);
        EXPECT_EQ(splash.mount, nullptr);
        splashscreen::fini(&splash);
        EXPECT_EQ(sdl.calls, 0);
    }
}

// With an entry-less archive, init creates a window and renderer, finds no frames, and destroys
// both without showing the window or starting a thread.
TEST_F(Splash, AnArchiveWithoutEntriesStartsNoThread) {
    splashscreen::Init_Options o = options();
    o.assets.frames_zip = empty_zip;
    splashscreen::init(&splash, o);
    EXPECT_EQ(count("CreateWindow"), 1);
    EXPECT_EQ(count("CreateSoftwareRenderer"), 1);
    EXPECT_EQ(count("DestroyWindow"), 1);
    EXPECT_EQ(count("DestroyRenderer"), 1);
    EXPECT_EQ(count("ShowWindow"), 0);
    EXPECT_EQ(splash.thread, nullptr);
    EXPECT_EQ(splash.window, nullptr);
    EXPECT_EQ(splash.mount, nullptr);
    // A snapshot so the second stop can be shown to make no call.
    const int calls = sdl.calls;
    splashscreen::fini(&splash);
    EXPECT_EQ(sdl.calls, calls) << "a second stop does nothing";
}

// No frames_zip is given, so init uses its own frames and overlay.
TEST_F(Splash, RunsTheBuiltInAnimationUntilStopped) {
    progress.present = true;
    progress.progress = 0.5;
    splashscreen::init(&splash, options());
    ASSERT_NE(splash.thread, nullptr);
    EXPECT_EQ(sdl.window_title, "Fumorant");
    EXPECT_EQ(std::pair(sdl.window_w, sdl.window_h), std::pair(640, 441));
    // Created hidden and borderless; nothing here checks the later ShowWindow.
    EXPECT_EQ(sdl.window_flags, Uint32(SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS));
    EXPECT_EQ(splash.frames, 30);
    {
        std::lock_guard lock(sdl.mutex);
        // The null session captures nothing: the desktop is a solid colour, never garbage.
        ASSERT_FALSE(sdl.uploads.empty());
        const Upload& desktop = sdl.uploads.front();
        EXPECT_EQ(desktop.texture, splash.desktop);
        EXPECT_EQ(desktop.pitch, 640 * 4);
        for (size_t i = 0; i < desktop.pixels.size(); i += 4)
            ASSERT_EQ(std::vector<uint8_t>(desktop.pixels.begin() + i, desktop.pixels.begin() + i + 4),
                      (std::vector<uint8_t>{36, 33, 32, 255}))
                << i;
    }
    // Of the two links in the memory mount only the archive's stays: the overlay's goes
    // once it has been read.
    auto links = [&] { return vfsys::list(&files, "mem:///tmp").value_or(std::vector<vfsys::Ent>{}).size(); };
    EXPECT_EQ(links(), 1u);

    // Frames come from the archive, with their top corners rounded.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    auto frame_uploads = [&] {
        std::lock_guard lock(sdl.mutex);
        return std::ranges::count_if(sdl.uploads, [&](const Upload& u) { return u.texture == splash.foreground; });
    };
    // Every 5 ms of wall time the clock moves 33 ms, about one frame at 30 a second, until three
    // frames have reached the foreground texture.
    while (frame_uploads() < 3 && std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lock(sdl.mutex);
            sdl.ticks += 33;
        }
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_GE(frame_uploads(), 3);
    {
        std::lock_guard lock(sdl.mutex);
        const Upload& frame =
            *std::ranges::find_if(sdl.uploads, [&](const Upload& u) { return u.texture == splash.foreground; });
        EXPECT_EQ(frame.pitch, 640 * 4);
        // Pixel (0,0) is clear and (15,15) opaque, the corner shape round_top_corners gives.
        EXPECT_EQ(frame.pixels[3], 0);
        EXPECT_EQ(frame.pixels[(15 * 640 + 15) * 4 + 3], 255);
    }

    // The stop ends the thread within one pass and releases everything once.
    int clears_at_quit;
    {
        std::lock_guard lock(sdl.mutex);
        // Read under the lock, since the thread may still be clearing.
        clears_at_quit = sdl.clears;
    }
    const auto stop_start = std::chrono::steady_clock::now();
    splashscreen::fini(&splash);
    // fini must end the thread quickly, not wait out the animation.
    EXPECT_LT(std::chrono::steady_clock::now() - stop_start, 2s);
    // At most one more pass may clear the renderer after quit is requested.
    EXPECT_LE(sdl.clears, clears_at_quit + 1);
    // Desktop, background and foreground: each destroyed once.
    EXPECT_EQ(count("DestroyTexture"), 3);
    EXPECT_EQ(count("DestroyWindow"), 1);
    EXPECT_EQ(splash.thread, nullptr);
    EXPECT_EQ(links(), 0u);
    const int calls = sdl.calls;
    splashscreen::fini(&splash);
    EXPECT_EQ(sdl.calls, calls);
}

}  // namespace
