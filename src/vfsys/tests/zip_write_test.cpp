// The zip mount changing archives: the layout of stored entries, the pending copy and
// its commit, removal, renaming and directories, what other tools make of the result,
// and stores that fail.

#include <gtest/gtest.h>

#include <cstdlib>

#include "testsupport/command.h"
#include "testsupport/temp_dir.h"
#include "vfsys/tests/test_context.h"
#include "vfsys/tests/zip_test_support.h"
#include "vfsys/zip_internal.h"

namespace vfsys {
namespace {

using testing::Log_Capture;
using testing::Test_Context;
using testing::bytes_of;
using testing::peek;
using testing::read_text;
using testing::write_text;

constexpr File_Flags READ_WRITE{File_Flag::READ, File_Flag::WRITE};
constexpr File_Flags CREATE_NEW{File_Flag::READ, File_Flag::WRITE, File_Flag::CREATE};
constexpr int64_t NS = 1'000'000'000;

std::vector<uint8_t> file_bytes(const std::string& path) { return bytes_of(testsupport::read_file(path)); }

// The end record of an archive without a comment.
Zip_End_Record end_of(const std::vector<uint8_t>& archive) {
    return peek<Zip_End_Record>(archive, archive.size() - sizeof(Zip_End_Record));
}

std::string run_output(const std::string& command) {
    testsupport::Command_Result result = testsupport::run_command(command);
    if (result.status != 0) result.output += "\n[exit status not 0]";
    return result.output;
}

struct Zip_Write : ::testing::Test {
    testsupport::Temp_Dir dir;
    Test_Context t;
    std::string archive = dir.file("a.zip");

    Mount mount_rw(File_Flags flags = READ_WRITE) { return mount_zip(t.get(), "z", archive, flags); }

