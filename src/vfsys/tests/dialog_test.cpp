/*
 * Tests the dialog layer by putting a shell script named zenity first on PATH. The script writes
 * its arguments one per line to "args", through a temporary file and mv so the file appears whole.
 * It then prints the text of "answer" and exits with the number in "code". Each test prepares an
 * answer, calls a dialog function and compares the returned path and the recorded arguments. The
 * tests cover argument building, adding an extension, resolving the starting folder through
 * mounts, holding no lock while the dialog waits, and the fallback when no display is set.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "test_context.h"
#include "testsupport/log_capture.h"
#include "testsupport/temp_dir.h"
#include "vfsys/dialog_provider.h"
#include "vfsys/process_provider.h"

namespace {

// A stand-in for zenity: records its arguments, optionally waits for a "go" file, then
// prints the prepared answer and exits with the prepared code.
constexpr const char* fake_zenity = R"(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$@" > "$here/args.tmp" && mv "$here/args.tmp" "$here/args"
if [ -e "$here/hold" ]; then while [ ! -e "$here/go" ]; do sleep 0.01; done; fi
cat "$here/answer"
exit $(cat "$here/code")
)";

class Dialog : public ::testing::Test {
protected:
    void SetUp() override {
        std::string zenity = bin.file("zenity");
        testsupport::write_file(zenity, fake_zenity);
        // Without the execute bits the provider cannot run the script, and ran() would stay false.
        chmod(zenity.c_str(), 0755);
        // Every test starts from a successful choice: "/chosen/a.png" with exit code 0.
        answer("/chosen/a.png", 0);
        ctx->process_provider = &vfsys::posix_process_provider;
        // bin comes first in PATH, so the script is found before any zenity under /usr/bin.
        // DISPLAY is set so the posix provider's init succeeds.
        ctx->environment = {{"PATH", bin.path() + ":/usr/bin:/bin"}, {"DISPLAY", ":7"}};
        register_providers();
    }
    void TearDown() override {
        // Each provider is finalized with its own user data. The last test calls this by hand
        // before registering again.
        for (const vfsys::Dialog_Provider_Entry& e : ctx->dialog_providers) e.provider->fini(e.user);
    }
    void register_providers() {
        // The posix provider is registered only when its init yields user data. The null provider
        // is always registered after it.
        if (std::optional<void*> user = vfsys::posix_dialog_provider.init(ctx.get()))
            vfsys::register_dialog_unlocked(ctx.get(), &vfsys::posix_dialog_provider, *user);
        vfsys::register_dialog_unlocked(ctx.get(), &vfsys::null_dialog_provider, nullptr);
    }
    void answer(const std::string& text, int code) {
        // The answer ends in a newline, and the expected results lack it.
        testsupport::write_file(bin.file("answer"), text + "\n");
        testsupport::write_file(bin.file("code"), std::to_string(code));
    }
    std::vector<std::string> args() const {
        std::vector<std::string> lines;
        // Splits the recorded arguments on '\n'. The script ends every argument with a newline, so
        // none is dropped.
        std::string text = testsupport::read_file(bin.file("args")), line;
        for (char c : text) {
            if (c == '\n') lines.push_back(std::exchange(line, {}));
            else line += c;
        }
        return lines;
    }
    // "args" exists only once the script has run, because mv puts it in place whole.
    bool ran() const { return std::filesystem::exists(bin.file("args")); }

    testsupport::Temp_Dir bin, work;
    vfsys::testing::Test_Context ctx;
};

TEST_F(Dialog, OpenFileShowsTitleFolderAndFilters) {
    // Each filter becomes "--file-filter=Name | *.ext ...", with "*" kept bare, as the expected
    // arguments below show.
    std::vector<vfsys::File_Filter> filters = {{"Images", {"png", "jpg"}}, {"All", {"*"}}};
    std::optional<std::string> chosen = vfsys::dialog_open_file(ctx.get(), "Open Curve", work.path(), "", filters);
    EXPECT_EQ(chosen, "/chosen/a.png");
    // A starting folder is passed with a trailing slash.
    std::vector<std::string> expected = {"--file-selection", "--title=Open Curve", "--filename=" + work.path() + "/",
                                         "--file-filter=Images | *.png *.jpg", "--file-filter=All | *"};
    EXPECT_EQ(args(), expected);
}

TEST_F(Dialog, SaveConfirmsOverwriteAndAddsTheDefaultExtension) {
    std::vector<vfsys::File_Filter> filters = {{"All", {"*"}}, {"Project Files", {"fumo"}}};
    struct Case {
        const char* typed;
        const char* result;
    } cases[] = {{"/w/scene", "/w/scene.fumo"}, {"/w/scene.v2", "/w/scene.v2"}, {"/w.d/scene", "/w.d/scene.fumo"}};
    for (const Case& c : cases) {
        answer(c.typed, 0);
        EXPECT_EQ(vfsys::dialog_save_file(ctx.get(), "Save Project", work.path(), "scene.fumo", filters), c.result);
    }
    std::vector<std::string> expected = {"--file-selection", "--save", "--confirm-overwrite", "--title=Save Project",
                                         "--filename=" + work.path() + "/scene.fumo", "--file-filter=All | *",
                                         "--file-filter=Project Files | *.fumo"};
    EXPECT_EQ(args(), expected);
    // Only "*": no extension to add.
    std::vector<vfsys::File_Filter> any = {{"All", {"*"}}};
    answer("/w/scene", 0);
    // With only the "*" filter and empty title, folder and default name, the typed path is
    // returned unchanged.
    EXPECT_EQ(vfsys::dialog_save_file(ctx.get(), "", "", "", any), "/w/scene");
}

TEST_F(Dialog, FolderAndCancel) {
    // Backslashes in the answer become slashes: "C:\Work\folder" is returned as "C:/Work/folder".
    answer("C:\\Work\\folder", 0);
    EXPECT_EQ(vfsys::dialog_open_folder(ctx.get(), "Open directory", work.path()), "C:/Work/folder");
    std::vector<std::string> expected = {"--file-selection", "--directory", "--title=Open directory",
                                         "--filename=" + work.path() + "/"};
    EXPECT_EQ(args(), expected);
    // A nonzero exit, whether 1 or 5, gives nothing.
    answer("", 1);
    EXPECT_FALSE(vfsys::dialog_open_folder(ctx.get(), "Open directory", work.path()).has_value());
    answer("/x", 5);
    EXPECT_FALSE(vfsys::dialog_open_file(ctx.get(), "t", "", "", {}).has_value());
}

TEST_F(Dialog, StartingFolderByMount) {
    ctx.mount_folder("home", work.path());
    struct Case {
        std::string dir;
        std::string filename;  // empty: no --filename
    } cases[] = {
        {work.path(), "--filename=" + work.path() + "/"},
        {"home://", "--filename=" + work.path() + "/"},
        {"mem:///tmp", "--filename=./"},
        {".", "--filename=./"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(vfsys::dialog_open_folder(ctx.get(), "", c.dir).has_value()) << c.dir;
        // The starting folder is always the last argument the script records.
        EXPECT_EQ(args().back(), c.filename) << c.dir;
    }
    // With "args" gone, ran() afterwards shows that neither refused call launched the script.
    std::filesystem::remove(bin.file("args"));
    EXPECT_FALSE(vfsys::dialog_open_folder(ctx.get(), "", "nosuch://x").has_value());
    std::vector<vfsys::File_Filter> broken = {{"Images", {"png", ""}}};
    // An empty extension in a filter is refused, like an unknown mount.
    EXPECT_FALSE(vfsys::dialog_open_file(ctx.get(), "", "", "", broken).has_value());
    EXPECT_FALSE(ran());
}

// The user may leave a dialog open for minutes: meanwhile other threads must be able
// to use the file system, the mount table and the sys mount included.
TEST_F(Dialog, NoLockIsHeldWhileTheDialogIsOpen) {
    // With "hold" present, the script loops until "go" exists, which keeps the dialog open.
    testsupport::write_file(bin.file("hold"), "");
    std::thread dialog([&] { EXPECT_TRUE(vfsys::dialog_open_file(ctx.get(), "", work.path(), "", {}).has_value()); });
    // Waits up to 5 s (500 × 10 ms) for the script to start.
    for (int i = 0; i < 500 && !ran(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(ran());
    std::future<bool> other = std::async(std::launch::async, [&] {
        { taskpool::Lock_Guard held(ctx->sys_mount->lock); }
        return vfsys::list(ctx.get(), work.path()).has_value() && !vfsys::mounts(ctx.get()).empty();
    });
    bool finished = other.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // "go" is written whatever happened, so the script exits and join returns.
    testsupport::write_file(bin.file("go"), "");
    dialog.join();
    EXPECT_TRUE(finished);
    // get would block on a task that has not finished, so it is called only when the task is
    // ready.
    if (finished) {
        EXPECT_TRUE(other.get());
    }
}

TEST_F(Dialog, WithoutADisplayOnlyTheNullProviderRemains) {
    // With both providers registered, the list of names holds only "posix".
    EXPECT_EQ(vfsys::dialog_providers(ctx.get()).names, std::vector<std::string>{"posix"});
    vfsys::set_dialog_provider(ctx.get(), "null");
    EXPECT_EQ(vfsys::dialog_providers(ctx.get()).current, 1);
    // An unknown name leaves the choice at 1.
    vfsys::set_dialog_provider(ctx.get(), "win32");
    EXPECT_EQ(vfsys::dialog_providers(ctx.get()).current, 1);

    // After teardown, the providers are cleared, the current index is reset and DISPLAY is removed
    // before registering again. The posix init then fails, so no names remain.
    TearDown();
    ctx->dialog_providers.clear();
    ctx->dialog_provider = 0;
    ctx->environment.erase("DISPLAY");
    register_providers();
    EXPECT_TRUE(vfsys::dialog_providers(ctx.get()).names.empty());

    // Each dialog call with no implementation logs one line, and all three are captured in order.
    testsupport::Log_Capture log;
    EXPECT_FALSE(vfsys::dialog_open_file(ctx.get(), "", "", "", {}).has_value());
    EXPECT_FALSE(vfsys::dialog_save_file(ctx.get(), "", "", "", {}).has_value());
    EXPECT_FALSE(vfsys::dialog_open_folder(ctx.get(), "", "").has_value());
    std::vector<std::string> expected = {"Missing open file dialog implementation",
                                         "Missing save file dialog implementation",
                                         "Missing open folder dialog implementation"};
    EXPECT_EQ(log.lines, expected);
    // The script never ran for any of these calls.
    EXPECT_FALSE(ran());
}

}  // namespace
