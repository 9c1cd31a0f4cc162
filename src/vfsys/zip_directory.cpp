// Reading an archive's directory: the end record, the central records and the local
// headers they point at. Every count, offset and size comes from an untrusted file and
// is checked before it is used.

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/log.h"
#include "vfsys/zip_internal.h"

namespace vfsys {

namespace {

// The end record's comment length is 16 bits, so a record further from the end than
// this can never have its comment end exactly at the end of the file.
constexpr uint64_t max_end_span = sizeof(Zip_End_Record) + 0xFFFF;

// Logs the message prefixed with the archive's display name and always returns false, so callers
// can return its result directly.
template <typename... Args>
bool fail(const Zip_Mount* zip, fmt::format_string<Args...> format, Args&&... args) {
    runtime::log_error("Zip archive '{}': {}", zip->display_name, fmt::format(format, std::forward<Args>(args)...));
    return false;
}

}  // namespace

// Loops because stream_read_at may return fewer bytes than asked for; a read that returns zero
// fails the whole call.
bool zip_read_exact(Stream stream, void* data, uint64_t size, uint64_t offset) {
    auto* p = static_cast<uint8_t*>(data);
    for (uint64_t done = 0; done < size;) {
        const uint64_t got = stream_read_at(stream, p + done, size - done, offset + done);
        if (got == 0) return false;
        done += got;
    }
    return true;
}

// Partial writes are continued at the advanced offset, and a write that stores nothing fails the
// whole call.
bool zip_write_exact(Stream stream, const void* data, uint64_t size, uint64_t offset) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (uint64_t done = 0; done < size;) {
        const uint64_t put = stream_write_at(stream, p + done, size - done, offset + done);
        if (put == 0) return false;
        done += put;
    }
    return true;
}

std::string zip_normalize_path(std::string_view path) { return path_clean(path_to_forward_slashes(path)); }

// Scans only the file's last max_end_span bytes. For a 100-byte file, span is 100 and base is 0.
// For a 1 MiB file, base is 1 MiB minus max_end_span. A record found at tail index i sits at base
// + i.
std::optional<Zip_End> zip_find_end_record(Stream archive) {
    const std::optional<uint64_t> size = stream_size(archive);
    if (!size || *size < sizeof(Zip_End_Record)) return std::nullopt;
    const uint64_t span = std::min(*size, max_end_span);
    const uint64_t base = *size - span;
    std::vector<uint8_t> tail(span);
    if (!zip_read_exact(archive, tail.data(), span, base)) return std::nullopt;

    // Backwards from the last place a record fits. A candidate whose comment would run
    // past the end ends the search: the archive is not trusted to have a real one before.
    for (uint64_t i = span - sizeof(Zip_End_Record);; --i) {
        // The bytes are copied with memcpy because a candidate can start at any offset, where
        // reading a uint32_t directly could be misaligned.
        uint32_t signature;
        std::memcpy(&signature, tail.data() + i, 4);
        if (signature == zip_end_signature) {
            uint16_t comment_length;
            std::memcpy(&comment_length, tail.data() + i + 20, 2);
            // A candidate counts only when its record plus its stated comment ends exactly at the
            // file's end. One that ends earlier is skipped as a stray signature inside other data.
            const uint64_t end = i + sizeof(Zip_End_Record) + comment_length;
            if (end > span) return std::nullopt;
            if (end == span) {
                Zip_End found;
                std::memcpy(&found.record, tail.data() + i, sizeof(Zip_End_Record));
                found.position = base + i;
                return found;
            }
        }
        // i is unsigned, so the search stops here rather than letting --i wrap around.
        if (i == 0) return std::nullopt;
    }
}