    std::optional<bool> mkdir(Mount m, std::string_view path) { return m->operations->mkdir(m, path); }
    std::optional<bool> rmdir(Mount m, std::string_view path) { return m->operations->rmdir(m, path); }
};

TEST(Zip_Dos_Time, WrittenWithTheDayOfTheMonth) {
    struct Case {
        int64_t seconds;
        uint16_t date, time;
    };
    const Case cases[] = {
        {1704067200, 0x5821, 0x0000},  // 2024-01-01 00:00:00
        {1709210096, 0x585D, 0x645C},  // 2024-02-29 12:34:56
        {1704067199, 0x579F, 0xBF7D},  // 2023-12-31 23:59:59, seconds 58
    };
    for (const Case& c : cases) {
        const uint32_t dos = zip_dos_time(c.seconds * NS + 999'999'999);
        EXPECT_EQ(uint16_t(dos), c.date) << c.seconds;
        EXPECT_EQ(uint16_t(dos >> 16), c.time) << c.seconds;
    }
    // Every even second of a span of years comes back as it went in.
    for (int64_t s = 315532800; s < 4102444800; s += 86399 * 37 + 1) {
        const uint32_t dos = zip_dos_time(s * NS);
        EXPECT_EQ(zip_time_from_dos(uint16_t(dos), uint16_t(dos >> 16)), s * NS) << s;
    }
}

TEST_F(Zip_Write, StoredEntryLayout) {
    Mount m = mount_rw(CREATE_NEW);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(write_text(t.get(), "z://a.txt", "abc"));
    ASSERT_TRUE(unmount(t.get(), m));

    const std::vector<uint8_t> a = file_bytes(archive);
    ASSERT_EQ(a.size(), 111u);
    const uint32_t crc = testing::crc_of(bytes_of("abc"));
    EXPECT_EQ(peek<uint32_t>(a, 0), zip_local_signature);
    EXPECT_EQ(peek<uint16_t>(a, 8), 0);  // stored
    EXPECT_EQ(peek<uint32_t>(a, 14), crc);
    EXPECT_EQ(peek<uint32_t>(a, 18), 3u);
    EXPECT_EQ(peek<uint32_t>(a, 22), 3u);
    EXPECT_EQ(testing::text_of({a.begin() + 30, a.begin() + 38}), "a.txtabc");
    EXPECT_EQ(peek<uint32_t>(a, 38), zip_central_signature);
    EXPECT_EQ(peek<uint32_t>(a, 38 + 12), peek<uint32_t>(a, 10));  // same time and date
    EXPECT_EQ(peek<uint32_t>(a, 38 + 16), crc);
    EXPECT_EQ(peek<uint32_t>(a, 38 + 42), 0u);
    EXPECT_EQ(testing::text_of({a.begin() + 84, a.begin() + 89}), "a.txt");
    const Zip_End_Record end = end_of(a);
    EXPECT_EQ(end.signature, zip_end_signature);
    EXPECT_EQ(end.disk_records, 1);
    EXPECT_EQ(end.total_records, 1);
    EXPECT_EQ(end.directory_size, 51u);
    EXPECT_EQ(end.directory_offset, 38u);
}

// Each store appends; the newest copy of a name is the one read; a file opened for
// reading and writing is stored again when closed, with its old time; one opened for
// reading only changes nothing.
TEST_F(Zip_Write, StoresAppendAndTheLastCopyWins) {
    Mount m = mount_rw(CREATE_NEW);
    ASSERT_TRUE(write_text(t.get(), "z://a.txt", "abc"));
    ASSERT_TRUE(unmount(t.get(), m));

    m = mount_rw();
    ASSERT_TRUE(write_text(t.get(), "z://a.txt", "xyz"));
    EXPECT_EQ(read_text(t.get(), "z://a.txt"), "xyz");  // seen at once while mounted
    ASSERT_TRUE(unmount(t.get(), m));
    EXPECT_EQ(end_of(file_bytes(archive)).total_records, 2);

    m = mount_rw();
    EXPECT_EQ(read_text(t.get(), "z://a.txt"), "xyz");
    Stream s = stream_open_file(t.get(), "z://a.txt", {Stream_Flag::READ, Stream_Flag::WRITE});
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(stream_close(s));
    ASSERT_TRUE(unmount(t.get(), m));
    std::vector<uint8_t> a = file_bytes(archive);
    const Zip_End_Record end = end_of(a);
    ASSERT_EQ(end.total_records, 3);
    const uint64_t second = end.directory_offset + 46 + 5;
    const uint64_t third = second + 46 + 5;
    EXPECT_EQ(peek<uint32_t>(a, second + 12), peek<uint32_t>(a, third + 12));  // time and date
    EXPECT_EQ(peek<uint32_t>(a, second + 16), peek<uint32_t>(a, third + 16));  // CRC-32

    m = mount_rw();
    s = stream_open_file(t.get(), "z://a.txt", {Stream_Flag::READ});
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(stream_close(s));
    ASSERT_TRUE(unmount(t.get(), m));
    EXPECT_EQ(file_bytes(archive), a);
}

// The archive is touched only at release; until then the changes live in the pending copy.
TEST_F(Zip_Write, ChangesReachTheArchiveAtRelease) {
    Mount m = mount_rw(CREATE_NEW);
    ASSERT_TRUE(unmount(t.get(), m));
    const std::vector<uint8_t> empty = file_bytes(archive);

    m = mount_rw();
    ASSERT_TRUE(write_text(t.get(), "z://a.txt", "abc"));
    EXPECT_EQ(file_bytes(archive), empty);
    ASSERT_TRUE(unmount(t.get(), m));
    EXPECT_EQ(end_of(file_bytes(archive)).total_records, 1);
    EXPECT_EQ(testsupport::read_file(archive + ".pending"), "");  // moved, not copied
}

TEST_F(Zip_Write, MountingForWritingWithoutAnArchive) {
    EXPECT_EQ(mount_rw(), nullptr);
    Mount m = mount_rw(CREATE_NEW);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(unmount(t.get(), m));
    EXPECT_EQ(file_bytes(archive).size(), 22u);
}

// zip's own tester, zipinfo and Python's zipfile read what we write, with the dates and
// methods we meant; and dates written by Python survive a store unchanged.
TEST_F(Zip_Write, OtherToolsReadOurArchives) {
    const std::string py_make =
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    z.comment = b'kept comment'\n"
        "    z.writestr(zipfile.ZipInfo('old.txt', date_time=(2023, 12, 31, 23, 59, 58)), 'old text')\n"
        "    z.writestr(zipfile.ZipInfo('a.txt', date_time=(2024, 1, 1, 0, 0, 0)), 'alpha',\n"
        "               compress_type=zipfile.ZIP_DEFLATED)\n";
    ASSERT_TRUE(testsupport::write_file(dir.file("make.py"), py_make));
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + dir.file("make.py") + "' '" + archive + "'").c_str()), 0);

    Mount m = mount_rw();
    ASSERT_NE(m, nullptr);
    std::optional<std::vector<Ent>> root = list(t.get(), "z://");
    ASSERT_TRUE(root);
    for (const Ent& e : *root) {
        if (e.name == "old.txt") {
            EXPECT_EQ(e.mtime, 1704067198 * NS);
        }
    }
    // Stored again unchanged, so with their own dates.
    for (const char* name : {"z://old.txt", "z://a.txt"}) {
        Stream s = stream_open_file(t.get(), name, {Stream_Flag::READ, Stream_Flag::WRITE});
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(stream_close(s));
    }
    mkdir_all(t.get(), "z://d");
    ASSERT_TRUE(write_text(t.get(), "z://d/big.bin", std::string(200 * 1024, 'b') + "end"));
    ASSERT_TRUE(write_text(t.get(), "z://empty.txt", ""));
    ASSERT_TRUE(unmount(t.get(), m));

    EXPECT_EQ(run_output("unzip -tq '" + archive + "' 2>&1"), "No errors detected in compressed data of " + archive + ".\n");
    const std::string info = run_output("zipinfo -v '" + archive + "'");
    EXPECT_NE(info.find("2023 Dec 31 23:59:58"), std::string::npos) << info;
    EXPECT_NE(info.find("2024 Jan 1 00:00:00"), std::string::npos) << info;
    EXPECT_NE(info.find("none (stored)"), std::string::npos);
    EXPECT_NE(info.find("minimum software version required to extract:   2.0"), std::string::npos) << info;
    EXPECT_EQ(info.find("version required to extract:   0.0"), std::string::npos) << info;
    EXPECT_EQ(info.find("software:                     0.0"), std::string::npos) << info;
    EXPECT_NE(info.find("kept comment"), std::string::npos);

    const std::string py_check =
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1]) as z:\n"
        "    assert z.testzip() is None\n"
        "    last = {i.filename: i for i in z.infolist()}\n"
        "    print(last['old.txt'].date_time, last['old.txt'].compress_type, z.read('old.txt').decode())\n"
        "    print(last['a.txt'].date_time, last['a.txt'].compress_type, z.read('a.txt').decode())\n"
        "    print(len(z.read('d/big.bin')), len(z.read('empty.txt')), z.comment.decode())\n"
        "    print(z.getinfo('d/').is_dir(), z.getinfo('d/').file_size)\n";
    ASSERT_TRUE(testsupport::write_file(dir.file("check.py"), py_check));
    EXPECT_EQ(run_output("/usr/bin/python3 '" + dir.file("check.py") + "' '" + archive + "' 2>&1"),
              "(2023, 12, 31, 23, 59, 58) 0 old text\n"
              "(2024, 1, 1, 0, 0, 0) 0 alpha\n"
              "204803 0 kept comment\n"
              "True 0\n");
}

