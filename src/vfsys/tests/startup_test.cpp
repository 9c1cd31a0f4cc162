/*
 * Tests vfsys::init and vfsys::fini against the real process environment. The fixture points
 * XDG_DATA_HOME at a fresh folder, sets one test variable, removes the display variables and
 * starts a task pool that init receives; TearDown restores the saved values. Each test calls init
 * with an application name and a set of Init_Flags, checks the mounts, aliases, paths and
 * providers it set up, then calls fini, which unmounts what it can.
 */
#include "vfsys/startup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "taskpool/taskpool.h"
#include "testsupport/temp_dir.h"
#include "vfsys/dialog_provider.h"
#include "vfsys/process_provider.h"
#include "vfsys/stream.h"

namespace {

// Start-up reads the process environment: point the per-user data folder at a fresh
// folder and hide the display for the duration of a test.
class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        // The previous values are kept so TearDown can restore them; an unset variable is saved as
        // nullopt and unset again.
        saved_xdg = getenv("XDG_DATA_HOME") ? std::optional<std::string>(getenv("XDG_DATA_HOME")) : std::nullopt;
        saved_display = getenv("DISPLAY") ? std::optional<std::string>(getenv("DISPLAY")) : std::nullopt;
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        // The value holds '=' so the test can check that only the first one separates name from
        // value.
        setenv("FUMO_STARTUP_TEST", "a=b=c", 1);
        // With no display variable set, only the "null" dialog provider is found.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        taskpool::init(&pool);
    }
    void TearDown() override {
        // The pool stops before the environment is restored.
        taskpool::fini(&pool);
        restore("XDG_DATA_HOME", saved_xdg);
        restore("DISPLAY", saved_display);
        unsetenv("FUMO_STARTUP_TEST");
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    // Mount labels in ctx.mounts order, which is mount order.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (vfsys::Mount m : ctx.mounts) out.push_back(m->label);
        return out;
    }

    testsupport::Temp_Dir data;
    taskpool::Context pool;
    vfsys::Context ctx;
    std::optional<std::string> saved_xdg, saved_display;
};

TEST_F(Startup, MountsEverythingInOrderAndReleasesIt) {
    // The first init argument is the application name; the per-user folder made from it sits under
    // XDG_DATA_HOME.
    ASSERT_TRUE(vfsys::init(&ctx, {"fumorant", vfsys::all_init_flags, &pool}));
    // The net mount mounts its cache archive while it starts.
    std::vector<std::string> expected = {"sys", "dev", "mem", "exe", "cwd", "home", "net-cache", "net"};
    EXPECT_EQ(labels(), expected);
    EXPECT_EQ(ctx.mount_aliases.at("http"), "net");
    EXPECT_EQ(ctx.mount_aliases.at("https"), "net");
    EXPECT_TRUE(std::filesystem::is_directory(data.path() + "/Orvanta/fumorant"));
    // The process environment is copied into ctx.environment, with the value intact past its first
    // '='.
    EXPECT_EQ(ctx.environment.at("FUMO_STARTUP_TEST"), "a=b=c");
    EXPECT_EQ(ctx.platform_paths[size_t(vfsys::Platform_Path::CWD)], std::filesystem::current_path().string());
    EXPECT_EQ(ctx.process_provider, &vfsys::posix_process_provider);
    EXPECT_TRUE(vfsys::dialog_providers(&ctx).names.empty());  // no display: "null" only

    std::optional<vfsys::Resolved_Path> r = vfsys::find_mount_for_path(&ctx, "https://example.org/a.json");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->mount, ctx.net_mount);
    EXPECT_EQ(r->path, "example.org/a.json");
    std::string written = "log line\n";
    EXPECT_TRUE(vfsys::write_entire_file(&ctx, "home://note.txt",
                                         {reinterpret_cast<const uint8_t*>(written.data()), written.size()}));
    EXPECT_EQ(testsupport::read_file(data.path() + "/Orvanta/fumorant/note.txt"), written);

    // fini empties mounts and aliases and clears sys_mount, while the cache archive stays on disk.
    vfsys::fini(&ctx);
    EXPECT_TRUE(ctx.mounts.empty());
    EXPECT_TRUE(ctx.mount_aliases.empty());
    EXPECT_EQ(ctx.sys_mount, nullptr);
    EXPECT_TRUE(std::filesystem::exists(data.path() + "/Orvanta/fumorant/net-cache.zip"));
}

TEST_F(Startup, WithoutANameThereIsNoHome) {
    ASSERT_TRUE(vfsys::init(&ctx, {"", vfsys::Init_Flags{vfsys::Init_Flag::MEM, vfsys::Init_Flag::NET}, &pool}));
    // With an empty name there is no per-user folder, so there is no home mount and no cache for
    // net. These flags also leave the null process provider in place.
    std::vector<std::string> expected = {"sys", "mem", "net"};  // the net mount works without its cache
    EXPECT_EQ(labels(), expected);
    EXPECT_FALSE(vfsys::find_mount_for_path(&ctx, "home://logs/").has_value());
    EXPECT_EQ(ctx.process_provider, &vfsys::null_process_provider);
    vfsys::fini(&ctx);
}

TEST_F(Startup, ShutdownPassesOverAMountThatIsStillInUse) {
    ASSERT_TRUE(vfsys::init(&ctx, {"", vfsys::Init_Flags{vfsys::Init_Flag::MEM}, &pool}));
    vfsys::Stream open =
        vfsys::stream_open_file(&ctx, "mem:///busy", {vfsys::Stream_Flag::WRITE, vfsys::Stream_Flag::CREATE});
    ASSERT_NE(open, nullptr);
    vfsys::fini(&ctx);  // reports the refusal and returns
    // Only the busy mem mount stayed; "sys" was unmounted, and a second fini after the close
    // removes the rest.
    EXPECT_EQ(labels(), std::vector<std::string>{"mem"});
    vfsys::stream_close(open);
    vfsys::fini(&ctx);
    EXPECT_TRUE(ctx.mounts.empty());
}

}  // namespace
