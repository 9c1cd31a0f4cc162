// Reading only the thumbnail of a project file on a worker: the stored bytes and layout
// come back, and files without a readable thumbnail give empty results.

#include <gtest/gtest.h>

#include <cstring>

#include "fumorant2/project/tests/config_fixture.h"
#include "fumorant2/project/thumbnail_preview.h"
#include "fumorant2/project/thumbnail_record.h"
#include "fumorant2/serialize/record_codec.h"
#include "taskpool/taskpool.h"
#include "vfsys/stream.h"

namespace fumorant2::testing {
namespace {

// The record sits at record_at. In the thumbnail container the image bytes follow 56 bytes after
// it.
constexpr uint32_t record_at = 136;
constexpr uint32_t image_at = record_at + 56;
// The preview copies these bytes without decoding them, so their contents do not matter.
const std::string image_bytes = "\xff\xd8 not really a jpeg, but bytes to hand over \xff\xd9";

// A head that points at one thumbnail record, the record, and the image bytes.
std::string container_with_thumbnail() {
    // Sized to end exactly with the image. total_size then matches the file, and cutting a few
    // bytes off the end cuts into the image.
    std::string bytes(image_at + image_bytes.size(), '\0');
    serialize::Header header;
    header.magic = serialize::container_magic;
    header.version = serialize::container_version;
    header.header_size = serialize::header_bytes;
    header.total_size = uint32_t(bytes.size());
    // Points the head at one record. The "no thumbnail" case overwrites this count with 0.
    header.thumbnail = {record_at, 1};
    serialize::encode_record(reinterpret_cast<uint8_t*>(bytes.data()), header);
    serialize::Thumbnail_Record record;
    record.frame_count = 16;
    record.frame_rate = 30;
    record.columns = 4;
    record.rows = 4;
    record.flags = serialize::thumbnail_imported;
    record.image = {image_at, uint32_t(image_bytes.size())};
    serialize::encode_record(reinterpret_cast<uint8_t*>(bytes.data()) + record_at, record);
    std::memcpy(bytes.data() + image_at, image_bytes.data(), image_bytes.size());
    return bytes;
}

// Starts a task pool for each test so the job runs on a worker, and stops the pool before the
// config fixture tears down.
class Thumbnail_Preview_Test : public Config_Test {
protected:
    void SetUp() override {
        Config_Test::SetUp();
        taskpool::init(&pool);
    }
    void TearDown() override {
        taskpool::fini(&pool);
        Config_Test::TearDown();
    }

    // Writes the bytes to a file, queues the job and waits until it clears `busy`. `busy` is set
    // before queuing: setting it after could overwrite the job's clear and leave the wait with no
    // wake-up.
    void preview(const std::string& bytes, Thumbnail_Preview_Request& request) {
        request.path = dir.file("preview.fumo");
        ASSERT_TRUE(testsupport::write_file(request.path, bytes));
        request.vfsys_ctx = &vfs;
        request.busy.store(true);
        taskpool::queue(&pool, thumbnail_preview_read_from_file, &request);
        // The job writes its results under this same mutex, so they are read only after it has
        // published them.
        request.mutex.lock();
        while (request.busy.load()) request.cond.wait(request.mutex);
        request.mutex.unlock();
    }

