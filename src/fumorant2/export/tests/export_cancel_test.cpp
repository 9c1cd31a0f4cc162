// Cancel with work in flight: a VDB write it waits for, files of a thumbnail run it removes.

#include <gtest/gtest.h>

#include <filesystem>

#include "assetry/assetry.h"
#include "assetry/volume.h"
#include "fumorant2/export/tests/export_fixture.h"
#include "testsupport/log_capture.h"

namespace {

using export_test::Export_Fixture;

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
        f.ctx.state.vdb_write = assetry::write_file(&assets, path, "VDB", f.ctx.state.vdb_volume, 1, {4096, 256});
        f.ctx.state.running = true;
        {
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

}  // namespace
