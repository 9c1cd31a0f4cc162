// Extracting one entry into a file's private content: stored data is copied, deflated
// data inflated, both checked against the entry's stated size and CRC-32. Memory stays
// bounded whatever the archive claims: data moves through fixed buffers, and output
// beyond the stated size stops the extraction (a zip bomb cannot fill the disk).

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "runtime/log.h"
#include "vfsys/zip_internal.h"

namespace vfsys {

namespace {

constexpr uint64_t input_chunk = 64 * 1024;
constexpr uint64_t output_chunk = 256 * 1024;

template <typename... Args>
bool fail(const Zip_Mount* zip, std::string_view name, fmt::format_string<Args...> format, Args&&... args) {
    runtime::log_error("Zip archive '{}': entry '{}': {}", zip->display_name, name,
                       fmt::format(format, std::forward<Args>(args)...));
    return false;
}

// zlib's crc32 takes its length as a uInt, so longer spans are fed in pieces of at most 2^30
// bytes, and the running value carries across them.
uint32_t crc_update(uint32_t crc, const uint8_t* data, uint64_t size) {
    while (size > 0) {
        const uInt n = uInt(std::min<uint64_t>(size, 1u << 30));
        crc = uint32_t(crc32(crc, data, n));
        data += n;
        size -= n;
    }
    return crc;
}

bool copy_stored(Zip_Mount* zip, std::string_view name, const Zip_Entry& entry, Stream content, uint32_t& crc) {
    // The buffer is no larger than the entry. An empty entry allocates nothing, skips the loop and
    // leaves crc at its initial value.
    std::vector<uint8_t> buffer(std::min<uint64_t>(output_chunk, uint64_t(entry.size)));
    for (uint64_t done = 0; done < uint64_t(entry.size);) {
        const uint64_t n = std::min<uint64_t>(buffer.size(), uint64_t(entry.size) - done);
        if (!zip_read_exact(zip->stream, buffer.data(), n, uint64_t(entry.offset) + done))
            return fail(zip, name, "its data cannot be read");
        crc = crc_update(crc, buffer.data(), n);
        if (!zip_write_exact(content, buffer.data(), n, done))
            return fail(zip, name, "its content cannot be written to a temporary file");
        done += n;
    }
    return true;
}

// Owns a zlib stream and ends it on every return path, but only if initialization succeeded.
struct Inflater {
    z_stream z{};
    bool ready = false;
    // Negative window bits select raw Deflate with no zlib header or trailer.
    Inflater() { ready = inflateInit2(&z, -MAX_WBITS) == Z_OK; }
    ~Inflater() {
        if (ready) inflateEnd(&z);
    }
};

bool inflate_deflated(Zip_Mount* zip, std::string_view name, const Zip_Entry& entry, Stream content, uint32_t& crc) {
    Inflater inflater;
    if (!inflater.ready) return fail(zip, name, "the Deflate decoder cannot be set up");
    z_stream& z = inflater.z;
    // The buffer holds at least one byte, so a zero compressed size still gets a valid buffer.
    // That case then fails on the first pass, with the data ending before the end of the stream.
    std::vector<uint8_t> input(std::min<uint64_t>(input_chunk, std::max<int64_t>(entry.compressed_size, 1)));
    std::vector<uint8_t> output(output_chunk);
    const uint64_t stated = uint64_t(entry.size);
    uint64_t read = 0;
    uint64_t written = 0;
    for (int status = Z_OK; status != Z_STREAM_END;) {
        if (z.avail_in == 0) {
            // Input is refilled only once zlib has used all of it, and never beyond
            // compressed_size, so inflating reads only this entry's data.
            if (read == uint64_t(entry.compressed_size))
                return fail(zip, name, "its deflated data ends before the end of the stream");
            const uint64_t n = std::min<uint64_t>(input.size(), uint64_t(entry.compressed_size) - read);
            if (!zip_read_exact(zip->stream, input.data(), n, uint64_t(entry.offset) + read))
                return fail(zip, name, "its data cannot be read");
            read += n;
            z.next_in = input.data();
            z.avail_in = uInt(n);
        }
        z.next_out = output.data();
        z.avail_out = uInt(output.size());
        status = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR only means no progress was made in this call and is not fatal; the loop
        // refills input or output and tries again.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            return fail(zip, name, "its deflated data is invalid ({})", z.msg ? z.msg : "unknown error");
        const uint64_t produced = output.size() - z.avail_out;
        // written never exceeds stated, so stated - written cannot wrap. With a stated size of 100
        // and 90 bytes already written, 20 more bytes fail here before any of them is written.
        if (produced > stated - written)
            return fail(zip, name, "it inflates to more than its stated size of {} bytes", stated);
        crc = crc_update(crc, output.data(), produced);
        if (produced > 0 && !zip_write_exact(content, output.data(), produced, written))
            return fail(zip, name, "its content cannot be written to a temporary file");
        written += produced;
    }
    // A stream that ends early, such as 60 bytes for a stated size of 100, is caught here.
    if (written != stated)
        return fail(zip, name, "it inflates to {} bytes instead of its stated size of {}", written, stated);
    return true;
}

}  // namespace

// Writes the entry's content into content from offset 0 and checks the CRC over exactly the bytes
// written. When false is returned, the caller decides what to do with content.
bool zip_read_unlocked(Zip_Mount* zip, std::string_view name, const Zip_Entry& entry, Stream content) {
    if (entry.encrypted) return fail(zip, name, "it is encrypted, which is not supported");
    // crc32 called with a null buffer returns zlib's initial CRC value.
    uint32_t crc = uint32_t(crc32(0, nullptr, 0));
    const bool ok = entry.deflated ? inflate_deflated(zip, name, entry, content, crc)
                                   : copy_stored(zip, name, entry, content, crc);
    if (!ok) return false;
    if (crc != entry.crc32)
        return fail(zip, name, "it is damaged: its data has the CRC-32 {:08x}, the archive says {:08x}", crc,
                    entry.crc32);
    return true;
}

}  // namespace vfsys
