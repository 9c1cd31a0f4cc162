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

}  // namespace
}  // namespace vfsys