// A folder made by mkdir is stored as a record ending in "/", as other tools store
// them, so that it is still there when the archive is mounted again; rmdir drops it.
TEST_F(Zip_Write, FoldersAreStoredAndSurviveARemount) {
    Mount m = mount_rw(CREATE_NEW);
    EXPECT_EQ(mkdir(m, "d"), true);
    EXPECT_EQ(mkdir(m, "d"), true);  // an existing folder is success
    EXPECT_EQ(mkdir(m, "."), true);
    EXPECT_EQ(mkdir(m, "e/f"), true);  // with its parent
    EXPECT_EQ(query(t.get(), "z://e"), Ent_Kind::DIRECTORY);
    ASSERT_TRUE(write_text(t.get(), "z://x", "x"));
    EXPECT_EQ(mkdir(m, "x"), false);  // a file
    EXPECT_EQ(mkdir(m, "x/y"), false);  // in a file
    EXPECT_EQ(mkdir(m, "../up"), false);
    ASSERT_TRUE(unmount(t.get(), m));
    m = mount_rw();
    for (const char* folder : {"z://d", "z://e", "z://e/f"})
        EXPECT_EQ(query(t.get(), folder), Ent_Kind::DIRECTORY) << folder;

    ASSERT_TRUE(write_text(t.get(), "z://d/x", "x"));
    EXPECT_EQ(rmdir(m, "d"), false);  // holds a file
    EXPECT_EQ(rmdir(m, "e/f"), true);
    EXPECT_EQ(query(t.get(), "z://e/f"), std::nullopt);
    EXPECT_EQ(rmdir(m, "d/x"), false);  // a file
    EXPECT_EQ(rmdir(m, "."), false);
    ASSERT_TRUE(unmount(t.get(), m));
    m = mount_rw();
    EXPECT_EQ(query(t.get(), "z://d"), Ent_Kind::DIRECTORY);
    EXPECT_EQ(query(t.get(), "z://e"), Ent_Kind::DIRECTORY);
    EXPECT_EQ(query(t.get(), "z://e/f"), std::nullopt);
    ASSERT_TRUE(unmount(t.get(), m));
}

