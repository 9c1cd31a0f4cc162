// Every kind of value written and read back, from memory and lazily from a file.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "binser/binser.h"
#include "testsupport/temp_dir.h"
#include "vfsys/mount_kinds.h"
#include "vfsys/stream.h"

namespace {

// Long enough that the lazy reader loads it in several chunks, with strings and blobs
// that straddle chunk borders and back-references to strings loaded long before.
std::vector<binser::Value> sample_values(const std::string& long_text, const std::vector<uint8_t>& blob) {
    // Covers each value kind once, including extremes such as INT64_MIN and INT64_MAX in Int4 and
    // a Long_Int below the int64 range.
    std::vector<binser::Value> values = {
        std::monostate{},
        true,
        false,
        binser::Bool2{true, false},
        binser::Bool3{false, true, true},
        binser::Bool4{true, true, false, true},
        int64_t(-9'000'000'000'000'000'000),
        binser::Int2{1, -2},
        binser::Int3{3, -4, 5},
        binser::Int4{INT64_MIN, INT64_MAX, 0, -1},
        -0.125,
        binser::Float2{1.5, -2.5},
        binser::Float3{1e300, -1e-300, 0.0},
        binser::Float4{3.25, 4.5, 5.75, 6.0},
        binser::Bytes(blob),
        std::string_view(long_text),
        std::string_view(""),
        std::string_view("key"),
        binser::Long_Int{static_cast<__int128>(INT64_MIN) * 4 - 3},
    };
    // 300 rounds of "key", an int and the long text. Each repeated string after its first copy is
    // written as a back-reference to that copy.
    for (int i = 0; i < 300; ++i) {
        values.push_back(std::string_view("key"));
        values.push_back(int64_t(i));
        values.push_back(std::string_view(long_text));
    }
    return values;
}

struct Written {
    // 5003 characters, so that one string is larger than any of the small values around it.
    std::string long_text = std::string(5000, 'x') + "end";
    std::vector<uint8_t> blob;
    std::vector<binser::Value> values;
    std::vector<uint8_t> bytes;

    Written() {
        // Bytes of i*7 cut to 8 bits, so the blob is not a single repeated byte.
        for (int i = 0; i < 9000; ++i) blob.push_back(uint8_t(i * 7));
        values = sample_values(long_text, blob);
        binser::Writer w = binser::make_writer();
        for (const auto& v : values) binser::write(w, v);
        bytes = w.data;
        binser::destroy_writer(w);
    }
};

// The empty value writes nothing, so it is not read back.
void expect_read_back(binser::Reader& r, const std::vector<binser::Value>& values) {
    // Counts only the values actually read back, matching the indexes in failure messages.
    size_t index = 0;
    for (const auto& expected : values) {
        if (std::holds_alternative<std::monostate>(expected)) continue;
        binser::Value got = binser::read_value(r);
        // Checking the alternative first ensures std::get<T>(got) below cannot throw.
        ASSERT_EQ(got.index(), expected.index()) << "value " << index;
        std::visit(
            [&](const auto& e) {
                using T = std::decay_t<decltype(e)>;
                const T& g = std::get<T>(got);
                // Bytes is a span and has no ==, so it is compared element by element.
                if constexpr (std::is_same_v<T, binser::Bytes>)
                    EXPECT_TRUE(std::equal(e.begin(), e.end(), g.begin(), g.end())) << "value " << index;
                else
                    EXPECT_TRUE(g == e) << "value " << index;
            },
            expected);
        ++index;
    }
    // Every written byte has been decoded, so one more read hits the end of input.
    EXPECT_TRUE(std::holds_alternative<binser::Error>(binser::read_value(r)));
}

class Sys_Files : public ::testing::Test {
protected:
    vfsys::Context ctx;
    testsupport::Temp_Dir dir;

    void SetUp() override {
        // Mounts the "sys" file operations for reading and writing; TearDown unmounts them.
        ctx.sys_mount = vfsys::mount(&ctx, "sys", {vfsys::Mount_Flag::READ, vfsys::Mount_Flag::WRITE},
                                     &vfsys::sys_operations, {});
        ASSERT_NE(ctx.sys_mount, nullptr);
    }
    void TearDown() override { vfsys::unmount(&ctx, ctx.sys_mount); }

