/*
 * Tests open_folder_in_file_browser against a vfsys context whose process provider is a fake that
 * records each command it is asked to spawn instead of starting it. The fixture mounts the system
 * operations as "sys" with read and write access and points the context at that provider, so the
 * real filesystem decides whether a folder exists while no program is ever launched. The tests
 * check the exact argument vector, that relative paths become absolute, the three result codes,
 * and which results carry a failure text.
 */
#include "fumorant2/app/open_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/temp_dir.h"
#include "vfsys/mount_kinds.h"
#include "vfsys/process_provider.h"

namespace fumorant2 {
namespace {

// Records the commands it is asked to start and starts none; `refuse` makes it fail.
struct Fake_Processes {
    std::vector<std::vector<std::string>> started;
    bool refuse = false;
};
// A global because the provider's spawn is a captureless lambda; SetUp resets it before every
// test.
Fake_Processes fake;

vfsys::Process_Provider fake_provider() {
    // Starting from the null provider leaves every operation not overridden here with its null
    // behaviour.
    vfsys::Process_Provider p = vfsys::null_process_provider;
    p.name = "fake";
    p.spawn = [](vfsys::Context*, std::span<const std::string> command, const vfsys::Environment&,
                 vfsys::Process_Flags, std::string_view) -> std::optional<vfsys::Process> {
        if (fake.refuse) return std::nullopt;
        fake.started.emplace_back(command.begin(), command.end());
        // A process holding no handle; the tests look only at the recorded command, never at the
        // process.
        return vfsys::Process{nullptr};
    };
    return p;
}

struct Open_Folder : ::testing::Test {
    void SetUp() override {
        fake = {};
        fs.sys_mount =
            vfsys::mount(&fs, "sys", {vfsys::Mount_Flag::READ, vfsys::Mount_Flag::WRITE}, &vfsys::sys_operations, {});
        fs.process_provider = &provider;
    }
    void TearDown() override {
        // Unmounts from the last mount to the first, the reverse of the order they were made.
        for (auto it = fs.mounts.rbegin(); it != fs.mounts.rend();) vfsys::unmount(&fs, *it++);
    }
    vfsys::Context fs;
    vfsys::Process_Provider provider = fake_provider();
    testsupport::Temp_Dir dir;
};

TEST_F(Open_Folder, StartsXdgOpenWithTheAbsoluteFolderAsOneArgument) {
    // A quote, a blank and a semicolon stay inside the one argument: no shell reads it.
    const std::string folder = dir.file("say \"hi\"; rm x");
    std::filesystem::create_directories(folder);
    // A relative spelling of the same folder is made absolute.
    const std::string relative = std::filesystem::relative(folder).string();
    for (const std::string& asked : {folder, relative}) {
        SCOPED_TRACE(asked);
        fake.started.clear();
        EXPECT_EQ(open_folder_in_file_browser(&fs, asked), Open_Folder_Result::Opened);
        ASSERT_EQ(fake.started.size(), 1u);
        // Exactly two elements: the program name and the canonical folder, whatever spelling was
        // asked for.
        EXPECT_EQ(fake.started[0], (std::vector<std::string>{"xdg-open", std::filesystem::canonical(folder).string()}));
    }
}

TEST_F(Open_Folder, AMissingFolderOrAFailedStartIsReported) {
    EXPECT_EQ(open_folder_in_file_browser(&fs, dir.file("not-there")), Open_Folder_Result::Missing);
    EXPECT_EQ(open_folder_in_file_browser(&fs, ""), Open_Folder_Result::Missing);
    // A file is no folder.
    const std::string file = dir.file("plain");
    testsupport::write_file(file, "x");
    EXPECT_EQ(open_folder_in_file_browser(&fs, file), Open_Folder_Result::Missing);
    // None of the three missing cases, including the empty path, got as far as spawning.
    EXPECT_TRUE(fake.started.empty());
    fake.refuse = true;
    // With refuse set, spawn returns nullopt, which the call reports as Not_Started rather than
    // Missing.
    EXPECT_EQ(open_folder_in_file_browser(&fs, dir.path()), Open_Folder_Result::Not_Started);
    EXPECT_FALSE(open_folder_failure_text(Open_Folder_Result::Missing, "x").empty());
    EXPECT_FALSE(open_folder_failure_text(Open_Folder_Result::Not_Started, "x").empty());
    // Only the two failures carry a message; Opened gives an empty text.
    EXPECT_TRUE(open_folder_failure_text(Open_Folder_Result::Opened, "x").empty());
}

}  // namespace
}  // namespace fumorant2