TEST_F(Zip_Write, RenameCopiesThenRemoves) {
    Mount m = mount_rw(CREATE_NEW);
    ASSERT_TRUE(write_text(t.get(), "z://a.txt", "alpha"));
    ASSERT_TRUE(write_text(t.get(), "z://b.txt", "beta"));
    EXPECT_EQ(mkdir(m, "d"), true);
    EXPECT_FALSE(zip_move(t.get(), "z://a.txt", "z://b.txt"));  // the target exists
    EXPECT_FALSE(zip_move(t.get(), "z://d", "z://e"));          // a directory
    EXPECT_FALSE(zip_move(t.get(), "z://missing", "z://c.txt"));
    EXPECT_FALSE(zip_move(t.get(), "z://a.txt", "z://nowhere/c.txt"));  // no parent folder
    EXPECT_EQ(read_text(t.get(), "z://a.txt"), "alpha");
    EXPECT_TRUE(zip_move(t.get(), "z://a.txt", "z://d/c.txt"));
    EXPECT_EQ(read_text(t.get(), "z://d/c.txt"), "alpha");
    EXPECT_EQ(query(t.get(), "z://a.txt"), std::nullopt);
    ASSERT_TRUE(unmount(t.get(), m));

    m = mount_rw();
    EXPECT_EQ(read_text(t.get(), "z://d/c.txt"), "alpha");
    EXPECT_EQ(read_text(t.get(), "z://a.txt"), std::nullopt);
    EXPECT_EQ(read_text(t.get(), "z://b.txt"), "beta");
    ASSERT_TRUE(unmount(t.get(), m));
}

// A removal drops every copy of the name and keeps everything else, comment included.
TEST_F(Zip_Write, RemoveDropsEveryCopyOfTheName) {
    const auto built = testing::build_zip(
        {{.name = ".//a.txt", .content = bytes_of("first")},  // another spelling of the same name
         {.name = "b.txt", .content = bytes_of("beta"), .deflate = true}},
        "the comment");
    ASSERT_TRUE(testsupport::write_file(archive, testing::text_of(built.bytes)));
    Mount m = mount_rw();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(write_text(t.get(), "z://a.txt", "second"));
    ASSERT_TRUE(write_text(t.get(), "z://c.txt", "gamma"));
    EXPECT_FALSE(remove(t.get(), "z://missing"));
    EXPECT_TRUE(remove(t.get(), "z://a.txt"));
    EXPECT_EQ(read_text(t.get(), "z://a.txt"), std::nullopt);
    EXPECT_EQ(read_text(t.get(), "z://b.txt"), "beta");
    ASSERT_TRUE(write_text(t.get(), "z://d.txt", "delta"));  // stores go on behind the rebuilt entries
    ASSERT_TRUE(unmount(t.get(), m));

    const std::vector<uint8_t> a = file_bytes(archive);
    const std::string tail = "the comment";
    ASSERT_GT(a.size(), tail.size());
    EXPECT_EQ(testing::text_of({a.end() - tail.size(), a.end()}), tail);
    const Zip_End_Record end = peek<Zip_End_Record>(a, a.size() - tail.size() - sizeof(Zip_End_Record));
    EXPECT_EQ(end.total_records, 3);
    EXPECT_EQ(end.disk_records, 3);
    m = mount_zip(t.get(), "z", archive, {File_Flag::READ});
    EXPECT_EQ(read_text(t.get(), "z://b.txt"), "beta");
    EXPECT_EQ(read_text(t.get(), "z://c.txt"), "gamma");
    EXPECT_EQ(read_text(t.get(), "z://d.txt"), "delta");
    EXPECT_FALSE(remove(t.get(), "z://b.txt"));  // mounted for reading only
    ASSERT_TRUE(unmount(t.get(), m));
}

// Stores into a working copy on a mount whose writes fail on request.
struct Zip_Failing_Store : ::testing::Test {
    Test_Context t;
    Mount flaky_mount = nullptr;
    testing::Flaky_FS* fs = nullptr;
    std::vector<uint8_t> original;
    Mount m = nullptr;

    void SetUp() override {
        flaky_mount = mount(t.get(), "flaky", {Mount_Flag::READ, Mount_Flag::WRITE}, &testing::flaky_operations, {});
        ASSERT_NE(flaky_mount, nullptr);
        fs = testing::flaky(flaky_mount);
        original = testing::build_zip({{.name = "a.txt", .content = bytes_of("alpha")}}).bytes;
        fs->files["a.zip"] = original;
        m = mount_zip(t.get(), "z", "flaky://a.zip", READ_WRITE);
        ASSERT_NE(m, nullptr);
    }