    vfsys::Stream open(const std::string& path, std::optional<vfsys::Cache_Policy> policy) {
        return vfsys::stream_open_file(&ctx, path, {vfsys::Stream_Flag::READ}, policy);
    }
};

TEST(BinserRoundTrip, EveryValueKindThroughMemory) {
    Written w;
    binser::Reader r = binser::make_memory_reader(w.bytes);
    expect_read_back(r, w.values);
}

TEST_F(Sys_Files, EveryValueKindThroughTheLazyFileReader) {
    Written w;
    const std::string path = dir.file("values.bin");
    ASSERT_TRUE(testsupport::write_file(path, std::string(w.bytes.begin(), w.bytes.end())));
    vfsys::Stream s = open(path, vfsys::Cache_Policy{4096, 256});
    ASSERT_NE(s, nullptr);
    binser::Reader r = binser::make_lazy_file_reader(s);
    // The reader's span covers the whole file size before anything is decoded.
    ASSERT_EQ(r.data.size(), w.bytes.size());
    expect_read_back(r, w.values);
    binser::destroy_lazy_file_reader(r);
    // Destroying the lazy reader also closes the stream it was given, leaving no file open on the
    // mount.
    EXPECT_EQ(ctx.sys_mount->statistics.opened_files.load(), 0u);
}

TEST_F(Sys_Files, LazyReaderLoadsOnlyWhatWasDecoded) {
    Written w;
    const std::string path = dir.file("values.bin");
    ASSERT_TRUE(testsupport::write_file(path, std::string(w.bytes.begin(), w.bytes.end())));
    binser::Reader r = binser::make_lazy_file_reader(open(path, vfsys::Cache_Policy{4096, 256}));
    // The first value written was the empty value, which has no bytes, so true comes first.
    EXPECT_TRUE(std::get<bool>(binser::read_value(r)));
    const uint64_t first = ctx.sys_mount->statistics.rd_bytes.load();
    EXPECT_LE(first, 64u * 1024u);  // the page cache may read ahead a few pages, not the file
    binser::destroy_lazy_file_reader(r);
}

// A file that shrinks under the reader after its first 4096 bytes were loaded, in the
// middle of a Float: the value is not made up from the bytes that were read and zeros,
// and every read after the failure fails too.
TEST_F(Sys_Files, FailedLoadMakesEveryLaterReadFail) {
    binser::Writer w = binser::make_writer();
    const std::vector<uint8_t> blob(4090, 0xAB);
    binser::write(w, binser::Bytes(blob));  // bytes 0 to 4094
    binser::write(w, 1.2345678901234567);   // tag at 4095, payload 4096 to 4103
    binser::write(w, true);
    const std::string path = dir.file("values.bin");
    ASSERT_TRUE(testsupport::write_file(path, std::string(w.data.begin(), w.data.end())));

    // No cache policy is passed here.
    binser::Reader r = binser::make_lazy_file_reader(open(path, std::nullopt));
    ASSERT_EQ(r.data.size(), w.data.size());
    EXPECT_TRUE(std::holds_alternative<binser::Bytes>(binser::read_value(r)));
    // Cut to 4100 bytes, so the double's payload, 4096 to 4103, is no longer complete.
    ASSERT_TRUE(testsupport::write_file(path, std::string(w.data.begin(), w.data.begin() + 4100)));
    EXPECT_TRUE(std::holds_alternative<binser::Error>(binser::read_value(r)));
    // The failed Float left the offset at 4096, among the bytes that still exist, yet reads keep
    // failing. The failure stays with the reader rather than depending on where it stands.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::holds_alternative<binser::Error>(binser::read_value(r)));
    binser::destroy_lazy_file_reader(r);
    binser::destroy_writer(w);
}

TEST_F(Sys_Files, EmptyFileReadsAsError) {
    const std::string path = dir.file("empty.bin");
    ASSERT_TRUE(testsupport::write_file(path, ""));
    binser::Reader r = binser::make_lazy_file_reader(open(path, vfsys::Cache_Policy{4096, 256}));
    // The offset 0 already equals the size 0, so read_value returns Error before asking for any
    // bytes.
    EXPECT_TRUE(std::holds_alternative<binser::Error>(binser::read_value(r)));
    binser::destroy_lazy_file_reader(r);
}

}  // namespace
