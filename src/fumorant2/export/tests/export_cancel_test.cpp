// Cancel with work in flight: a VDB write it waits for, files of a thumbnail run it removes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "assetry/assetry.h"
#include "assetry/volume.h"
#include "fumorant2/export/tests/export_fixture.h"
#include "testsupport/log_capture.h"

namespace {

using export_test::Export_Fixture;

// Runs cancel twice: once with the write aimed at the temp dir on the sys mount, and once at a
// scheme no mount in the fixture serves. Only the second is expected to log the end-of-write line.
// In both, cancel must clear the write, the volume and the running flag.
TEST(ExportCancel, WaitsForTheVdbWriteInFlight) {
    const struct {
        bool on_a_mount;
        bool logs_failure;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        Export_Fixture f;
        assetry::Context assets;
        ASSERT_TRUE(assetry::init(&assets, &f.pool, &f.files));
        const std::string path = c.on_a_mount ? f.dir.file("smoke.vdb") : "nomount://smoke.vdb";
        // The write borrows the run's volume, which cancel frees only after the write.
        f.ctx.state.vdb_volume = assetry::volume_new(0, 0, "1.0.0");
        // The write goes through assets, whose tasks run on the fixture's pool, and is kept in the
        // run state so cancel finds it.
        f.ctx.state.vdb_write = assetry::write_file(&assets, path, "VDB", f.ctx.state.vdb_volume, 1, {4096, 256});
        f.ctx.state.running = true;
        {
            // Scoped so that only what cancel logs is captured and checked.
            testsupport::Log_Capture log;
            fumorant2::export_cancel(&f.ctx);
            EXPECT_EQ(log.contains("The VDB write in flight at export cancel ended"), c.logs_failure) << log.all();
        }
        EXPECT_EQ(f.ctx.state.vdb_write, nullptr);
        EXPECT_EQ(f.ctx.state.vdb_volume, nullptr);
        EXPECT_FALSE(f.ctx.state.running);
        if (c.on_a_mount) {
            EXPECT_GT(testsupport::read_file(path).size(), 0u);  // whole when cancel returns
        }
        assetry::fini(&assets);
    }
}

// written_paths holds one real file and one never made, so cancel must delete what exists and pass
// over the missing one. Afterwards the list and the thumbnail flag are both cleared.
TEST(ExportCancel, RemovesTheFilesOfAThumbnailRun) {
    Export_Fixture f;
    const std::string written = f.dir.file("thumbnail_0.jpg");
    ASSERT_TRUE(testsupport::write_file(written, "jpg"));
    f.ctx.state.thumbnail_mode = true;
    f.ctx.state.queue.written_paths = {written, f.dir.file("already_gone.jpg")};
    fumorant2::export_cancel(&f.ctx);
    EXPECT_FALSE(std::filesystem::exists(written));
    EXPECT_TRUE(f.ctx.state.queue.written_paths.empty());
    EXPECT_FALSE(f.ctx.state.thumbnail_mode);
}

// Holds the pool's one worker until released, so that a write queued meanwhile has not
// started.
void hold(void* user, int64_t) {
    // user is the flag queued with this task; it is polled every millisecond, and the int64_t
    // argument goes unused.
    auto* released = static_cast<std::atomic<bool>*>(user);
    while (!released->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// With the pool's single worker held by hold, the queued VDB write cannot begin before stop or
// cancel is called, and a second thread releases the worker after 100 ms. Stop must wait, leave
// the file and return its path. Cancel must leave no file and return nothing. Both end the run and
// clear output_paths.
TEST(ExportStop, WaitsForTheWritesThatACancelWouldDrop) {
    for (const bool stop : {false, true}) {
        Export_Fixture f;
        ASSERT_TRUE(taskpool::resize(&f.pool, 1));
        assetry::Context assets;
        ASSERT_TRUE(assetry::init(&assets, &f.pool, &f.files));
        std::atomic<bool> released = false;
        taskpool::queue(&f.pool, hold, &released);
        const std::string path = f.dir.file("smoke_0000.vdb");
        assetry::Volume* volume = assetry::volume_new(0, 0, "1.0.0");
        f.ctx.state.queue.pending_writes.push_back(assetry::write_file(&assets, path, "VDB", volume, 1, {4096, 256}));
        f.ctx.state.output_paths = {path};
        f.ctx.state.running = true;
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            released = true;
        });
        std::vector<std::string> written;
        if (stop)
            written = fumorant2::export_stop(&f.ctx);
        else
            fumorant2::export_cancel(&f.ctx);
        // Joined before fini, so the worker has been released and can drain the queue.
        release.join();
        assetry::fini(&assets);
        EXPECT_EQ(std::filesystem::exists(path), stop) << (stop ? "stop" : "cancel");
        EXPECT_EQ(written, stop ? std::vector<std::string>{path} : std::vector<std::string>{});
        EXPECT_FALSE(f.ctx.state.running);
        EXPECT_TRUE(f.ctx.state.output_paths.empty());
        // The volume never went into the run state, so cancel does not free it; the test frees it
        // after fini.
        assetry::volume_free(volume);
    }
}

}  // namespace
