/*
 * Backs a binser Reader with a file that is loaded on demand: the reader's data spans a buffer
 * sized to the whole file, and the load hook fills it front to back up to each requested end. The
 * Lazy_File behind read_hook_udata lives until destroy_lazy_file_reader closes its stream and
 * deletes it.
 */
#include <algorithm>
#include <memory>

#include "binser/binser.h"
#include "vfsys/stream.h"

namespace binser {

namespace {

constexpr uint64_t chunk_size = 4096;

struct Lazy_File {
    vfsys::Stream stream = nullptr;
    std::vector<uint8_t> buffer;  // the whole file's size, filled front to back
    uint64_t loaded = 0;
    // Once a read fails, nothing more is decoded: the bytes behind it are unknown, and
    // decoding the buffer's zeros would hand the user made-up values.
    bool failed = false;
};

bool load(Reader& reader, uint64_t end) {
    auto* file = static_cast<Lazy_File*>(reader.read_hook_udata);
    if (file->failed) return false;
    if (file->loaded >= end) return true;
    const uint64_t length = file->buffer.size();
    // Reads at least one chunk, clipped to the file's end: with a 10000-byte file, 0 loaded and
    // end 100, count is 4096; with end 9000, it is 9000.
    const uint64_t count = std::min(std::max(chunk_size, end - file->loaded), length - file->loaded);
    for (uint64_t done = 0; done < count;) {
        const uint64_t got = file->stream->ok ? vfsys::stream_read_at(file->stream, file->buffer.data() + file->loaded + done,
                                                                       count - done, file->stream->position)
                                              : 0;
        // A stream that is not ok or returns nothing fails the file for good, and the bytes
        // already read this round never count as loaded.
        if (got == 0) {
            file->failed = true;
            return false;
        }
        done += got;
        file->stream->position += got;
    }
    file->loaded += count;
    return true;
}

}  // namespace

Reader make_lazy_file_reader(vfsys::Stream stream) {
    auto file = std::make_unique<Lazy_File>();
    file->stream = stream;
    if (auto size = vfsys::stream_size(stream))
        file->buffer.resize(*size);
    else
        file->failed = true;

    Reader reader;
    reader.read_hook = load;
    reader.data = file->buffer;
    reader.read_hook_udata = file.release();
    return reader;
}

void destroy_lazy_file_reader(Reader& reader) {
    auto* file = static_cast<Lazy_File*>(reader.read_hook_udata);
    if (file) {
        vfsys::stream_close(file->stream);
        delete file;
    }
    reader = Reader{};
}

}  // namespace binser
