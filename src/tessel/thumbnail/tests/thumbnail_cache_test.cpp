/*
 * Tests the thumbnail cache against a real task pool, an in-memory file system and an asset
 * loader. Texture creation is counted, and a project preview read can be held. Each test loads
 * through the load functions, calls settle to let background reads finish, and then calls
 * update_common, which turns finished reads into textures and trims the cache. The order matters:
 * an update run before settle may find reads still pending.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "assetry/assetry.h"
#include "taskpool/taskpool.h"
#include "tessel/harness/harness.h"
#include "tessel/renderer/backend.h"
#include "tessel/thumbnail/thumbnail.h"
#include "vfsys/startup.h"

namespace tessel_thumbnail {
namespace {

// The null back end, counting the textures alive and made.
std::atomic<int> live_textures{0}, made_textures{0};
// Its address is the texture pointer handed out; it is never read through.
char texture_placeholder;
// The null back end is copied, with only texture creation and destruction replaced. live_textures
// goes up and down, and made_textures only counts up.
const tessel_renderer::Backend counting_backend = [] {
    tessel_renderer::Backend b = tessel_renderer::null_backend;
    b.texture_create = [](void*, const tessel_renderer::Image&, tessel_renderer::Texture_Filter,
                          tessel_renderer::Texture_Wrap, std::string_view,
                          const std::source_location&) -> tessel_renderer::Texture_Result {
        ++live_textures;
        ++made_textures;
        return {reinterpret_cast<tessel_renderer::Texture*>(&texture_placeholder), true};
    };
    b.texture_destroy = [](void*, tessel_renderer::Texture*) { --live_textures; };
    return b;
}();

// Fixture paths live in the test data directory.
std::string fixture(std::string_view name) { return std::string(FUMO_TEST_DATA_DIR) + "/" + std::string(name); }

// A stand-in for the program's project-preview read: the bytes of a PNG fixture as the
// preview, 8 frames in 4 x 2 at 10 fps, chosen by the user; "gate" holds the read until
// the test opens it.
std::atomic<bool> gate_open{true};
std::atomic<bool> read_started{false};
// The read runs on a worker. read_started tells the test it has begun, before the gate is checked.
void fake_preview_read(vfsys::Context*, const std::string& path, Preview* out) {
    read_started = true;
    while (!gate_open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A path containing "missing" leaves the preview untouched: zero frames and no bytes.
    if (path.find("missing") != std::string::npos) return;
    FILE* f = std::fopen(fixture("red.png").c_str(), "rb");
    if (f == nullptr) return;
    uint8_t buffer[4096];
    const size_t n = std::fread(buffer, 1, sizeof buffer, f);
    std::fclose(f);
    *out = {8, 10.0, 4, 2, 1, std::vector<uint8_t>(buffer, buffer + n)};
}

class Thumbnail_Cache_Test : public ::testing::Test {
protected:
    // Each test starts with counters at zero and the gate open, since both are globals shared by
    // all tests.
    void SetUp() override {
        taskpool::init(&pool);
        ASSERT_TRUE(vfsys::init(&fs, {"", {vfsys::Init_Flag::MEM}, &pool}));
        ASSERT_TRUE(assetry::init(&assets, &pool, &fs));
        ui = h.ctx();
        ui->taskpool_ctx = &pool;
        ui->vfsys_ctx = &fs;
        ui->assetry_ctx = &assets;
        // The harness context draws through the counting back end for this test only.
        ui->renderer.backend = &counting_backend;
        live_textures = 0;
        made_textures = 0;
        gate_open = true;
        ctx.vfsys = &fs;
        ctx.ui = ui;
        ctx.read_preview = fake_preview_read;
    }
    void TearDown() override {
        // The thumbnail context is finished first, while the pool, file system and assets it uses
        // still exist; the rest is torn down in reverse order of init.
        fini(&ctx);
        assetry::fini(&assets);
        vfsys::fini(&fs);
        taskpool::fini(&pool);
        // The null back end is restored so the harness context no longer points at the counting
        // one.
        ui->renderer.backend = &tessel_renderer::null_backend;
    }

    // Updates until every read has finished and nothing changes any more.
    void settle() {
        // At most 2000 rounds of 2 ms, so a stuck read ends the wait after about 4 s.
        for (int i = 0; i < 2000; ++i) {
            bool waiting = false;
            // A thumbnail is waiting while its project job is still loading or its asset read is
            // pending.
            for (Thumbnail* t : ctx.updating)
                waiting |= (t->job != nullptr && t->job->loading.load() != 0) ||
                           (t->future != nullptr && assetry::poll(t->future) == assetry::Status::PENDING);
            if (!waiting) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    tessel_harness::Harness h;
    tessel::Context* ui = nullptr;
    taskpool::Context pool;
    vfsys::Context fs;
    assetry::Context assets;
    Context ctx;
};

TEST_F(Thumbnail_Cache_Test, ACachedFileIsNewThenNilUntilLoadedThenItself) {
    Thumbnail* first = load_thumbnail_file(&ctx, fixture("red.png"), true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->flags, CACHED);
    // While a cached file loads, asking again gives nullptr rather than the same thumbnail.
    EXPECT_EQ(load_thumbnail_file(&ctx, fixture("red.png"), true), nullptr);
    settle();
    update_common(&ctx);
    EXPECT_EQ(load_thumbnail_file(&ctx, fixture("red.png"), true), first);
    EXPECT_EQ(first->flags, CACHED | LOADED);
    EXPECT_EQ(first->width, 8);
    EXPECT_EQ(first->height, 4);
    // Exactly one texture was created for the one file.
    EXPECT_EQ(live_textures, 1);
}

TEST_F(Thumbnail_Cache_Test, WhatCannotBeReadFailsAndIsNeverRetried) {
    Thumbnail* empty = load_thumbnail_file(&ctx, "", false);
    Thumbnail* missing = load_thumbnail_file(&ctx, fixture("no_such.png"), false);
    // The project path contains "missing", so its preview comes back empty.
    Thumbnail* no_preview = load_thumbnail_project(&ctx, "/projects/missing.fumo");
    settle();
    update_common(&ctx);
    // A second update must not start another read of what failed.
    update_common(&ctx);
    for (Thumbnail* t : {empty, missing, no_preview}) {
        EXPECT_TRUE(t->flags & FAILED);
        EXPECT_FALSE(t->flags & LOADED);
    }
    EXPECT_EQ(made_textures, 0);
    // Only the two uncached thumbnails are disposed here; the cached project one goes with fini.
    dispose(empty);
    dispose(missing);
}

TEST_F(Thumbnail_Cache_Test, AtMostTwoTexturesAFrame) {
    for (const char* name : {"red.png", "green.png", "blue.png"}) load_thumbnail_file(&ctx, fixture(name), true);
    settle();
    update_common(&ctx);
    // Three reads are done, but textures_per_frame caps this update at two, leaving one in
    // `updating`.
    EXPECT_EQ(made_textures, 2);
    EXPECT_EQ(ctx.updating.size(), 1u);
    update_common(&ctx);
    EXPECT_EQ(made_textures, 3);
    EXPECT_TRUE(ctx.updating.empty());
}

TEST_F(Thumbnail_Cache_Test, TheCacheKeepsTheNewest95) {
    Thumbnail* oldest = load_thumbnail_file(&ctx, fixture("none_0.png"), true);
    for (int i = 1; i < 96; ++i) load_thumbnail_file(&ctx, fixture("none_" + std::to_string(i) + ".png"), true);
    // Loading adds to the cache without trimming; the trim happens in update_common.
    EXPECT_EQ(ctx.cache.size(), 96u);
    settle();
    update_common(&ctx);
    EXPECT_EQ(ctx.cache.size(), 95u);
    EXPECT_EQ(ctx.cache.count(fixture("none_0.png")), 0u);
    EXPECT_EQ(ctx.all.size(), 95u);
    // The oldest thumbnail is dropped from both the cache and `all`.
    EXPECT_EQ(std::find(ctx.all.begin(), ctx.all.end(), oldest), ctx.all.end());
}

TEST_F(Thumbnail_Cache_Test, AProjectPreviewBringsItsSheetLayout) {
    Thumbnail* t = load_thumbnail_project(&ctx, "/projects/a.fumo");
    EXPECT_EQ(load_thumbnail_project(&ctx, "/projects/a.fumo"), t);
    // A project thumbnail needs two stages, the preview job and then the image read, so several
    // settle-and-update rounds may pass.
    for (int i = 0; i < 200 && !(t->flags & LOADED); ++i) {
        settle();
        update_common(&ctx);
    }
    ASSERT_TRUE(t->flags & LOADED);
    // CUSTOM comes from bit 0 of the preview flags. The frame layout comes from the preview, and
    // the width from red.png.
    EXPECT_EQ(t->flags, CACHED | LOADED | CUSTOM);
    EXPECT_EQ(t->frame_count, 8);
    EXPECT_EQ(t->columns, 4);
    EXPECT_EQ(t->rows, 2);
    EXPECT_DOUBLE_EQ(t->fps, 10.0);
    EXPECT_EQ(t->width, 8);
}

TEST_F(Thumbnail_Cache_Test, DisposingWaitsForARunningPreviewRead) {
    // The gate is closed so the worker's read blocks until the opener thread opens it.
    gate_open = false;
    read_started = false;
    Thumbnail* t = load_thumbnail_project(&ctx, "/projects/slow.fumo");
    while (!read_started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The gate opens 50 ms later, on another thread, while dispose is blocked.
    std::thread opener([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate_open = true;
    });
    dispose(t);
    EXPECT_TRUE(gate_open.load());  // the read had finished before dispose returned
    opener.join();
    EXPECT_TRUE(ctx.cache.empty());
    // Disposing a cached thumbnail removes it from both the cache and `all`.
    EXPECT_TRUE(ctx.all.empty());
}

TEST_F(Thumbnail_Cache_Test, ClearKeepsTheCallersOwnThumbnails) {
    Thumbnail* own = load_thumbnail_file(&ctx, fixture("red.png"), false);
    // The same path, once uncached and once cached, gives two thumbnails; only the cached one is
    // in the cache.
    load_thumbnail_file(&ctx, fixture("red.png"), true);
    load_thumbnail_project(&ctx, "/projects/a.fumo");
    settle();
    update_common(&ctx);
    // clear disposes the cached file and the project thumbnail but leaves the caller's own.
    clear(&ctx);
    ASSERT_EQ(ctx.all.size(), 1u);
    EXPECT_EQ(ctx.all[0], own);
    EXPECT_TRUE(ctx.cache.empty());
    // The kept thumbnail is still in `updating` and gets its texture on a later update.
    update_common(&ctx);
    EXPECT_TRUE(own->flags & LOADED);
    dispose(own);
    // Zero live textures shows that clear and dispose both released their textures.
    EXPECT_EQ(live_textures, 0);
}

}  // namespace
}  // namespace tessel_thumbnail