    taskpool::Context pool;
};

// Every record value comes back unchanged, and the image comes back as the exact stored bytes.
TEST_F(Thumbnail_Preview_Test, ReadsTheStoredBytesAndLayout) {
    Thumbnail_Preview_Request request;
    preview(container_with_thumbnail(), request);
    EXPECT_EQ(std::string(request.image.begin(), request.image.end()), image_bytes);
    EXPECT_EQ(request.frame_count, 16u);
    EXPECT_EQ(request.frame_rate, 30);
    EXPECT_EQ(request.columns, 4u);
    EXPECT_EQ(request.rows, 4u);
    EXPECT_EQ(request.flags, serialize::thumbnail_imported);
}

// Each case breaks one thing in a valid container. The request starts with stale values so the
// test shows that a failure clears them.
TEST_F(Thumbnail_Preview_Test, FilesWithoutAReadableThumbnailGiveNothing) {
    const std::string good = container_with_thumbnail();
    auto with_u32 = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return bytes;
    };
    // with_u32 writes a native-order 32-bit word at a position in a copy of the good bytes.
    const size_t thumbnail_count_at = 104;  // the head's thumbnail: offset at 100, then count
    // The record's image array starts at 24 in its layout, with the offset there and the length
    // four bytes later.
    const size_t image_length_at = record_at + 28;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no thumbnail", with_u32(thumbnail_count_at, 0)},
        {"no magic", "X" + good.substr(1)},
        {"ends before the record", good.substr(0, record_at + 20)},
        {"ends inside the image", good.substr(0, good.size() - 4)},
        {"a record past the end", with_u32(thumbnail_count_at - 4, uint32_t(good.size()))},
        {"a lying image length", with_u32(image_length_at, 0xfffffff0u)},
        {"an image offset past the end", with_u32(image_length_at - 4, 0xfffffff0u)},
        {"ten bytes", good.substr(0, 10)},
    };
    for (const auto& c : cases) {
        Thumbnail_Preview_Request request;
        request.image = {1, 2, 3};
        request.frame_count = 9;
        preview(c.bytes, request);
        EXPECT_TRUE(request.image.empty()) << c.what;
        EXPECT_EQ(request.frame_count, 0u) << c.what;
    }
}

// A head pointing at the tag text, and the text.
std::string container_with_tags(std::string_view text, uint32_t claimed_length) {
    // The text sits at record_at. claimed_length is written independently of the text, so cases
    // can claim more or less than the file holds.
    std::string bytes(record_at + text.size(), '\0');
    serialize::Header header;
    header.magic = serialize::container_magic;
    header.version = serialize::container_version;
    header.header_size = serialize::header_bytes;
    header.total_size = uint32_t(bytes.size());
    header.tags = {record_at, claimed_length};
    serialize::encode_record(reinterpret_cast<uint8_t*>(bytes.data()), header);
    std::memcpy(bytes.data() + record_at, text.data(), text.size());
    return bytes;
}

// Exactly max_tags_bytes (64 KiB) is accepted and one byte more is refused. A zero length gives
// nothing. Claiming 0xffffffff bytes, or one byte past a 4-byte text, fails the bounds checks.
TEST_F(Thumbnail_Preview_Test, TagsAreReadOnlyWhenTheFileHoldsThem) {
    const std::string big(64 << 10, 'x');
    const struct {
        const char* what;
        std::string bytes;
        std::optional<std::string> tags;
    } cases[] = {
        {"two tags", container_with_tags("fire smoke", 10), "fire smoke"},
        {"the largest text", container_with_tags(big, uint32_t(big.size())), big},
        {"no tags", container_with_tags("", 0), std::nullopt},
        {"4 GiB claimed", container_with_tags("fire", 0xffffffffu), std::nullopt},
        {"past the end", container_with_tags("fire", 5), std::nullopt},
        {"over 64 KiB", container_with_tags(big + "y", uint32_t(big.size() + 1)), std::nullopt},
        {"no magic", "X" + container_with_tags("fire", 4).substr(1), std::nullopt},
        {"ten bytes", container_with_tags("fire", 4).substr(0, 10), std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file("tags.fumo");
        ASSERT_TRUE(testsupport::write_file(path, c.bytes));
        // Tags are read on this thread from an open stream, not through the worker job.
        vfsys::Stream stream = vfsys::stream_open_file(&vfs, path, vfsys::Stream_Flags{vfsys::Stream_Flag::READ}, {});
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(read_tags_from_file(stream), c.tags) << c.what;
        vfsys::stream_close(stream);
    }
}

}  // namespace
}  // namespace fumorant2::testing
