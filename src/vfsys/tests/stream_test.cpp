// Streams on the sys and mem mounts: the page cache seen from outside, the sequential
// helpers, the close rules and the reporting of failures.

#include <gtest/gtest.h>
#include <zlib.h>

#include <numeric>

#include "testsupport/pattern.h"
#include "testsupport/temp_dir.h"
#include "vfsys/stream.h"
#include "vfsys/tests/test_context.h"

namespace vfsys {
namespace {

using testing::Test_Context;
// The first field is the page size in bytes and the second the most pages held.
// EvictsLeastUsedThenOldest shows the limit with {16, 3}.
constexpr Cache_Policy POLICY{4096, 256};
using testsupport::pattern;

// Turns bytes into a std::string for write_file and read_file comparisons.
std::string as_text(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

TEST(Stream, OpenRefusesMeaninglessFlags) {
    testsupport::Temp_Dir dir;
    Test_Context t;
    // APPEND or CREATE without WRITE is refused, as is READ with APPEND.
    for (Stream_Flags f : {Stream_Flags{Stream_Flag::APPEND}, Stream_Flags{Stream_Flag::CREATE},
                           Stream_Flags{Stream_Flag::READ, Stream_Flag::APPEND}}) {
        EXPECT_EQ(stream_open_file(t.get(), dir.file("x"), f, POLICY), nullptr);
    }
    // Refused opens are not counted among the mount's files.
    EXPECT_EQ(t->sys_mount->statistics.total_files.load(), 0u);
    EXPECT_EQ(stream_open_file(t.get(), dir.file("missing"), {Stream_Flag::READ}, POLICY), nullptr);
    // A missing file without CREATE, and a folder, are refused as well.
    EXPECT_EQ(stream_open_file(t.get(), dir.path(), {Stream_Flag::READ}, POLICY), nullptr);  // a folder
}

TEST(Stream, CachedWriteAcrossPageBoundaryKeepsExactLength) {
    testsupport::Temp_Dir dir;
    Test_Context t;
    const std::string path = dir.file("f.bin");
    ASSERT_TRUE(testsupport::write_file(path, std::string(100, 'a')));

    // {WRITE} with a policy also reads, so the untouched bytes of page 0 survive.
    Stream s = stream_open_file(t.get(), path, {Stream_Flag::WRITE}, POLICY);
    ASSERT_NE(s, nullptr);
    // A write-only open with a policy gets CACHED and READ added.
    EXPECT_TRUE(s->flags.has(Stream_Flag::CACHED));
    EXPECT_TRUE(s->flags.has(Stream_Flag::READ));
    const char ten[] = "0123456789";
    // Bytes 4090 to 4099 span page 0 (up to 4095) and page 1, giving two dirty pages and a size of
    // 4100.
    EXPECT_EQ(stream_write_at(s, ten, 10, 4090), 10u);
    EXPECT_EQ(s->cache.count, 2u);
    EXPECT_TRUE(s->cache.pages[0].dirty && s->cache.pages[1].dirty);
    EXPECT_EQ(stream_size(s), 4100u);
    EXPECT_TRUE(stream_close(s));

    // The 100 original bytes, then zeros from 100 to 4089 (3990 bytes), then the ten digits.
    std::string expected = std::string(100, 'a') + std::string(3990, '\0') + "0123456789";
    EXPECT_EQ(testsupport::read_file(path), expected);

    s = stream_open_file(t.get(), path, {Stream_Flag::READ}, POLICY);
    ASSERT_NE(s, nullptr);
    char back[10];
    EXPECT_EQ(stream_read_at(s, back, sizeof back, 4090), 10u);
    EXPECT_EQ(std::string(back, 10), "0123456789");
    char beyond[4];
    // A read starting at the size returns 0 and clears ok, leaving the size unchanged.
    EXPECT_EQ(stream_read_at(s, beyond, 4, 4100), 0u);  // at the end
    EXPECT_EQ(s->cache.size, 4100u);
    EXPECT_FALSE(s->ok);
    EXPECT_TRUE(stream_close(s));
}

// The cache against a plain byte array: random reads and writes of every size, some
// whole-page runs, others a few bytes, on a cache small enough to evict all the time.
TEST(Stream, CacheAgreesWithPlainFile) {
    testsupport::Temp_Dir dir;
    Test_Context t;
    const std::string path = dir.file("model.bin");
    std::vector<uint8_t> model = pattern(40000, 7);
    ASSERT_TRUE(testsupport::write_file(path, as_text(model)));

    // 512-byte pages with at most four held, so most steps evict.
    Stream s = stream_open_file(t.get(), path, {Stream_Flag::READ, Stream_Flag::WRITE}, Cache_Policy{512, 4});
    ASSERT_NE(s, nullptr);
    std::mt19937 rng(42);
    for (int step = 0; step < 3000; ++step) {
        // Offsets reach past the 40000-byte start, so writes extend the file and reads hit the
        // end.
        uint64_t offset = rng() % 60000;
        // One step in four moves 1 to 8 whole pages; the rest move 1 to 700 bytes.
        uint64_t size = rng() % 4 == 0 ? (rng() % 8 + 1) * 512 : rng() % 700 + 1;
        // One offset in eight is page aligned, so whole-page runs start on a boundary.
        if (rng() % 8 == 0) offset -= offset % 512;
        // One in nine steps truncates, four write and four read.
        switch (rng() % 9) {
        case 0: {
            uint64_t new_size = rng() % 60000;
            ASSERT_TRUE(stream_truncate(s, new_size));
            model.resize(new_size);
            break;
        }
        case 1: case 2: case 3: case 4: {
            std::vector<uint8_t> data = pattern(size, uint32_t(step));
            ASSERT_EQ(stream_write_at(s, data.data(), size, offset), size);
            // Growing the model fills the gap with zeros, as the stream must for bytes never
            // written.
            if (model.size() < offset + size) model.resize(offset + size);
            std::copy(data.begin(), data.end(), model.begin() + offset);
            break;
        }
        default: {
            std::vector<uint8_t> data(size);
            // A read starting past the end expects 0; one crossing the end expects the bytes up to
            // it, e.g. offset 39900 and size 300 on 40000 bytes gives 100.
            uint64_t expected = offset >= model.size() ? 0 : std::min<uint64_t>(size, model.size() - offset);
            ASSERT_EQ(stream_read_at(s, data.data(), size, offset), expected) << "step " << step;
            ASSERT_TRUE(std::equal(data.begin(), data.begin() + expected, model.begin() + offset)) << "step " << step;
            // Clears the not-ok state that a read reaching the end leaves.
            stream_reset(s);
        }
        }
    }
    EXPECT_TRUE(stream_close(s));
    EXPECT_EQ(testsupport::read_file(path), as_text(model));
}

// Large transfers of whole pages the cache does not hold go straight between the file and
// the caller's buffer, loading no page; a held page still answers for its bytes.
TEST(Stream, WholePagesTheCacheDoesNotHoldBypassIt) {
    testsupport::Temp_Dir dir;
    Test_Context t;
    const std::string path = dir.file("direct.bin");
    std::vector<uint8_t> model = pattern(16 * 4096, 3);
    ASSERT_TRUE(testsupport::write_file(path, as_text(model)));
    const auto& stats = t->sys_mount->statistics;

    // 4096-byte pages, at most four held.
    Stream s = stream_open_file(t.get(), path, {Stream_Flag::READ, Stream_Flag::WRITE}, Cache_Policy{4096, 4});
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(stream_write_at(s, "Z", 1, 2 * 4096 + 5), 1u);  // page 2 held, changed, not yet on the file
    model[2 * 4096 + 5] = 'Z';
    ASSERT_EQ(s->cache.count, 1u);

    uint64_t read_before = stats.rd_bytes.load();
    std::vector<uint8_t> back(model.size());
    ASSERT_EQ(stream_read_at(s, back.data(), back.size(), 0), back.size());
    EXPECT_EQ(back, model);
    EXPECT_EQ(s->cache.count, 1u);
    // Pages 0, 1 and 3 to 15 come from the file, 15 × 4096 = 61440 bytes. Page 2's bytes,
    // unflushed 'Z' included, come from the cache, so back still equals the model.
    EXPECT_EQ(stats.rd_bytes.load() - read_before, 15u * 4096);  // every page but the held one, once

    // A write of pages 4 to 11 reaches the file before any flush.
    std::vector<uint8_t> fresh = pattern(8 * 4096, 9);
    // Pages 4 to 11 are whole and not held, so the write skips the cache and loads nothing.
    ASSERT_EQ(stream_write_at(s, fresh.data(), fresh.size(), 4 * 4096), fresh.size());
    std::copy(fresh.begin(), fresh.end(), model.begin() + 4 * 4096);
    EXPECT_EQ(s->cache.count, 1u);
    std::string on_file = testsupport::read_file(path);
    EXPECT_EQ(on_file.substr(4 * 4096, fresh.size()), as_text(fresh));
    // Page 2 on the file still has its original byte, since the dirty page was not written back.
    EXPECT_EQ(on_file[2 * 4096 + 5], char(pattern(16 * 4096, 3)[2 * 4096 + 5]));

    EXPECT_TRUE(stream_close(s));
    // Close writes the dirty page 2 back, so the file matches the model.
    EXPECT_EQ(testsupport::read_file(path), as_text(model));
}

TEST(Stream, TruncateThenGrowLeavesZeros) {
    testsupport::Temp_Dir dir;
    Test_Context t;
    const std::string path = dir.file("t.bin");
    ASSERT_TRUE(testsupport::write_file(path, std::string(10000, 'x')));
    Stream s = stream_open_file(t.get(), path, {Stream_Flag::READ, Stream_Flag::WRITE}, POLICY);
    ASSERT_NE(s, nullptr);
    char c;
    ASSERT_EQ(stream_read_at(s, &c, 1, 50), 1u);  // page 0 held
    // Page 0 is held, so the truncate must drop its bytes past 100; otherwise stale 'x' bytes
    // would come back when the file grows.
    ASSERT_TRUE(stream_truncate(s, 100));
    ASSERT_EQ(stream_write_at(s, "y", 1, 8000), 1u);
    EXPECT_TRUE(stream_close(s));
    // 100 'x', then 7900 zeros up to byte 8000, then 'y'.
    EXPECT_EQ(testsupport::read_file(path), std::string(100, 'x') + std::string(7900, '\0') + "y");
}

TEST(Stream, EvictsLeastUsedThenOldest) {
    testsupport::Temp_Dir dir;
    Test_Context t;
    const std::string path = dir.file("e.bin");
    ASSERT_TRUE(testsupport::write_file(path, as_text(pattern(8 * 16))));
    // 16-byte pages with at most three held, on an eight-page file.
    Stream s = stream_open_file(t.get(), path, {Stream_Flag::READ}, Cache_Policy{16, 3});
    ASSERT_NE(s, nullptr);
    uint8_t b;
    auto touch = [&](uint64_t page) { ASSERT_EQ(stream_read_at(s, &b, 1, page * 16), 1u); };
    touch(0), touch(1), touch(2), touch(0), touch(2);  // uses: page 0 → 1, 1 → 0, 2 → 1
    touch(3);  // evicts page 1, the least used
    auto held = [&] {
        std::vector<uint32_t> pages;
        // Lists page numbers in the order of the cache array.
        for (uint64_t i = 0; i < s->cache.count; ++i) pages.push_back(s->cache.pages[i].page);
        return pages;
    };
    EXPECT_EQ(held(), (std::vector<uint32_t>{0, 2, 3}));
    touch(4);  // page 3 has no hits yet
    EXPECT_EQ(held(), (std::vector<uint32_t>{0, 2, 4}));
    touch(4), touch(5);  // all have one hit now: the oldest load, page 0, goes
    EXPECT_EQ(held(), (std::vector<uint32_t>{2, 4, 5}));
    stream_close(s);
}

TEST(Stream, FlushWritesAllDirtyPagesAndEmptiesCache) {
    testsupport::Temp_Dir dir;
    Test_Context t;
    const std::string path = dir.file("fl.bin");
    Stream s = stream_open_file(t.get(), path, {Stream_Flag::WRITE, Stream_Flag::CREATE}, POLICY);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->cache.extent, 0u);
    // Two bytes at offset 7 of each of pages 0 to 3 leave four dirty pages.
    for (uint64_t page = 0; page < 4; ++page) ASSERT_EQ(stream_write_at(s, "ab", 2, page * 4096 + 7), 2u);
    EXPECT_EQ(s->cache.count, 4u);
    EXPECT_TRUE(stream_flush(s));
    EXPECT_EQ(s->cache.count, 0u);
    // Statistics count four whole pages written, 4 × 4096 bytes.
    EXPECT_EQ(t->sys_mount->statistics.wr_bytes.load(), 4u * 4096);
    // The file still ends at the last byte written: 3 × 4096 + 7 + 2.
    EXPECT_EQ(testsupport::read_file(path).size(), 3u * 4096 + 9);
    EXPECT_TRUE(stream_close(s));
}

TEST(Stream, CopyAndCrc32) {
    testsupport::Temp_Dir dir;
    Test_Context t;
    // Many 4096-byte pages plus a partial one, so the copy and the checksum cross page boundaries.
    const std::vector<uint8_t> data = pattern(300 * 1024 + 123);
    ASSERT_TRUE(write_entire_file(t.get(), dir.file("src"), data));

    Stream src = stream_open_file(t.get(), dir.file("src"), {Stream_Flag::READ}, POLICY);
    Stream dst = stream_open_file(t.get(), dir.file("dst"), {Stream_Flag::WRITE, Stream_Flag::CREATE}, POLICY);
    ASSERT_NE(src, nullptr);
    ASSERT_NE(dst, nullptr);
    src->position = 100;
    // Copies from src's position to dst's position and advances both.
    EXPECT_TRUE(stream_copy(dst, src, data.size() - 100));
    EXPECT_EQ(src->position, data.size());
    EXPECT_EQ(dst->position, data.size() - 100);
    // Copying zero bytes succeeds even at the end.
    EXPECT_TRUE(stream_copy(dst, src, 0));
    EXPECT_FALSE(stream_copy(dst, src, 1));  // nothing left to read
    EXPECT_TRUE(stream_close(dst));

    EXPECT_FALSE(stream_crc32(src));  // the failed copy left it not ok
    stream_reset(src);
    // After the reset, the checksum covers the whole file from offset 0, though position sat at
    // the end, and must equal zlib's crc32 of all the data.
    std::optional<uint32_t> crc = stream_crc32(src);
    ASSERT_TRUE(crc);
    EXPECT_EQ(*crc, uint32_t(crc32(0, data.data(), uInt(data.size()))));
    stream_close(src);

    EXPECT_EQ(read_entire_file(t.get(), dir.file("dst")),
              std::vector<uint8_t>(data.begin() + 100, data.end()));
}

TEST(Stream, ValuesAndWholeFiles) {
    testsupport::Temp_Dir dir;
    Test_Context t;
    Stream s = stream_open_file(t.get(), dir.file("v"), {Stream_Flag::READ, Stream_Flag::WRITE, Stream_Flag::CREATE}, POLICY);
    ASSERT_NE(s, nullptr);
    // Each value is written at position, which moves past it, 9 bytes in all.
    EXPECT_TRUE(stream_write_value<uint64_t>(s, 0x1122334455667788ull));
    EXPECT_TRUE(stream_write_value<uint8_t>(s, 9));
    s->position = 0;
    EXPECT_EQ(stream_read_value<uint64_t>(s), 0x1122334455667788ull);
    EXPECT_EQ(stream_read_value<uint8_t>(s), 9);
    EXPECT_FALSE(stream_read_value<uint8_t>(s));  // past the end
    EXPECT_TRUE(stream_close(s));

    // An empty file reads back as an empty vector, while a missing one gives no value.
    ASSERT_TRUE(write_entire_file(t.get(), dir.file("empty"), {}));
    std::optional<std::vector<uint8_t>> empty = read_entire_file(t.get(), dir.file("empty"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(read_entire_file(t.get(), dir.file("missing")));
}

TEST(Stream, AppendStartsAtTheEnd) {
    testsupport::Temp_Dir dir;
    Test_Context t;
    ASSERT_TRUE(testsupport::write_file(dir.file("log"), "one\n"));
    Stream s = stream_open_file(t.get(), dir.file("log"), {Stream_Flag::READ, Stream_Flag::WRITE, Stream_Flag::APPEND}, POLICY);
    ASSERT_NE(s, nullptr);
    // APPEND puts position at the file's size, 4.
    EXPECT_EQ(s->position, 4u);
    const std::string two = "two\n";
    // stream_write_exact writes at position, here the end.
    EXPECT_TRUE(detail::stream_write_exact(s, two.data(), two.size()));
    EXPECT_TRUE(stream_close(s));
    EXPECT_EQ(testsupport::read_file(dir.file("log")), "one\ntwo\n");
}

TEST(Stream, TemporaryFilesAreRemovedAtClose) {
    testsupport::Temp_Dir dir;
    Test_Context t;
    Stream temp = stream_temp(t.get());
    ASSERT_NE(temp, nullptr);
    const std::string temp_path = temp->path;
    // stream_temp creates a real file on the sys mount whose path contains "/vfsys_"; it exists
    // until close.
    EXPECT_NE(temp_path.find("/vfsys_"), std::string::npos);
    EXPECT_EQ(query(t.get(), temp_path), Ent_Kind::FILE);
    EXPECT_EQ(stream_write_at(temp, "abc", 3, 0), 3u);
    char back[3];
    EXPECT_EQ(stream_read_at(temp, back, 3, 0), 3u);
    EXPECT_TRUE(stream_close(temp));
    EXPECT_FALSE(query(t.get(), temp_path));

    Stream s = stream_open_file(t.get(), dir.file("tmp"), {Stream_Flag::WRITE, Stream_Flag::CREATE, Stream_Flag::TEMPORARY}, POLICY);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(stream_close(s));
    EXPECT_FALSE(query(t.get(), dir.file("tmp")));
    // Both temporary streams were opens on the sys mount, and none stays open.
    EXPECT_EQ(t->sys_mount->statistics.opened_files.load(), 0u);
    EXPECT_EQ(t->sys_mount->statistics.total_files.load(), 2u);
}

TEST(Stream, RemoveOnFailureRemovesOnlyFailedFiles) {
    testsupport::Temp_Dir dir;
    Test_Context t;
    const Stream_Flags writer{Stream_Flag::WRITE, Stream_Flag::CREATE, Stream_Flag::REMOVE_ON_FAILURE};
    const Stream_Flags reader_writer = writer | Stream_Flags{Stream_Flag::READ};

    // A write that moves nothing (an offset no file can have) fails the stream.
    for (std::optional<Cache_Policy> policy : {std::optional<Cache_Policy>(POLICY), std::optional<Cache_Policy>()}) {
        // Each loop runs once with the cache policy and once uncached.
        Stream s = stream_open_file(t.get(), dir.file("bad"), writer, policy);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(stream_write_at(s, "x", 1, UINT64_MAX - 8), 0u);
        EXPECT_FALSE(s->ok);
        stream_close(s);
        // Closing a failed stream removes its file.
        EXPECT_FALSE(query(t.get(), dir.file("bad")));
    }

    Stream good = stream_open_file(t.get(), dir.file("good"), writer, POLICY);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(stream_write_at(good, "x", 1, 0), 1u);
    // A stream that never failed keeps its file.
    EXPECT_TRUE(stream_close(good));
    EXPECT_EQ(testsupport::read_file(dir.file("good")), "x");

    // Reading up to the end is no failure: the file stays.
    for (std::optional<Cache_Policy> policy : {std::optional<Cache_Policy>(POLICY), std::optional<Cache_Policy>()}) {
        Stream s = stream_open_file(t.get(), dir.file("rw"), reader_writer, policy);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(stream_write_at(s, "hello", 5, 0), 5u);
        char buf[16];
        EXPECT_EQ(stream_read_at(s, buf, sizeof buf, 0), 5u);
        EXPECT_EQ(stream_read_at(s, buf, sizeof buf, 5), 0u);
        EXPECT_FALSE(s->ok);
        EXPECT_TRUE(stream_close(s));
        EXPECT_EQ(testsupport::read_file(dir.file("rw")), "hello");
    }
}

TEST(Stream, ReadAllOfFailedStreamFails) {
    Test_Context t;
    std::vector<uint8_t> bytes = pattern(5000);
    // mem_link gives a mem path over the given bytes.
    std::optional<std::string> path = mem_link(t.get(), bytes, false);
    ASSERT_TRUE(path);
    Stream s = stream_open_file(t.get(), *path, {Stream_Flag::READ});
    ASSERT_NE(s, nullptr);

    // A read that only ends leaves read_all working (it starts over from 0).
    char c;
    EXPECT_EQ(stream_read_at(s, &c, 1, 5000), 0u);
    // read_all starts over from 0 after a read that only reached the end.
    EXPECT_EQ(stream_read_all(s), bytes);

    // A failed transfer (a borrowed file cannot be written) makes read_all fail.
    EXPECT_EQ(stream_write_at(s, "x", 1, 0), 0u);
    // A failed write makes read_all fail until stream_reset.
    EXPECT_FALSE(stream_read_all(s));
    stream_reset(s);
    EXPECT_EQ(stream_read_all(s), bytes);
    stream_close(s);
}

// /dev/full takes opens and writes into the cache, then refuses every byte at write-back.
TEST(Stream, WriteBackFailuresAreReported) {
    Test_Context t;
    if (!query(t.get(), "/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::vector<uint8_t> bytes(10, 1);
    // The whole-file write fails on /dev/full.
    EXPECT_FALSE(write_entire_file(t.get(), "/dev/full", bytes));

    Stream s = stream_open_file(t.get(), "/dev/full", {Stream_Flag::WRITE}, POLICY);
    ASSERT_NE(s, nullptr);
    // The write only reaches the cache, so it reports every byte.
    EXPECT_EQ(stream_write_at(s, bytes.data(), bytes.size(), 0), bytes.size());
    EXPECT_FALSE(stream_flush(s));
    EXPECT_EQ(s->cache.count, 1u);  // the page is kept, still dirty
    EXPECT_FALSE(stream_close(s));
    // close reports the failure yet still releases the file.
    EXPECT_EQ(t->sys_mount->statistics.opened_files.load(), 0u);
}

TEST(Stream, LockedReadReadsThroughTheStream) {
    Test_Context t;
    std::optional<std::string> path = mem_link(t.get(), std::vector<uint8_t>{1, 2, 3}, true);
    // Locked_Read holds the stream that stream_read_at_locked reads through.
    Locked_Read user;
    user.stream = stream_open_file(t.get(), *path, {Stream_Flag::READ});
    ASSERT_NE(user.stream, nullptr);
    uint8_t out[3];
    // All three bytes come back from offset 0.
    EXPECT_EQ(stream_read_at_locked(&user, out, 3, 0), 3u);
    EXPECT_EQ(out[2], 3);
    stream_close(user.stream);
}

}  // namespace
}  // namespace vfsys
