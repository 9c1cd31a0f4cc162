/*
 * Tests the GPU check and the monitor against a fake Gpu_Access. Its function pointers cannot
 * capture, so they read the global Fake_Gpu, which each test resets with fake = {} before setting
 * its answers. The Intel check runs for each vendor and renderer pair with both user answers; the
 * monitor is run with NVX figures, with a temporary sysfs tree holding amdgpu counters, and with
 * no source at all.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fumorant2/monitor/monitor.h"
#include "testsupport/log_capture.h"
#include "testsupport/temp_dir.h"

namespace {

// What the fakes answer; one test at a time sets them.
struct Fake_Gpu {
    std::string vendor = "Mesa";
    std::string renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    std::vector<std::string> extensions;
    monitor::Nvx_Memory nvx;
    bool answer = true;
    int asked = 0;
};
// This state is global because the access's function pointers are captureless lambdas.
Fake_Gpu fake;

// The default root does not exist, so no sysfs card is found unless a test passes its temporary
// tree.
monitor::Gpu_Access fake_access(std::string sysfs_root = "/nonexistent") {
    monitor::Gpu_Access access;
    access.vendor = [] { return fake.vendor; };
    access.renderer = [] { return fake.renderer; };
    access.extensions = [] { return fake.extensions; };
    access.nvx_memory = [] { return fake.nvx; };
    access.sysfs_drm_root = std::move(sysfs_root);
    // The fake prompt checks the title and the opening line of the text, counts each call and
    // returns the configured answer.
    access.ask_to_continue = [](std::string_view title, std::string_view text) {
        EXPECT_EQ(title, "Fumorant - Integrated Graphics Card Detected");
        EXPECT_TRUE(text.starts_with("We have detected that you are using Intel integrated graphics.\n")) << text;
        ++fake.asked;
        return fake.answer;
    };
    return access;
}

TEST(GpuCheck, IntelInTheVendorOrRendererAsks) {
    struct Case {
        std::string vendor, renderer;
        bool asks;
    };
    const Case cases[] = {
        {"Intel", "Mesa DRI", true},
        {"Mesa", "Mesa Intel(R) UHD Graphics 620", true},
        {"INTEL CORPORATION", "x", true},
        {"Mesa", "mesa intel(r) uhd graphics 620", true},
        {"Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {"NVIDIA Corporation", "NVIDIA GeForce RTX 3060", false},
    };
    for (const Case& c : cases) {
        for (bool answer : {true, false}) {
            // The fake is reset for each run, so asked starts at 0 and the fields of the earlier
            // case do not leak.
            fake = {};
            fake.vendor = c.vendor, fake.renderer = c.renderer, fake.answer = answer;
            const bool goes_on = monitor::close_if_invalid_gpu(fake_access());
            EXPECT_EQ(fake.asked, c.asks ? 1 : 0) << c.vendor << " / " << c.renderer;
            // The program goes on when nothing was asked, or when the user answered Yes.
            EXPECT_EQ(goes_on, !c.asks || answer) << c.vendor << " / " << c.renderer;
        }
    }
}

// Parent folders are created first. A failing ASSERT returns only from this helper, not from the
// calling test.
void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(testsupport::write_file(path.string(), text));
}

TEST(GpuMonitor, FiguresFromTheDriverOrSysfs) {
    // NVX reports KiB: 8 GiB dedicated, 6 GiB of it free.
    fake = {};
    fake.renderer = "NVIDIA GeForce RTX 3060";
    fake.extensions = {"GL_ARB_foo", "GL_NVX_gpu_memory_info"};
    // 8 * 1024 * 1024 KiB is 8 GiB dedicated and 6 GiB free, so 2 GiB is in use.
    fake.nvx = {8 * 1024 * 1024, 6 * 1024 * 1024};
    testsupport::Log_Capture log;
    std::optional<monitor::Device> device = monitor::init_gpu_monitor(fake_access());
    ASSERT_TRUE(device.has_value());
    EXPECT_EQ(device->name, "NVIDIA GeForce RTX 3060");
    EXPECT_EQ(device->capacity, 8ull << 30);
    EXPECT_EQ(device->used, 2ull << 30);
    EXPECT_TRUE(log.has(runtime::Log_Level::Info, "Detected Device: \"NVIDIA GeForce RTX 3060\".")) << log.all();

    // amdgpu: a connector entry beside the card is no card.
    testsupport::Temp_Dir drm;
    // card0-DP-1 has a dash and is skipped, so card1 is the first card with counters.
    write(drm.file("card0-DP-1/status"), "connected\n");
    write(drm.file("card1/device/mem_info_vram_used"), "1048576\n");
    write(drm.file("card1/device/mem_info_vram_total"), "8589934592\n");
    fake = {};
    fake.renderer = "AMD Radeon RX 6800";
    // After the reset the fake lists no NVX extension, so the sysfs tree is searched.
    device = monitor::init_gpu_monitor(fake_access(drm.path()));
    ASSERT_TRUE(device.has_value());
    EXPECT_EQ(device->used, 1048576u);
    EXPECT_EQ(device->capacity, 8589934592u);
    EXPECT_EQ(device->name, "AMD Radeon RX 6800");

    // `diff` is the last change, kept while `used` stays.
    write(drm.file("card1/device/mem_info_vram_used"), "3145728\n");
    // used goes from 1048576 to 3145728, so diff is 2097152. The next sample reads the same value
    // and leaves diff as it was.
    monitor::get_vram_and_engine_usage(fake_access(drm.path()), &*device);
    EXPECT_EQ(device->diff, 2097152);
    monitor::get_vram_and_engine_usage(fake_access(drm.path()), &*device);
    EXPECT_EQ(device->diff, 2097152);
    EXPECT_EQ(device->used, 3145728u);
    // Nothing in the monitor sets the engine usage, so it stays 0.
    EXPECT_EQ(device->current_usage, 0.0);
}

TEST(GpuMonitor, NoSourceNoDevice) {
    testsupport::Temp_Dir drm;
    // card0 exists but has no memory counters, so it does not count as a device.
    write(drm.file("card0/device/vendor"), "0x8086\n");  // no memory counters
    fake = {};
    testsupport::Log_Capture log;
    EXPECT_FALSE(monitor::init_gpu_monitor(fake_access(drm.path())).has_value());
    EXPECT_TRUE(log.has(runtime::Log_Level::Info, "Could not detect device.")) << log.all();
}

}  // namespace
