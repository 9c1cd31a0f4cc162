// Storing a file when it is closed after writing, or a folder made by mkdir: its content
// (none for a folder) becomes a new stored entry behind the last one, and the central
// directory, one record longer, moves behind it.
// The bytes from the old directory to the end of the archive are kept in memory until
// the store is complete, so a store that fails half-way puts them back: the working copy
// is either the old archive or the new one, never a mix. Only when that fails too is it
// marked damaged, which keeps it from replacing the archive.

#include <limits>
#include <vector>

#include "runtime/duration.h"
#include "runtime/log.h"
#include "vfsys/zip_internal.h"

namespace vfsys {

namespace {

template <typename... Args>
bool fail(const Zip_Mount* zip, std::string_view name, fmt::format_string<Args...> format, Args&&... args) {
    runtime::log_error("Zip archive '{}': storing '{}': {}", zip->display_name, name,
                       fmt::format(format, std::forward<Args>(args)...));
    return false;
}

Zip_File* zip_file(File file) { return static_cast<Zip_File*>(file); }

// Where the central directory ends, checking on the way that every entry's data lies
// before the directory, so that writing from the directory's offset overwrites nothing
// but the directory itself.
std::optional<uint64_t> directory_end(Zip_Mount* zip, const Zip_End& end) {
    Stream archive = zip->stream;
    const uint32_t directory = end.record.directory_offset;
    uint64_t position = directory;
    for (uint32_t i = 0; i < end.record.total_records; ++i) {
        Zip_Central_Header ch;
        if (position + sizeof ch > end.position || !zip_read_exact(archive, &ch, sizeof ch, position))
            return std::nullopt;
        position += sizeof ch + ch.name_length + ch.extra_length + ch.comment_length;
        if (position > end.position) return std::nullopt;
        Zip_Local_Header lh;
        const uint64_t local = ch.local_header_offset;
        if (local + sizeof lh > directory || !zip_read_exact(archive, &lh, sizeof lh, local)) return std::nullopt;
        if (local + sizeof lh + lh.name_length + lh.extra_length + ch.compressed_size > directory)
            return std::nullopt;
    }
    return position;
}

}  // namespace

bool zip_store_unlocked(Zip_Mount* zip, std::string_view name, Stream content, int64_t mtime, Zip_Entry* stored) {
    Stream archive = zip->stream;
    if (archive == nullptr || !archive->flags.has(Stream_Flag::WRITE))
        return fail(zip, name, "the archive is not mounted for writing");
    if (zip->damaged) return fail(zip, name, "the working copy is damaged");
    if (name.size() > zip_max_name_length)
        return fail(zip, name, "the name is longer than {} bytes", zip_max_name_length);

    stream_reset(archive);
    if (content) stream_reset(content);
    const std::optional<uint64_t> archive_size = stream_size(archive);
    const std::optional<Zip_End> end = zip_find_end_record(archive);
    if (!archive_size || !end) return fail(zip, name, "the archive's end record cannot be found");
    if (end->record.total_records == std::numeric_limits<uint16_t>::max())
        return fail(zip, name, "the archive holds the most records it can");
    const uint64_t w = end->record.directory_offset;
    const std::optional<uint64_t> directory_stop = w <= end->position ? directory_end(zip, *end) : std::nullopt;
    if (!directory_stop) return fail(zip, name, "the archive's entries and directory are not laid out as expected");

    // Everything from the directory on: the directory is written back from it, and all
    // of it is restored should the store fail half-way.
    std::vector<uint8_t> tail(*archive_size - w);
    if (!zip_read_exact(archive, tail.data(), tail.size(), w)) return fail(zip, name, "the archive cannot be read");
    const uint64_t directory_size = *directory_stop - w;
    const uint64_t comment_offset = end->position + sizeof(Zip_End_Record) - w;

    const std::optional<uint64_t> size = content ? stream_size(content) : 0;
    const std::optional<uint32_t> crc = content ? stream_crc32(content) : 0;
    if (!size || !crc) return fail(zip, name, "its content cannot be read");
    const uint64_t data = w + sizeof(Zip_Local_Header) + name.size();
    const uint64_t directory = data + *size;
    const uint64_t new_end = directory + directory_size + sizeof(Zip_Central_Header) + name.size();
    const uint64_t total = new_end + sizeof(Zip_End_Record) + end->record.comment_length;
    if (*size > std::numeric_limits<uint32_t>::max() || total > std::numeric_limits<uint32_t>::max())
        return fail(zip, name, "the archive would reach 4 GiB, more than a zip archive without ZIP64 can hold");

    const uint32_t dos = zip_dos_time(mtime);
    Zip_Local_Header lh;
    lh.version_needed = zip_version_written;
    lh.dos_time = uint16_t(dos >> 16);
    lh.dos_date = uint16_t(dos);
    lh.crc32 = *crc;
    lh.compressed_size = lh.size = uint32_t(*size);
    lh.name_length = uint16_t(name.size());
    Zip_Central_Header ch;
    ch.version_made_by = ch.version_needed = zip_version_written;
    ch.dos_time = lh.dos_time;
    ch.dos_date = lh.dos_date;
    ch.crc32 = lh.crc32;
    ch.compressed_size = ch.size = lh.size;
    ch.name_length = lh.name_length;
    if (!content) ch.external_attributes = zip_attribute_directory;
    ch.local_header_offset = uint32_t(w);
    Zip_End_Record er = end->record;
    er.disk_records = er.total_records = uint16_t(er.total_records + 1);
    er.directory_size = uint32_t(directory_size + sizeof ch + name.size());
    er.directory_offset = uint32_t(directory);

    archive->position = data;
    if (content) content->position = 0;
    const bool written =
        zip_write_exact(archive, &lh, sizeof lh, w) && zip_write_exact(archive, name.data(), name.size(), w + sizeof lh) &&
        (!content || stream_copy(archive, content, *size)) &&
        zip_write_exact(archive, tail.data(), directory_size, directory) &&
        zip_write_exact(archive, &ch, sizeof ch, directory + directory_size) &&
        zip_write_exact(archive, name.data(), name.size(), directory + directory_size + sizeof ch) &&
        zip_write_exact(archive, &er, sizeof er, new_end) &&
        zip_write_exact(archive, tail.data() + comment_offset, tail.size() - comment_offset, new_end + sizeof er) &&
        stream_truncate(archive, total);
    if (!written) {
        stream_reset(archive);
        if (!zip_write_exact(archive, tail.data(), tail.size(), w) || !stream_truncate(archive, w + tail.size())) {
            zip->damaged = true;
            return fail(zip, name, "writing failed, and so did restoring the archive; it will not be committed");
        }
        return fail(zip, name, "writing failed; the archive was restored");
    }

    *stored = Zip_Entry{};
    stored->offset = int64_t(data);
    stored->compressed_size = stored->size = int64_t(*size);
    stored->crc32 = *crc;
    stored->mtime = mtime;
    return true;
}

bool zip_write_unlocked(Zip_Mount* zip, Zip_File* file) {
    if (file->content->failed) return fail(zip, file->name, "writing its content failed");
    Zip_Entry entry;
    if (!zip_store_unlocked(zip, file->name, file->content, file->mtime, &entry)) return false;
    zip->entries.insert_or_assign(file->name, entry);
    path_tree_add(&zip->tree, file->name, false);
    return true;
}

bool zip_close(Mount mount, File file) {
    Zip_File* f = zip_file(file);
    bool stored = true;
    if (f->flags.has(File_Flag::WRITE)) {
        auto* zip = static_cast<Zip_Mount*>(mount->instance);
        taskpool::Lock_Guard<taskpool::Mutex> guard(zip->lock);
        stored = zip_write_unlocked(zip, f);
    }
    stream_close(f->content);
    delete f;
    return stored;
}

uint64_t zip_write_at(Mount, File file, const void* data, uint64_t size, uint64_t offset) {
    Zip_File* f = zip_file(file);
    f->mtime = runtime::now_ns();
    return stream_write_at(f->content, data, size, offset);
}

bool zip_truncate(Mount, File file, uint64_t size) {
    Zip_File* f = zip_file(file);
    f->mtime = runtime::now_ns();
    return stream_truncate(f->content, size);
}

bool zip_flush(Mount, File file) { return stream_flush(zip_file(file)->content); }

}  // namespace vfsys
