// Removing and renaming entries, and directories: on an archive mounted for writing a
// folder made by mkdir is stored as a record whose name ends in "/", so that it is there
// when the archive is mounted again; on one mounted for reading it lives in the tree only.
//
// A removal rebuilds the working copy without the name in a sibling ".tmp" file on the
// same mount, moves that over the working copy in one rename, and reads the directory
// again from it. Until the rename the working copy is untouched, so a failure anywhere
// leaves archive and instance as they were.

#include <unordered_map>
#include <vector>

#include "runtime/duration.h"
#include "runtime/log.h"
#include "vfsys/zip_internal.h"

namespace vfsys {

namespace {

using Guard = taskpool::Lock_Guard<taskpool::Mutex>;

constexpr uint64_t copy_chunk = 256 * 1024;

Zip_Mount* instance(Mount mount) { return static_cast<Zip_Mount*>(mount->instance); }

template <typename... Args>
bool fail(const Zip_Mount* zip, std::string_view name, fmt::format_string<Args...> format, Args&&... args) {
    runtime::log_error("Zip archive '{}': removing '{}': {}", zip->display_name, name,
                       fmt::format(format, std::forward<Args>(args)...));
    return false;
}

bool copy_range(Stream from, uint64_t from_offset, Stream to, uint64_t to_offset, uint64_t count,
                std::vector<uint8_t>& buffer) {
    for (uint64_t done = 0; done < count;) {
        const uint64_t n = std::min<uint64_t>(buffer.size(), count - done);
        if (!zip_read_exact(from, buffer.data(), n, from_offset + done) ||
            !zip_write_exact(to, buffer.data(), n, to_offset + done))
            return false;
        done += n;
    }
    return true;
}

// Writes the archive without `name` into `out`; false on any read, write or bound.
bool rebuild_without(Zip_Mount* zip, std::string_view name, Stream out) {
    Stream archive = zip->stream;
    const std::optional<uint64_t> archive_size = stream_size(archive);
    const std::optional<Zip_End> end = zip_find_end_record(archive);
    if (!archive_size || !end) return fail(zip, name, "the archive's end record cannot be found");
    const uint64_t directory = end->record.directory_offset;
    Zip_Central_Header first;
    if (directory > end->position || directory + sizeof first > end->position ||
        !zip_read_exact(archive, &first, sizeof first, directory) || first.signature != zip_central_signature)
        return fail(zip, name, "the archive has no central directory");

    std::vector<uint8_t> buffer(copy_chunk);
    std::string entry_name;
    std::unordered_map<std::string, uint64_t> new_offsets;
    new_offsets.reserve(end->record.total_records);
    uint64_t out_position = 0;

    // The local entries, one behind the other from where the first record points.
    uint64_t position = first.local_header_offset;
    for (uint32_t i = 0; i < end->record.total_records; ++i) {
        Zip_Local_Header lh;
        if (position + sizeof lh > directory || !zip_read_exact(archive, &lh, sizeof lh, position) ||
            lh.signature != zip_local_signature)
            return fail(zip, name, "local entry {} is not where the one before it ends", i);
        const uint64_t next = position + sizeof lh + lh.name_length + lh.extra_length + lh.compressed_size;
        if (next > directory) return fail(zip, name, "local entry {} runs into the central directory", i);
        entry_name.resize(lh.name_length);
        if (!zip_read_exact(archive, entry_name.data(), entry_name.size(), position + sizeof lh))
            return fail(zip, name, "the name of local entry {} cannot be read", i);
        if (zip_normalize_path(entry_name) != name) {
            new_offsets.insert_or_assign(entry_name, out_position);
            if (!copy_range(archive, position, out, out_position, next - position, buffer))
                return fail(zip, name, "local entry {} cannot be copied", i);
            out_position += next - position;
        }
        position = next;
    }

    // The central records of what was kept, pointing at the new places.
    Zip_End_Record er = end->record;
    er.disk_records = er.total_records = 0;
    er.directory_offset = uint32_t(out_position);
    const uint64_t directory_start = out_position;
    position = directory;
    for (uint32_t i = 0; i < end->record.total_records; ++i) {
        Zip_Central_Header ch;
        if (position + sizeof ch > end->position || !zip_read_exact(archive, &ch, sizeof ch, position) ||
            ch.signature != zip_central_signature)
            return fail(zip, name, "central record {} cannot be read", i);
        const uint64_t next = position + sizeof ch + ch.name_length + ch.extra_length + ch.comment_length;
        if (next > end->position) return fail(zip, name, "central record {} runs past the directory", i);
        entry_name.resize(ch.name_length);
        if (!zip_read_exact(archive, entry_name.data(), entry_name.size(), position + sizeof ch))
            return fail(zip, name, "the name of central record {} cannot be read", i);
        if (zip_normalize_path(entry_name) == name) {
            position = next;
            continue;
        }
        auto it = new_offsets.find(entry_name);
        if (it == new_offsets.end()) return fail(zip, name, "central record '{}' has no local entry", entry_name);
        ch.local_header_offset = uint32_t(it->second);
        if (!zip_write_exact(out, &ch, sizeof ch, out_position) ||
            !copy_range(archive, position + sizeof ch, out, out_position + sizeof ch, next - position - sizeof ch, buffer))
            return fail(zip, name, "central record {} cannot be copied", i);
        out_position += next - position;
        ++er.total_records;
        position = next;
    }
    er.disk_records = er.total_records;
    er.directory_size = uint32_t(out_position - directory_start);
    const uint64_t comment = end->position + sizeof er;
    if (!zip_write_exact(out, &er, sizeof er, out_position) ||
        !copy_range(archive, comment, out, out_position + sizeof er, *archive_size - comment, buffer))
        return fail(zip, name, "the end record cannot be written");
    return true;
}

// Makes the rebuilt file the working copy and reads its directory. Once the rename is
// done there is no way back; should the new copy then not read, it is marked damaged.
bool adopt_rebuilt(Zip_Mount* zip, std::string_view name, const std::string& tmp) {
    if (!zip_move_on(zip->pending_mount, tmp, zip->pending_relative))
        return fail(zip, name, "the rebuilt archive cannot replace the working copy");
    Stream archive = stream_open_file_on(zip->ctx, zip->pending_mount, zip->pending_relative,
                                         {Stream_Flag::READ, Stream_Flag::WRITE}, zip_cache_policy);
    Zip_Mount fresh;
    fresh.display_name = zip->display_name;
    fresh.tree = path_tree_init();
    if (archive == nullptr || !zip_read_directory(&fresh, archive)) {
        path_tree_fini(&fresh.tree);
        stream_close(archive);
        zip->damaged = true;
        return fail(zip, name, "the rebuilt working copy cannot be read; it will not be committed");
    }
    std::swap(zip->entries, fresh.entries);
    std::swap(zip->tree, fresh.tree);
    path_tree_fini(&fresh.tree);
    // The old stream still reads the replaced file; what it holds no longer matters.
    stream_close(zip->stream);
    zip->stream = archive;
    return true;
}

bool archive_is_writable(const Zip_Mount* zip) { return zip->stream && zip->stream->flags.has(Stream_Flag::WRITE); }

}  // namespace

bool zip_remove_unlocked(Zip_Mount* zip, std::string_view path) {
    const std::string name = zip_normalize_path(path);
    if (path_tree_find(&zip->tree, name) == nullptr) return false;
    if (zip->archive_path.empty()) return fail(zip, name, "the archive is not mounted for writing");
    if (zip->damaged) return fail(zip, name, "the working copy is damaged");
    stream_reset(zip->stream);

    const std::string tmp = zip->pending_relative + ".tmp";
    Stream out = stream_open_file_on(zip->ctx, zip->pending_mount, tmp, {Stream_Flag::WRITE, Stream_Flag::CREATE},
                                     zip_cache_policy);
    if (out == nullptr) return fail(zip, name, "'{}' cannot be created", tmp);
    bool ok = rebuild_without(zip, name, out);
    if (!stream_close(out) && ok) ok = fail(zip, name, "'{}' cannot be written completely", tmp);
    if (ok) return adopt_rebuilt(zip, name, tmp);
    taskpool::Lock_Guard<taskpool::Recursive_Mutex> guard(zip->pending_mount->lock);
    zip->pending_mount->operations->remove(zip->pending_mount, tmp);
    return false;
}

bool zip_remove(Mount mount, std::string_view path) {
    Zip_Mount* zip = instance(mount);
    Guard guard(zip->lock);
    return zip_remove_unlocked(zip, path);
}

bool zip_rename(Mount mount, std::string_view from, std::string_view to) {
    Zip_Mount* zip = instance(mount);
    const std::string a = zip_normalize_path(from);
    const std::string b = zip_normalize_path(to);
    {
        Guard guard(zip->lock);
        if (path_tree_find(&zip->tree, a) == nullptr || path_tree_find(&zip->tree, b) != nullptr) return false;
    }
    Stream source = stream_open_file_on(zip->ctx, mount, a, {Stream_Flag::READ}, zip_cache_policy);
    if (source == nullptr) return false;
    Stream target = nullptr;
    bool ok = false;
    if (std::optional<uint64_t> size = stream_size(source)) {
        target = stream_open_file_on(zip->ctx, mount, b, {Stream_Flag::WRITE, Stream_Flag::CREATE}, zip_cache_policy);
        ok = target != nullptr && stream_copy(target, source, *size);
    }
    // A target that did not get the whole content is not stored.
    if (target != nullptr && !ok) static_cast<Zip_File*>(target->file)->flags.excl(File_Flag::WRITE);
    // Closing the target stores it; only a stored copy lets the original go.
    ok = stream_close(target) && ok;
    stream_close(source);
    return ok && zip_remove(mount, a);
}

bool zip_mkdir(Mount mount, std::string_view path) {
    Zip_Mount* zip = instance(mount);
    const std::string name = zip_normalize_path(path);
    Guard guard(zip->lock);
    if (const Path_Node* node = path_tree_find(&zip->tree, name)) return node->is_dir;
    if (zip_name_climbs(name)) return false;
    // Every folder made here gets its own record, parents first, so that a parent stays
    // when its last child is removed.
    size_t end = 0;
    do {
        end = name.find('/', end + 1);
        const std::string folder = name.substr(0, end);
        if (const Path_Node* node = path_tree_find(&zip->tree, folder)) {
            if (!node->is_dir) return false;
            continue;
        }
        Zip_Entry stored;
        if (archive_is_writable(zip) && !zip_store_unlocked(zip, folder + "/", nullptr, runtime::now_ns(), &stored))
            return false;
        if (path_tree_add(&zip->tree, folder, true) == nullptr) return false;
    } while (end != std::string::npos);
    return true;
}

bool zip_rmdir(Mount mount, std::string_view path) {
    Zip_Mount* zip = instance(mount);
    const std::string name = zip_normalize_path(path);
    Guard guard(zip->lock);
    const Path_Node* node = path_tree_find(&zip->tree, name);
    if (node == nullptr || node == zip->tree.root || !node->is_dir || node->child != nullptr) return false;
    // The folder's record goes with it, or the folder would come back at the next mount.
    if (archive_is_writable(zip)) return zip_remove_unlocked(zip, name);
    return path_tree_remove(&zip->tree, name);
}

}  // namespace vfsys
