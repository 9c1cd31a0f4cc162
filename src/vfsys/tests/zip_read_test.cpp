// The zip mount reading archives: archives of other tools, the checks on untrusted
// archives and entries, dates, listing and the rules of opening.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "testsupport/pattern.h"
#include "testsupport/temp_dir.h"
#include "vfsys/tests/test_context.h"
#include "vfsys/tests/zip_test_support.h"
#include "vfsys/zip_internal.h"

namespace vfsys {
namespace {

using testing::Built_Entry;
using testing::Log_Capture;
using testing::Test_Context;
using testing::bytes_of;
using testing::read_text;
using testsupport::pattern;

// Flag set passed to each mount_zip that only reads, so nothing in these tests asks the zip mount
// to write back.
constexpr File_Flags READ_ONLY{File_Flag::READ};

// The line number cycles every 97 lines, so the text repeats often and compresses well; 5000 lines
// give a file large enough that deflated and stored archives clearly differ.
std::string compressible_text(size_t lines) {
    std::string s;
    for (size_t i = 0; i < lines; ++i) s += "line " + std::to_string(i % 97) + " of the sample text\n";
    return s;
}

// std::system returns the shell's exit status, so 0 means every command in the string succeeded.
int run(const std::string& command) { return std::system(command.c_str()); }

// Reaches the zip mount's own state through the mount's instance pointer, so a test can inspect
// parsed entries directly.
Zip_Mount* zip_of(Mount m) { return static_cast<Zip_Mount*>(m->instance); }

struct Zip_Read : ::testing::Test {
    testsupport::Temp_Dir dir;
    Test_Context t;

