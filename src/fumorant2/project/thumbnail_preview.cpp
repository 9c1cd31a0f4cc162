/*
 * Reads a project file's thumbnail without loading the project. It makes three reads at fixed
 * offsets: the head at offset 0, the thumbnail record the head points to, and the image bytes the
 * record points to. Each read is checked against the stream's size first.
 * thumbnail_preview_read_from_file runs as a task pool job: any failure leaves every result zero
 * or empty, and the results are then published under the request's mutex, `busy` is cleared and
 * the waiter is woken. read_tags_from_file uses the same head read to fetch the tag text, from a
 * stream the caller opens and closes.
 */
#include "fumorant2/project/thumbnail_preview.h"

#include <algorithm>
#include <array>

#include "fumorant2/project/thumbnail_record.h"
#include "fumorant2/serialize/record_codec.h"
#include "vfsys/stream.h"

namespace fumorant2 {

namespace {

struct Preview {
    serialize::Thumbnail_Record record;
    std::vector<uint8_t> image;
};

// Refuses a record that would not fit in the file. The offset is compared first so that file_size
// - offset cannot wrap. Example: offset 100 in a 120-byte file leaves 20 bytes, too few for a
// 24-byte record.
template <typename T>
bool read_record_at(vfsys::Stream stream, uint64_t offset, uint64_t file_size, T* out) {
    constexpr uint64_t size = serialize::Layout<T>::size;
    std::array<uint8_t, size> bytes{};
    if (offset > file_size || file_size - offset < size) return false;
    if (vfsys::stream_read_at(stream, bytes.data(), size, offset) != size) return false;
    *out = serialize::decode_record<T>(bytes.data());
    return true;
}

bool read_preview(vfsys::Stream stream, Preview* preview) {
    const std::optional<uint64_t> file_size = vfsys::stream_size(stream);
    if (!file_size) return false;
    serialize::Header header;
    if (!read_record_at(stream, 0, *file_size, &header)) return false;
    // A thumbnail count of 0 means the file stores no thumbnail. Only the first record is read,
    // whatever the count. A head_size larger than this reader knows is refused.
    if (header.magic != serialize::container_magic || header.header_size > serialize::header_bytes ||
        header.thumbnail.length == 0)
        return false;
    if (!read_record_at(stream, header.thumbnail.offset, *file_size, &preview->record)) return false;
    const serialize::Array<uint8_t> image = preview->record.image;
    // Checked before the allocation: the length is the file's word, not a fact.
    if (image.length > max_thumbnail_bytes || uint64_t(image.offset) + image.length > *file_size) return false;
    preview->image.resize(image.length);
    // A zero-length image counts as success without a read.
    return image.length == 0 || vfsys::stream_read_at(stream, preview->image.data(), image.length, image.offset) ==
                                    image.length;
}

}  // namespace

void thumbnail_preview_read_from_file(void* data, int64_t) {
    auto* request = static_cast<Thumbnail_Preview_Request*>(data);
    Preview preview;
    vfsys::Stream stream = vfsys::stream_open_file(request->vfsys_ctx, request->path,
                                                   vfsys::Stream_Flags{vfsys::Stream_Flag::READ}, vfsys::Cache_Policy{});
    if (stream != nullptr) {
        // A file that fails part-way may have filled the record: it reports nothing.
        if (!read_preview(stream, &preview)) preview = {};
        vfsys::stream_close(stream);
    }
    request->mutex.lock();
    request->frame_count = preview.record.frame_count;
    request->frame_rate = preview.record.frame_rate;
    request->columns = preview.record.columns;
    request->rows = preview.record.rows;
    request->flags = preview.record.flags;
    request->image = std::move(preview.image);
    // `busy` is cleared while the mutex is held. A waiter that checks `busy` under the same lock
    // therefore either sees false or is already waiting when the broadcast comes.
    request->busy.exchange(false);
    request->cond.broadcast();
    request->mutex.unlock();
}

}  // namespace fumorant2

namespace fumorant2 {

std::optional<std::string> read_tags_from_file(vfsys::Stream stream) {
    const std::optional<uint64_t> file_size = vfsys::stream_size(stream);
    serialize::Header header;
    if (!file_size || !read_record_at(stream, 0, *file_size, &header)) return std::nullopt;
    const serialize::String tags = header.tags;
    // Checked before the allocation: the length is the file's word, not a fact.
    if (header.magic != serialize::container_magic || tags.length == 0 || tags.length > max_tags_bytes ||
        uint64_t(tags.offset) + tags.length > *file_size)
        return std::nullopt;
    // The buffer is allocated only after the length has passed both the max_tags_bytes bound (64
    // KiB) and the file-size bound.
    std::string text(tags.length, '\0');
    if (vfsys::stream_read_at(stream, text.data(), tags.length, tags.offset) != tags.length) return std::nullopt;
    return text;
}

}  // namespace fumorant2