// Fills zip->entries and zip->tree from the central directory, checking each record against the
// end record's position and the archive size before any value taken from it is used. It stops at
// the first bad record, and entries added before that point stay for the caller to clear.
bool zip_read_directory(Zip_Mount* zip, Stream archive) {
    const std::optional<uint64_t> archive_size = stream_size(archive);
    if (!archive_size) return fail(zip, "its size cannot be read");
    const std::optional<Zip_End> end = zip_find_end_record(archive);
    if (!end) return fail(zip, "no end of central directory record (not a zip archive, or truncated)");
    const Zip_End_Record& er = end->record;
    // Only single-disk archives are accepted: every central record must be counted on this disk.
    if (er.disk_records != er.total_records)
        return fail(zip, "it spans several disks ({} of {} central records on this one)", er.disk_records,
                    er.total_records);
    if (er.directory_offset > end->position)
        return fail(zip, "the central directory offset {} lies beyond the end record at {}", er.directory_offset,
                    end->position);

    std::string name, local_name;
    uint64_t position = er.directory_offset;
    for (uint32_t i = 0; i < er.total_records; ++i) {
        Zip_Central_Header ch;
        // Each record must fit before the end record, so the directory cannot overlap it.
        if (position + sizeof ch > end->position)
            return fail(zip, "central record {} of {} runs past the central directory", i, er.total_records);
        if (!zip_read_exact(archive, &ch, sizeof ch, position))
            return fail(zip, "central record {} cannot be read", i);
        if (ch.signature != zip_central_signature)
            return fail(zip, "central record {} at offset {} has no valid signature", i, position);
        // A non-empty name is also what makes name.back() further down valid.
        if (ch.name_length == 0) return fail(zip, "central record {} has an empty name", i);
        if (ch.name_length > zip_max_name_length)
            return fail(zip, "central record {} has a name of {} bytes (at most {})", i, ch.name_length,
                        zip_max_name_length);
        // next is where the following record starts; the three variable-length parts follow the
        // fixed header.
        const uint64_t next = position + sizeof ch + ch.name_length + ch.extra_length + ch.comment_length;
        if (next > end->position) return fail(zip, "central record {} runs past the central directory", i);
        name.resize(ch.name_length);
        if (!zip_read_exact(archive, name.data(), name.size(), position + sizeof ch))
            return fail(zip, "the name of central record {} cannot be read", i);
        if (ch.method != zip_method_stored && ch.method != zip_method_deflated)
            return fail(zip, "entry '{}' uses compression method {}; only stored (0) and deflated (8) are supported",
                        name, ch.method);
        // Stored data is copied as it is, so its compressed size and its real size must be equal.
        if (ch.method == zip_method_stored && ch.compressed_size != ch.size)
            return fail(zip, "stored entry '{}' has {} bytes of data for a size of {}", name, ch.compressed_size,
                        ch.size);

        Zip_Local_Header lh;
        const uint64_t local = ch.local_header_offset;
        // local_header_offset comes from the central record, so the fixed local header is checked
        // against the whole file's size before it is read.
        if (local + sizeof lh > *archive_size || !zip_read_exact(archive, &lh, sizeof lh, local))
            return fail(zip, "the local header of '{}' at offset {} lies beyond the end of the archive", name, local);
        if (lh.signature != zip_local_signature)
            return fail(zip, "the local header of '{}' at offset {} has no valid signature", name, local);
        // The local header must repeat the central record's method, CRC, sizes and name length.
        // Flag bit 0x0008 only changes which error is reported.
        if (lh.method != ch.method || lh.crc32 != ch.crc32 || lh.compressed_size != ch.compressed_size ||
            lh.size != ch.size || lh.name_length != ch.name_length) {
            if (lh.flags & 0x0008)
                return fail(zip, "entry '{}' keeps its sizes in a data descriptor, which is not supported", name);
            return fail(zip, "the local header of '{}' disagrees with its central record", name);
        }
        // Another name in the local header would make tools that read local headers (and
        // a streaming unzip) see another file than the directory lists.
        local_name.resize(lh.name_length);
        if (!zip_read_exact(archive, local_name.data(), local_name.size(), local + sizeof lh) || local_name != name)
            return fail(zip, "the local header of '{}' names it '{}'", name, local_name);
        // The data begins after the local header's own name and extra field, and that extra length
        // may differ from the central record's, so lh.extra_length is used here.
        const uint64_t data = local + sizeof lh + lh.name_length + lh.extra_length;
        if (data + ch.compressed_size > *archive_size)
            return fail(zip, "the data of '{}' ({} bytes at offset {}) runs past the end of the archive", name,
                        ch.compressed_size, data);

        // Names are kept as lookups spell them, so that "a//b", "a/./b" and "a\\b" are
        // the file "a/b", and no folder of the tree is named "", "." or "\\".
        const bool is_dir = name.back() == '/' || name.back() == '\\';
        const std::string clean = zip_normalize_path(name);
        if (zip_name_climbs(clean))
            return fail(zip, "entry '{}' lies outside the archive's root", name);
        if (clean == "." || clean == "/") {
            if (!is_dir) return fail(zip, "entry '{}' names the archive's root, not a file", name);
        } else if (is_dir) {
            // Folder records only add tree nodes. They get no Zip_Entry, so they have no content
            // to extract.
            path_tree_add(&zip->tree, clean, true);
        } else {
            Zip_Entry entry;
            // offset points at the data itself, past the local header, so extraction reads from it
            // without parsing any header again.
            entry.offset = int64_t(data);
            entry.compressed_size = ch.compressed_size;
            entry.size = ch.size;
            entry.deflated = ch.method == zip_method_deflated;
            entry.encrypted = (ch.flags & (zip_flag_encrypted | zip_flag_strong_encryption)) != 0;
            entry.crc32 = ch.crc32;
            entry.mtime = zip_time_from_dos(ch.dos_date, ch.dos_time);
            zip->entries.insert_or_assign(clean, entry);  // a later record of a name wins
            path_tree_add(&zip->tree, clean, false);
        }
        position = next;
    }
    return true;
}

// Attaches ctx and the archive stream to zip. With CREATE it writes an empty end record at the
// stream's current position; otherwise it reads the existing directory.
bool zip_open_stream(Zip_Mount* zip, Context* ctx, Stream archive, File_Flags flags) {
    zip->ctx = ctx;
    zip->stream = archive;
    zip->tree = path_tree_init();
    bool ok;
    if (flags.has(File_Flag::CREATE)) {
        const Zip_End_Record empty;
        ok = zip_write_exact(archive, &empty, sizeof empty, archive->position);
        if (ok) archive->position += sizeof empty;
    } else {
        ok = zip_read_directory(zip, archive);
    }
    // On failure the stream is closed here and zip->stream is cleared, and entries and tree are
    // emptied. The caller must not close the stream again, and zip keeps no partial directory.
    if (!ok) {
        zip->entries.clear();
        stream_close(archive);
        zip->stream = nullptr;
        path_tree_fini(&zip->tree);
    }
    return ok;
}

}  // namespace vfsys
