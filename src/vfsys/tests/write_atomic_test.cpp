// Replacing a whole file in one step: the target holds the old bytes or the new ones,
// and a failed write leaves nothing beside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "testsupport/file_size_limit.h"
#include "testsupport/temp_dir.h"
#include "vfsys/stream.h"
#include "vfsys/tests/test_context.h"

namespace vfsys {
namespace {

using testing::Test_Context;

std::vector<uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WriteAtomic, ReplacesTheFileAndLeavesNothingBeside) {
    testsupport::Temp_Dir dir;
    Test_Context t;
    t.mount_folder("exe", dir.path());
    ASSERT_TRUE(write_entire_file_atomic(t.get(), "exe://a.ini", bytes_of("first")));
    ASSERT_TRUE(write_entire_file_atomic(t.get(), "exe://a.ini", bytes_of("second, longer")));
    EXPECT_EQ(testsupport::read_file(dir.file("a.ini")), "second, longer");
    ASSERT_TRUE(write_entire_file_atomic(t.get(), dir.file("a.ini"), bytes_of("")));
    EXPECT_EQ(testsupport::read_file(dir.file("a.ini")), "");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"a.ini"});
}

TEST(WriteAtomic, FailedWriteKeepsTheOldFile) {
    testsupport::Temp_Dir dir;
    Test_Context t;
    ASSERT_TRUE(testsupport::write_file(dir.file("a.ini"), "old"));
    {
        testsupport::File_Size_Limit limit(16);
        EXPECT_FALSE(write_entire_file_atomic(t.get(), dir.file("a.ini"), std::vector<uint8_t>(4096, 'x')));
    }
    EXPECT_EQ(testsupport::read_file(dir.file("a.ini")), "old");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"a.ini"});

    // A folder that does not exist, and a mount that will not rename over a file.
    EXPECT_FALSE(write_entire_file_atomic(t.get(), dir.file("missing/a.ini"), bytes_of("x")));
    ASSERT_TRUE(write_entire_file(t.get(), "mem://a.ini", bytes_of("old")));
    EXPECT_FALSE(write_entire_file_atomic(t.get(), "mem://a.ini", bytes_of("new")));
    EXPECT_EQ(read_entire_file(t.get(), "mem://a.ini"), bytes_of("old"));
    EXPECT_EQ(list(t.get(), "mem://")->size(), 1u);
}

std::filesystem::perms perms_of(const std::string& path) { return std::filesystem::status(path).permissions(); }

// A replaced file keeps what the user gave it: its permissions, its links, and its
// protection from being written.
TEST(WriteAtomic, KeepsPermissionsLinksAndReadOnlyFiles) {
    using std::filesystem::perms;
    testsupport::Temp_Dir dir;
    Test_Context t;
    ASSERT_TRUE(testsupport::write_file(dir.file("private.ini"), "old"));
    std::filesystem::permissions(dir.file("private.ini"), perms::owner_read | perms::owner_write);
    ASSERT_TRUE(write_entire_file_atomic(t.get(), dir.file("private.ini"), bytes_of("new")));
    EXPECT_EQ(perms_of(dir.file("private.ini")), perms::owner_read | perms::owner_write);

    // A link to a link to the file, and a link to a file not made yet.
    std::filesystem::create_directory(dir.file("real"));
    ASSERT_TRUE(testsupport::write_file(dir.file("real/target.ini"), "old"));
    std::filesystem::create_symlink("real/target.ini", dir.file("inner"));
    std::filesystem::create_symlink(dir.file("inner"), dir.file("outer"));
    std::filesystem::create_symlink("real/later.ini", dir.file("dangling"));
    ASSERT_TRUE(write_entire_file_atomic(t.get(), dir.file("outer"), bytes_of("through two links")));
    ASSERT_TRUE(write_entire_file_atomic(t.get(), dir.file("dangling"), bytes_of("made")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("outer")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("inner")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("dangling")));
    EXPECT_EQ(testsupport::read_file(dir.file("real/target.ini")), "through two links");
    EXPECT_EQ(testsupport::read_file(dir.file("real/later.ini")), "made");

    // Read-only even for the superuser, whom the system would let write it.
    ASSERT_TRUE(testsupport::write_file(dir.file("locked.ini"), "old"));
    std::filesystem::permissions(dir.file("locked.ini"), perms::owner_read | perms::group_read | perms::others_read);
    std::filesystem::create_symlink("locked.ini", dir.file("locked_link"));
    EXPECT_TRUE(is_read_only_file(t.get(), dir.file("locked.ini")));
    EXPECT_TRUE(is_read_only_file(t.get(), dir.file("locked_link")));
    EXPECT_FALSE(is_read_only_file(t.get(), dir.file("private.ini")));
    EXPECT_FALSE(is_read_only_file(t.get(), dir.file("missing.ini")));
    EXPECT_FALSE(write_entire_file_atomic(t.get(), dir.file("locked.ini"), bytes_of("new")));
    EXPECT_FALSE(write_entire_file_atomic(t.get(), dir.file("locked_link"), bytes_of("new")));
    EXPECT_EQ(testsupport::read_file(dir.file("locked.ini")), "old");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"dangling", "inner", "locked.ini", "locked_link", "outer",
                                                              "private.ini", "real"}));
}

}  // namespace
}  // namespace vfsys