    // Writes the bytes under the temporary folder and returns the path; it uses EXPECT, not
    // ASSERT, so a failed write still lets the caller go on to the mount.
    std::string archive(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir.file(name);
        EXPECT_TRUE(testsupport::write_file(path, testing::text_of(bytes)));
        return path;
    }
};

// Archives made by zip (stored and at its best compression) and by Python's zipfile
// (mixed methods, an archive comment, no directory records) read back byte for byte.
TEST_F(Zip_Read, ArchivesOfOtherToolsMountAndRead) {
    // The expected contents cover a compressible file, a 300 KiB binary pattern, an empty file,
    // and a file two folders deep.
    const std::map<std::string, std::string> files = {
        {"a.txt", compressible_text(5000)},
        {"bin.dat", testing::text_of(pattern(300 * 1024, 7))},
        {"empty.txt", ""},
        {"d/e/deep.txt", "deep\n"},
    };
    const std::string src = dir.file("src");
    for (const auto& [name, content] : files) {
        // Creates the parent folders first, so "d/e/deep.txt" has somewhere to go.
        std::filesystem::create_directories(std::filesystem::path(src + "/" + name).parent_path());
        ASSERT_TRUE(testsupport::write_file(src + "/" + name, content));
    }
    // The commands run from inside src so stored names are relative; -0 stores every file and -9
    // deflates at the highest level.
    ASSERT_EQ(run("cd '" + src + "' && zip -q -0 -r ../stored.zip . && zip -q -9 -r ../best.zip ."), 0);
    // The script alternates deflated and stored entries over the sorted names and adds only files,
    // so python.zip holds no directory records.
    const std::string py =
        "import os, sys, zipfile\n"
        "src, out = sys.argv[1], sys.argv[2]\n"
        "with zipfile.ZipFile(out, 'w') as z:\n"
        "    z.comment = b'made by zipfile, with a comment'\n"
        "    for i, name in enumerate(sorted(['a.txt', 'bin.dat', 'empty.txt', 'd/e/deep.txt'])):\n"
        "        method = zipfile.ZIP_DEFLATED if i % 2 == 0 else zipfile.ZIP_STORED\n"
        "        z.write(os.path.join(src, name), name, compress_type=method)\n";
    ASSERT_TRUE(testsupport::write_file(dir.file("make.py"), py));
    ASSERT_EQ(run("/usr/bin/python3 '" + dir.file("make.py") + "' '" + src + "' '" + dir.file("python.zip") + "'"), 0);

    // All three archives must give the same bytes, listing and folders.
    for (const char* archive : {"stored.zip", "best.zip", "python.zip"}) {
        SCOPED_TRACE(archive);
        // The same label is reused on each pass, which works only because the mount is unmounted
        // at the end of the loop; a taken label is refused.
        Mount m = mount_zip(t.get(), "z", dir.file(archive), READ_ONLY);
        ASSERT_NE(m, nullptr);
        for (const auto& [name, content] : files) EXPECT_EQ(read_text(t.get(), "z://" + name), content) << name;
        std::optional<std::vector<Ent>> root = list(t.get(), "z://");
        ASSERT_TRUE(root);
        std::set<std::string> names;
        // A trailing slash marks directories, so a file and a folder cannot be mistaken for one
        // another in the comparison.
        for (const Ent& e : *root) names.insert(e.name + (e.kind == Ent_Kind::DIRECTORY ? "/" : ""));
        // "d/" appears even for python.zip, which has no directory records, so folders are
        // inferred from the entry names.
        EXPECT_EQ(names, (std::set<std::string>{"a.txt", "bin.dat", "empty.txt", "d/"}));
        // The inner folder "d/e" is likewise inferred from "d/e/deep.txt" alone.
        EXPECT_EQ(query(t.get(), "z://d/e"), Ent_Kind::DIRECTORY);
        EXPECT_TRUE(unmount(t.get(), m));
    }
    Mount best = mount_zip(t.get(), "z", dir.file("best.zip"), READ_ONLY);
    ASSERT_NE(best, nullptr);
    // Checks that the -9 archive really deflated a.txt, so the inflate path was exercised above.
    EXPECT_TRUE(zip_of(best)->entries.at("a.txt").deflated);
    EXPECT_TRUE(unmount(t.get(), best));
}

TEST_F(Zip_Read, EmptyArchiveFromCreateIsTheBareEndRecord) {
    const std::string path = dir.file("new.zip");
    // CREATE on a path that does not exist yet makes an empty archive.
    Mount m = mount_zip(t.get(), "z", path, {File_Flag::READ, File_Flag::WRITE, File_Flag::CREATE});
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(unmount(t.get(), m));
    // The archive is written by the unmount: the four-byte signature plus 18 zero bytes, 22 bytes
    // in all.
    EXPECT_EQ(testsupport::read_file(path), std::string("PK\x05\x06", 4) + std::string(18, '\0'));

    // Reopening without CREATE proves the 22-byte file is accepted as a valid empty archive.
    m = mount_zip(t.get(), "z", path, {File_Flag::READ, File_Flag::WRITE});
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(list(t.get(), "z://")->size(), 0u);
    EXPECT_TRUE(unmount(t.get(), m));
}

// Broken archives are refused whole, with a message that says what is wrong.
TEST_F(Zip_Read, UntrustedArchivesAreRefusedWithClearErrors) {
    // A valid one-entry archive that most cases below copy and damage at a known offset.
    const testing::Built_Archive good = testing::build_zip({{.name = "a.txt", .content = bytes_of("alpha")}});
    // The start of the first central record and of the end record are the bases for the byte
    // patches.
    const uint64_t central = good.central_offsets[0];
    const uint64_t end = good.end_offset;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Each change works on its own copy of the good bytes, so cases do not affect each other.
    auto changed = [&](auto change) {
        std::vector<uint8_t> b = good.bytes;
        change(b);
        return b;
    };
    // Four signature bytes, 16 filler bytes and two 0xFF bytes make 22 bytes, so a search from the
    // end finds a record-shaped signature whose last field claims far more bytes than follow it.
    std::string signature_in_comment = std::string("PK\x05\x06", 4) + std::string(16, 'x') + "\xFF\xFF";
    // 21 bytes is one short of the 22-byte bare end record, too small to hold one.
    const Case cases[] = {
        {"21 bytes", std::vector<uint8_t>(21, 0), "no end of central directory"},
        {"no end signature", std::vector<uint8_t>(100, 'z'), "no end of central directory"},
        {"signature in the comment with a length past the end",
         testing::build_zip({{.name = "a.txt", .content = bytes_of("alpha")}}, signature_in_comment).bytes,
         "no end of central directory"},
        {"method 12", testing::build_zip({{.name = "a.txt", .content = bytes_of("x"), .method = 12}}).bytes,
         "compression method 12"},
        {"data descriptor",
         testing::build_zip({{.name = "a.txt", .content = bytes_of("x"), .flags = 8, .local_sizes = 0}}).bytes,
         "data descriptor"},
        {"empty name", testing::build_zip({{.name = "", .content = bytes_of("x")}}).bytes, "empty name"},
        {"name of 5000 bytes", testing::build_zip({{.name = std::string(5000, 'n'), .content = {}}}).bytes,
         "at most 4096"},
        {"record counts differ", changed([&](auto& b) { testing::poke<uint16_t>(b, end + 8, 2); }), "several disks"},
        {"directory offset beyond the end",
         changed([&](auto& b) { testing::poke<uint32_t>(b, end + 16, 1'000'000); }), "beyond the end record"},
        {"more records than the directory holds", changed([&](auto& b) {
             // Both counts are set to 40 so they agree and avoid the "several disks" error,
             // leaving only the overrun of the directory.
             testing::poke<uint16_t>(b, end + 8, 40);
             testing::poke<uint16_t>(b, end + 10, 40);
         }),
         "runs past the central directory"},
        {"central signature", changed([&](auto& b) { b[central] = 'X'; }), "no valid signature"},
        {"name length past the directory", changed([&](auto& b) { testing::poke<uint16_t>(b, central + 28, 4000); }),
         "runs past the central directory"},
        {"local header beyond the file",
         changed([&](auto& b) { testing::poke<uint32_t>(b, central + 42, 0xFFFFFFF0u); }), "beyond the end of"},
        {"local header disagrees", changed([&](auto& b) { testing::poke<uint32_t>(b, 14, 0x12345678u); }),
         "disagrees with its central record"},
        {"local name differs", changed([&](auto& b) { b[30] = 'b'; }), "the local header of 'a.txt' names it 'b.txt'"},
        {"data past the end", changed([&](auto& b) {
             // All four size fields get the same value, so central and local records still agree
             // and only the bounds check against the archive's length can fail.
             for (uint64_t at : {central + 20, central + 24, uint64_t(18), uint64_t(22)})
                 testing::poke<uint32_t>(b, at, 0x7FFFFFFFu);
         }),
         "runs past the end of the archive"},
        {"name above the root", testing::build_zip({{.name = "../evil", .content = bytes_of("x")}}).bytes,
         "entry '../evil' lies outside the archive's root"},
        {"name that climbs back out", testing::build_zip({{.name = "a/..\\../evil", .content = {}}}).bytes,
         "lies outside the archive's root"},
        {"file named as the root", testing::build_zip({{.name = "a/..", .content = bytes_of("x")}}).bytes,
         "entry 'a/..' names the archive's root, not a file"},
    };
    // Every case is written to the same "bad.zip" path, overwriting the previous one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log_Capture log;
        // The whole mount is refused, not only the bad entry.
        EXPECT_EQ(mount_zip(t.get(), "z", archive("bad.zip", c.bytes), READ_ONLY), nullptr);
        EXPECT_TRUE(log.contains(c.message)) << log.all();
        // Three is the sys, dev and mem mounts from Test_Context, so a refused archive adds no
        // mount.
        EXPECT_EQ(t->mounts.size(), 3u);
        // A refused archive must also leave no file open on the sys mount.
        EXPECT_EQ(t->sys_mount->statistics.opened_files.load(), 0u);
    }
    Mount m = mount_zip(t.get(), "z", archive("good.zip", good.bytes), READ_ONLY);
    EXPECT_NE(m, nullptr);
    EXPECT_TRUE(unmount(t.get(), m));
}

// An archive whose comment is 10 bytes is found behind it.
TEST_F(Zip_Read, EndRecordIsFoundBeforeAComment) {
    // The ten-byte comment sits after the end record, so the reader has to search backward past
    // it.
    const auto a = testing::build_zip({{.name = "a.txt", .content = bytes_of("alpha")}}, "0123456789");
    Mount m = mount_zip(t.get(), "z", archive("c.zip", a.bytes), READ_ONLY);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(read_text(t.get(), "z://a.txt"), "alpha");
    EXPECT_TRUE(unmount(t.get(), m));
}

// Entries are checked when they are opened: the mount stands, the entry does not open.
TEST_F(Zip_Read, DamagedEntriesDoNotOpen) {
    const auto text = bytes_of(compressible_text(2000));
    // 50 MiB of zeros deflate to very little; with a stated size of 1000 and CRC 0, the read must
    // fail on the size check, whose message is expected below, not on the CRC.
    std::vector<uint8_t> zeros(50 * 1024 * 1024, 0);
    testing::Built_Archive a = testing::build_zip({
        {.name = "good.txt", .content = text, .deflate = true},
        {.name = "flipped.txt", .content = bytes_of("stored bytes")},
        {.name = "short.txt", .content = text, .deflate = true, .size = uint32_t(text.size() - 1)},
        {.name = "long.txt", .content = text, .deflate = true, .size = uint32_t(text.size() + 1)},
        {.name = "bomb.bin", .content = zeros, .deflate = true, .crc = 0, .size = 1000},
        {.name = "garbage.txt", .content = text, .deflate = true},
        {.name = "secret.txt", .content = bytes_of("x"), .flags = zip_flag_encrypted},
    });
    // One byte of flipped.txt's data, and the start of garbage.txt's Deflate stream.
    const uint64_t flipped = testing::peek<uint32_t>(a.bytes, a.central_offsets[1] + 42) + 30 + 11;
    // Changing one stored byte leaves the sizes intact, so only the CRC-32 check catches it.
    a.bytes[flipped] ^= 0x20;
    const uint64_t garbage = testing::peek<uint32_t>(a.bytes, a.central_offsets[5] + 42) + 30 + 11;
    // Four 0xFF bytes at the start of the Deflate stream make it invalid.
    for (int i = 0; i < 4; ++i) a.bytes[garbage + i] = 0xFF;

    // The mount succeeds because entries are checked only when opened.
    Mount m = mount_zip(t.get(), "z", archive("entries.zip", a.bytes), READ_ONLY);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(read_text(t.get(), "z://good.txt"), testing::text_of(text));
    const std::pair<const char*, const char*> cases[] = {
        {"flipped.txt", "CRC-32"},
        {"short.txt", "inflates to more than its stated size"},
        {"long.txt", "instead of its stated size"},
        {"bomb.bin", "inflates to more than its stated size of 1000 bytes"},
        {"garbage.txt", "deflated data is invalid"},
        {"secret.txt", "encrypted"},
    };
    // Each failure must log both its reason and the entry's name.
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        Log_Capture log;
        EXPECT_EQ(read_text(t.get(), std::string("z://") + name), std::nullopt);
        EXPECT_TRUE(log.contains(message)) << log.all();
        EXPECT_TRUE(log.contains(name)) << log.all();
    }
    EXPECT_EQ(t->sys_mount->statistics.opened_files.load(), 1u);  // the archive only: no temporary file stays
    EXPECT_TRUE(unmount(t.get(), m));
}