    std::vector<uint8_t>& pending() { return fs->files["a.zip.pending"]; }

    // A close that reports a failed store has released its file all the same; only then
    // can the archive be released.
    // What a fresh read-only mount of the archive holds.
    std::map<std::string, std::string> archive_contents() {
        std::map<std::string, std::string> out;
        Mount r = mount_zip(t.get(), "check", "flaky://a.zip", {File_Flag::READ});
        if (r == nullptr) return out;
        for (const Ent& e : list(t.get(), "check://").value_or(std::vector<Ent>{}))
            out[e.name] = read_text(t.get(), "check://" + e.name).value_or("<unreadable>");
        unmount(t.get(), r);
        return out;
    }
};

TEST_F(Zip_Failing_Store, FailureHalfWayIsReportedAndUndone) {
    fs->fail_file = "a.zip.pending";
    fs->fail_from_offset = pending().size() + 40;
    Log_Capture log;
    EXPECT_FALSE(write_text(t.get(), "z://big.txt", std::string(1000, 'b')));
    EXPECT_TRUE(log.contains("the archive was restored")) << log.all();
    EXPECT_EQ(pending(), original);
    EXPECT_EQ(read_text(t.get(), "z://a.txt"), "alpha");

    fs->fail_from_offset = UINT64_MAX;
    EXPECT_TRUE(write_text(t.get(), "z://b.txt", "beta"));
    ASSERT_TRUE(unmount(t.get(), m));
    EXPECT_EQ(archive_contents(), (std::map<std::string, std::string>{{"a.txt", "alpha"}, {"b.txt", "beta"}}));
}

TEST_F(Zip_Failing_Store, DamagedWorkingCopyNeverReplacesTheArchive) {
    fs->write_budget = 35;  // a local header and a little more, then nothing, not even the repair
    Log_Capture log;
    EXPECT_FALSE(write_text(t.get(), "z://big.txt", std::string(1000, 'b')));
    EXPECT_TRUE(log.contains("will not be committed")) << log.all();
    fs->write_budget = UINT64_MAX;
    EXPECT_FALSE(write_text(t.get(), "z://b.txt", "beta"));  // nothing more goes into a damaged copy
    EXPECT_FALSE(remove(t.get(), "z://a.txt"));
    ASSERT_TRUE(unmount(t.get(), m));
    EXPECT_TRUE(log.contains("was left unchanged")) << log.all();
    EXPECT_EQ(fs->files["a.zip"], original);
}

TEST_F(Zip_Failing_Store, FailedCommitIsReported) {
    EXPECT_TRUE(write_text(t.get(), "z://b.txt", "beta"));
    fs->fail_rename = true;
    Log_Capture log;
    ASSERT_TRUE(unmount(t.get(), m));
    EXPECT_TRUE(log.contains("could not replace it")) << log.all();
    EXPECT_EQ(fs->files["a.zip"], original);
    EXPECT_TRUE(fs->files.contains("a.zip.pending"));
}

TEST_F(Zip_Failing_Store, StoresThatCannotBeMadeAreReported) {
    EXPECT_FALSE(write_text(t.get(), "z://" + std::string(5000, 'n'), "long name"));
    // A content whose write failed is not stored.
    Stream s = stream_open_file(t.get(), "z://c.txt", {Stream_Flag::WRITE, Stream_Flag::CREATE});
    ASSERT_NE(s, nullptr);
    static_cast<Zip_File*>(s->file)->content->failed = true;
    EXPECT_FALSE(stream_close(s));
    ASSERT_TRUE(unmount(t.get(), m));
    EXPECT_EQ(archive_contents(), (std::map<std::string, std::string>{{"a.txt", "alpha"}}));
}

TEST(Zip_Read_Only_Store, StoreIntoAnArchiveInMemoryIsRefused) {
    Test_Context t;
    const auto a = testing::build_zip({{.name = "splash.txt", .content = bytes_of("hello")}});
    Mount m = mount_zip_memory(t.get(), "splash", a.bytes);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(write_text(t.get(), "splash://new.txt", "x"));
    EXPECT_EQ(read_text(t.get(), "splash://splash.txt"), "hello");
    EXPECT_TRUE(unmount(t.get(), m));
}

}  // namespace
}  // namespace vfsys
