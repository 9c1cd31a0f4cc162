// The start-up's update check and GPU check as the program installs them: fake updaters
// beside a fake executable folder, fake GPU strings and memory figures.

#include <sys/stat.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fmt/format.h>
#include <thread>

#include "fumorant2/app/prompts.h"
#include "fumorant2/app/startup_seams.h"
#include "fumorant2/app/tests/app_fixture.h"
#include "fumorant2/startup/startup.h"
#include "testsupport/log_capture.h"

namespace fumorant2::testing {
namespace {

using namespace std::chrono_literals;

class Startup_Seams : public App_Test {
protected:
    void SetUp() override {
        App_Test::SetUp();
        // The executable folder points at a temporary folder, so the update check finds the fake
        // wyUpdate there.
        app.services.vfsys.platform_paths[size_t(vfsys::Platform_Path::EXE)] = updater_dir.path();
        install_update_check(app);
    }
    // The updater answers the check with `code`; started to install, it leaves a marker.
    void write_updater(std::string_view check_answer) {
        const std::string path = updater_dir.file("wyUpdate");
        // The script runs check_answer when its second argument is /justcheck. Any other call, or
        // an answer that does not exit, falls through to touch "installed" beside the script.
        testsupport::write_file(path, fmt::format("#!/bin/sh\n"
                                                  "if [ \"$2\" = /justcheck ]; then {}; fi\n"
                                                  "touch \"$(dirname \"$0\")/installed\"\n",
                                                  check_answer));
        // Made executable so the check can start it.
        chmod(path.c_str(), 0755);
    }
    // Polls up to 100 times at 20 ms, about two seconds, because the marker may appear only after
    // the call that starts the updater has returned.
    bool installed() {
        for (int i = 0; i < 100; ++i) {
            if (access(updater_dir.file("installed").c_str(), F_OK) == 0) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    testsupport::Temp_Dir updater_dir;
};

TEST_F(Startup_Seams, TheUpdatePopupShowsOncePerVersion) {
    struct Case {
        int code;
        std::string remembered;
        bool popup;
    };
    // Exit code 2 means an update is available. Remembering 1.2.9, the version recorded after an
    // update prompt, hides the popup, while an older 1.2.8 does not. Codes 0 and 1 show no popup.
    const Case cases[] = {{2, "", true}, {2, "1.2.9", false}, {2, "1.2.8", true}, {0, "", false}, {1, "", false}};
    for (const Case& c : cases) {
        write_updater(fmt::format("exit {}", c.code));
        app.main_ui.dialog = {};
        app.settings.general.last_update_available_version = c.remembered;
        check_for_update(app);
        EXPECT_EQ(app.update_available, c.code == 2) << c.code;
        EXPECT_EQ(dialog().pending_open, c.popup) << c.code << " " << c.remembered;
        if (!c.popup) continue;
        EXPECT_EQ(dialog().title, "Update Available");
        EXPECT_EQ(dialog().heading, "A new version of Fumorant is available");
        EXPECT_EQ(dialog().message, "Would you like to update now?");
        EXPECT_EQ(dialog().buttons, (std::vector<std::string>{"Update", "Dismiss"}));
    }
}

TEST_F(Startup_Seams, UpdateAsksAboutUnsavedWorkAndQuitsOnlyWhenTheUpdaterStarted) {
    // Without an updater to start the program stays.
    app.update_available = true;
    // Answering "Update" with no updater written records 1.2.9 but leaves the program running.
    update_prompt_callback(app, 0);
    EXPECT_FALSE(platform.quit);
    EXPECT_EQ(app.settings.general.last_update_available_version, "1.2.9");

    write_updater("exit 2");
    app.settings.general.last_update_available_version.clear();
    check_for_update(app);
    // Unsaved changes make "Update" ask to save first, and the quit waits for that answer.
    modify_project();
    answer_dialog(0);  // "Update"
    EXPECT_EQ(dialog().title, "Save Project");
    EXPECT_FALSE(platform.quit);
    EXPECT_EQ(app.settings.general.last_update_available_version, "1.2.9");
    // Once the save question is answered, the program quits and the updater was started to
    // install.
    answer_dialog(2);  // "Don't Save"
    EXPECT_TRUE(platform.quit);
    EXPECT_TRUE(installed());
}

TEST_F(Startup_Seams, AnUpdaterThatNeverAnswersIsEndedAfter10Seconds) {
    // The updater records its pid and then sleeps 30 s, so the check has to end it itself.
    write_updater("echo $$ > \"$(dirname \"$0\")/pid\"; exec sleep 30");
    testsupport::Log_Capture log;
    const auto start = std::chrono::steady_clock::now();
    check_for_update(app);
    // The check gives up after 10 s; the extra second is margin.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 11s);
    EXPECT_FALSE(app.update_available);
    EXPECT_FALSE(dialog().pending_open);
    const int pid = std::stoi(testsupport::read_file(updater_dir.file("pid")));
    // kill with signal 0 only tests whether the process exists; a nonzero result means it has
    // ended.
    EXPECT_NE(kill(pid, 0), 0) << "the updater still runs";
    // The timeout logs exactly one warning.
    EXPECT_EQ(std::ranges::count(log.levels, runtime::Log_Level::Warning), 1) << log.all();
}

// A global, so the capture-less lambdas in fake_access can read whatever a test sets.
struct Fake_Gpu {
    std::string vendor, renderer;
    std::vector<std::string> extensions;
    monitor::Nvx_Memory memory;
};
Fake_Gpu fake_gpu;

monitor::Gpu_Access fake_access() {
    monitor::Gpu_Access access;
    access.vendor = [] { return fake_gpu.vendor; };
    access.renderer = [] { return fake_gpu.renderer; };
    access.extensions = [] { return fake_gpu.extensions; };
    access.nvx_memory = [] { return fake_gpu.memory; };
    access.sysfs_drm_root = "/nonexistent";
    // Any question about continuing is answered no.
    access.ask_to_continue = [](std::string_view, std::string_view) { return false; };
    return access;
}

TEST_F(Startup_Seams, TheMonitorPublishesTheFiguresEachFrame) {
    // With available_kib set to 0 before the read, used equals capacity: 4096 KiB, which is
    // 4194304 bytes.
    fake_gpu = {"NVIDIA Corporation", "GeForce", {"GL_NVX_gpu_memory_info"}, {4096, 1024}};
    install_gpu_check(app, fake_access());
    // The NVIDIA vendor with the NVX extension passes the validity check.
    EXPECT_TRUE(app.seams.gpu_check.close_if_invalid(app));
    app.seams.gpu_check.init_monitor(app);
    fake_gpu.memory.available_kib = 0;
    app.seams.gpu_check.read_monitor(app);
    const Gpu_Memory& memory = app.main.gpu_memory;
    EXPECT_TRUE(memory.available);
    EXPECT_EQ(memory.name, "GeForce");
    EXPECT_EQ(memory.used, 4096u * 1024);
    EXPECT_EQ(memory.capacity, 4096u * 1024);

    // A software renderer without the NVX extension leaves the memory figures unavailable.
    fake_gpu = {"Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", {}, {}};
    install_gpu_check(app, fake_access());
    app.seams.gpu_check.init_monitor(app);
    app.seams.gpu_check.read_monitor(app);
    EXPECT_FALSE(app.main.gpu_memory.available);
}

// The whole start-up, in-process: "No" to the Intel warning ends it with exit code 1.
TEST(Startup_Program, NoToTheIntelWarningEndsTheProgramWithExitCode1) {
    init_package_globals();
    testsupport::Temp_Dir home;
    setenv("HOME", home.path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    // HOME and the configuration file point into a temporary folder for this whole process.
    setenv("FUMORANT_CONFIG", home.file("config.ini").c_str(), 1);
    // The Intel GPU brings up the warning, and ask_to_continue answers no, so run_program returns
    // 1.
    fake_gpu = {"Intel", "Mesa Intel(R) UHD Graphics 620", {}, {}};
    App app;
    app.args = {"fumorant", "--nosplash"};
    install_gpu_check(app, fake_access());
    EXPECT_EQ(run_program(app), 1);
}

}  // namespace
}  // namespace fumorant2::testing