// The day field is the day of the month (1 to 31), as every zip tool writes it.
TEST_F(Zip_Read, DosDatesUseTheStandardDay) {
    struct Case {
        uint16_t date, time;
        int64_t seconds;
    };
    // Invalid dates map to 0 rather than being refused. As a worked example, 0x5821 has year field
    // 44 (1980+44 = 2024), month 1 and day 1.
    const Case cases[] = {
        {0x5821, 0, 1704067200},           // 2024-01-01 00:00:00
        {0x583F, 0xBF7D, 1706745599 - 1},  // 2024-01-31 23:59:58
        {0x585D, 0x645C, 1709210096},      // 2024-02-29 12:34:56
        {0x5820, 0, 0},                    // day 0
        {0x565D, 0, 0},                    // 2023-02-29
        {0x5821, 24 << 11, 0},             // hour 24
        {0x5821, 60 << 5, 0},              // minute 60
        {(0x5821 & ~(15 << 5)) | (13 << 5), 0, 0},  // month 13
    };
    std::vector<Built_Entry> entries;
    for (size_t i = 0; i < std::size(cases); ++i)
        entries.push_back({.name = "f" + std::to_string(i), .content = {}, .dos_date = cases[i].date, .dos_time = cases[i].time});
    Mount m = mount_zip(t.get(), "z", archive("dates.zip", testing::build_zip(entries).bytes), READ_ONLY);
    ASSERT_NE(m, nullptr);
    std::optional<std::vector<Ent>> root = list(t.get(), "z://");
    ASSERT_TRUE(root);
    std::map<std::string, int64_t> times;
    for (const Ent& e : *root) times[e.name] = e.mtime;
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(times.at("f" + std::to_string(i)), cases[i].seconds * 1'000'000'000) << i;
    EXPECT_TRUE(unmount(t.get(), m));
}

TEST_F(Zip_Read, ListingQueriesAndPaths) {
    const auto a = testing::build_zip({
        {.name = "a.txt", .content = bytes_of("alpha"), .dos_date = 0x5821, .dos_time = 0x645C},
        {.name = "d/b.txt", .content = bytes_of("beta")},
    });
    Mount m = mount_zip(t.get(), "z", archive("l.zip", a.bytes), READ_ONLY);
    ASSERT_NE(m, nullptr);
    std::optional<std::vector<Ent>> root = list(t.get(), "z://");
    ASSERT_TRUE(root);
    ASSERT_EQ(root->size(), 2u);
    std::map<std::string, Ent> by_name;
    for (const Ent& e : *root) by_name[e.name] = e;
    EXPECT_EQ(by_name.at("a.txt").kind, Ent_Kind::FILE);
    // Time 0x645C holds hour 12, minute 34 and seconds field 28 (times 2 = 56), so 1704067200 +
    // 45296 seconds.
    EXPECT_EQ(by_name.at("a.txt").mtime, (1704067200 + 12 * 3600 + 34 * 60 + 56) * 1'000'000'000LL);
    EXPECT_EQ(by_name.at("d").kind, Ent_Kind::DIRECTORY);
    // A folder made only from entry names has no date of its own, so it reads as 0.
    EXPECT_EQ(by_name.at("d").mtime, 0);
    // Listing a file, like listing a missing path, gives no result.
    EXPECT_FALSE(list(t.get(), "z://a.txt"));
    EXPECT_FALSE(list(t.get(), "z://missing"));

    EXPECT_EQ(query(t.get(), "z://."), Ent_Kind::DIRECTORY);
    EXPECT_EQ(query(t.get(), "z://d/b.txt"), Ent_Kind::FILE);
    EXPECT_EQ(query(t.get(), "z://nothing"), std::nullopt);
    // Path cleaning turns "." into the empty root path and drops empty and "." elements.
    EXPECT_EQ(mount_abspath(m, "."), "");
    EXPECT_EQ(mount_abspath(m, "d//./b.txt"), "d/b.txt");

    // ".." is resolved in the lookup, so "d/.." leads back to the root.
    EXPECT_EQ(read_text(t.get(), "z://d/../a.txt"), "alpha");
    EXPECT_EQ(read_text(t.get(), "z:///a.txt"), std::nullopt);  // no name begins with "/"
    EXPECT_EQ(read_text(t.get(), "z://d"), std::nullopt);       // a directory
    EXPECT_TRUE(unmount(t.get(), m));
}

// Entry names are cleaned as lookups clean paths: empty, "." and ".." elements and
// backslashes make no folders of their own, and every entry opens by its clean name.
TEST_F(Zip_Read, EntryNamesAreCleanedLikeLookups) {
    // "e/../x" cleans to "x", so no folder "e" appears; "./" cleans to the root and adds nothing;
    // "f//g/" makes the folder "f/g".
    const auto a = testing::build_zip({
        {.name = "a//b", .content = bytes_of("1")},
        {.name = "a/./c", .content = bytes_of("2")},
        {.name = "a/\\/d", .content = bytes_of("3")},
        {.name = "e/../x", .content = bytes_of("4")},
        {.name = "./", .content = {}},
        {.name = "f//g/", .content = {}},
    });
    Mount m = mount_zip(t.get(), "z", archive("n.zip", a.bytes), READ_ONLY);
    ASSERT_NE(m, nullptr);
    auto names = [&](const char* folder) {
        std::vector<std::string> out;
        if (std::optional<std::vector<Ent>> ents = list(t.get(), folder))
            for (const Ent& e : *ents) out.push_back(e.name);
        std::sort(out.begin(), out.end());
        return out;
    };
    // Only "a", "f" and "x" appear at the root: no empty, "." or "e" folder.
    EXPECT_EQ(names("z://"), (std::vector<std::string>{"a", "f", "x"}));
    // The backslash in "a/\\/d" counts as a separator, so that entry becomes "a/d" beside "a/b"
    // and "a/c".
    EXPECT_EQ(names("z://a"), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(names("z://f"), (std::vector<std::string>{"g"}));
    EXPECT_EQ(query(t.get(), "z://f/g"), Ent_Kind::DIRECTORY);
    EXPECT_EQ(read_text(t.get(), "z://a/b"), "1");
    EXPECT_EQ(read_text(t.get(), "z://a/c"), "2");
    EXPECT_EQ(read_text(t.get(), "z://a/d"), "3");
    EXPECT_EQ(read_text(t.get(), "z://x"), "4");
    EXPECT_TRUE(unmount(t.get(), m));
}

// Each open gets its own copy of the entry's bytes, so writes go to that copy and stay out of
// other streams.
TEST_F(Zip_Read, OpeningGivesPrivateCopies) {
    const auto a = testing::build_zip({{.name = "a.txt", .content = bytes_of("alpha")}});
    Mount m = mount_zip(t.get(), "z", archive("o.zip", a.bytes), {File_Flag::READ, File_Flag::WRITE});
    ASSERT_NE(m, nullptr);
    const Cache_Policy policy{4096, 256};
    // The mount is writable, yet creating a file under a folder that does not exist fails, as does
    // opening a missing entry for reading.
    EXPECT_EQ(stream_open_file(t.get(), "z://x/b.txt", {Stream_Flag::WRITE, Stream_Flag::CREATE}, policy), nullptr);
    EXPECT_EQ(stream_open_file(t.get(), "z://missing.txt", {Stream_Flag::READ}, policy), nullptr);

    Stream write_only = stream_open_file(t.get(), "z://a.txt", {Stream_Flag::WRITE}, policy);
    ASSERT_NE(write_only, nullptr);
    // A stream opened only for writing starts empty, not with the entry's five bytes.
    EXPECT_EQ(stream_size(write_only), 0u);
    Stream first = stream_open_file(t.get(), "z://a.txt", {Stream_Flag::READ, Stream_Flag::WRITE}, policy);
    Stream second = stream_open_file(t.get(), "z://a.txt", {Stream_Flag::READ}, policy);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The write lands only in first's copy.
    EXPECT_EQ(stream_write_at(first, "ALP", 3, 0), 3u);
    char back[5];
    // second still reads the archive's original bytes.
    EXPECT_EQ(stream_read_at(second, back, 5, 0), 5u);
    EXPECT_EQ(std::string(back, 5), "alpha");
    // first sees its own write over the first three bytes.
    EXPECT_EQ(stream_read_at(first, back, 5, 0), 5u);
    EXPECT_EQ(std::string(back, 5), "ALPha");
    stream_close(second);
    stream_close(first);
    stream_close(write_only);
    EXPECT_TRUE(unmount(t.get(), m));
}

TEST_F(Zip_Read, ArchiveInMemoryMountsReadOnly) {
    const auto a = testing::build_zip({{.name = "splash.txt", .content = bytes_of("hello"), .deflate = true}});
    // The in-memory archive is held through the mem mount, as the open-file counts below show.
    Mount m = mount_zip_memory(t.get(), "splash", a.bytes);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(read_text(t.get(), "splash://splash.txt"), "hello");
    EXPECT_EQ(mount_zip_memory(t.get(), "splash", a.bytes), nullptr);  // the label is taken
    EXPECT_EQ(t->mem_mount->statistics.opened_files.load(), 1u);      // the refused one left nothing open
    EXPECT_TRUE(unmount(t.get(), m));
    EXPECT_EQ(t->mem_mount->statistics.opened_files.load(), 0u);
}

}  // namespace
}  // namespace vfsys
