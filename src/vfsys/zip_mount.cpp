// The "zip" mount kind: its table, mounting and release, opening files and the
// read-side slots. Storing, removing, renaming and directories are in zip_store.cpp and
// zip_change.cpp; the pending copy in zip_pending.cpp.

#include "vfsys/zip_mount.h"

#include <memory>

#include "runtime/duration.h"
#include "vfsys/mount_kinds.h"
#include "vfsys/zip_internal.h"

namespace vfsys {

namespace {

using Guard = taskpool::Lock_Guard<taskpool::Mutex>;

Zip_Mount* instance(Mount mount) { return static_cast<Zip_Mount*>(mount->instance); }
Zip_File* zip_file(File file) { return static_cast<Zip_File*>(file); }

// Builds the instance from the request's source. A path opens it with zip_open_file, a stream
// pointer is adopted through zip_open_stream, and any other source gives an empty tree with no
// archive stream. If opening fails, the unique_ptr frees the instance. On success the raw pointer
// passes to the mount, and zip_fini deletes it.
std::optional<void*> zip_init(Context* ctx, const Mount_Request& request) {
    auto zip = std::make_unique<Zip_Mount>();
    zip->ctx = ctx;
    File_Flags flags = request.flags;
    // APPEND is cleared so that it is not passed on to opening the archive or its pending copy.
    flags.excl(File_Flag::APPEND);
    bool ok = true;
    if (const auto* path = std::get_if<std::string>(&request.source)) {
        zip->display_name = *path;
        ok = zip_open_file(zip.get(), ctx, *path, flags);
    } else if (const auto* source = std::get_if<void*>(&request.source)) {
        auto* stream = static_cast<Stream>(*source);
        zip->display_name = stream->mount->label + "://" + stream->path;
        ok = zip_open_stream(zip.get(), ctx, stream, flags);
    } else {
        zip->tree = path_tree_init();
    }
    if (!ok) return std::nullopt;
    return zip.release();
}

// Closing may commit the pending copy over the archive, so it runs under the instance's lock. The
// delete must come after the guard's scope ends, because the guard refers to a mutex inside the
// instance.
void zip_fini(Context*, void* inst) {
    auto* zip = static_cast<Zip_Mount*>(inst);
    {
        Guard guard(zip->lock);
        zip_close_unlocked(zip);
    }
    delete zip;
}

// The folder that must exist for a file to be opened or created in it.
std::string parent_of(std::string_view name) {
    // The parent is everything up to and including the last slash, cleaned: "a/b/c" gives
    // path_clean("a/b/"). A name with no slash has the root "." as its parent.
    const size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) return ".";
    return path_clean(name.substr(0, slash + 1));
}

// Every open needs an existing parent folder, refuses a name that is a folder, and works on a
// fresh temporary stream. Only READ without CREATE fills that stream from the entry, failing when
// the entry is missing or does not verify. Any other open starts empty with the current time as
// mtime, and zip_close stores the content only when WRITE is set.
std::optional<File> zip_open(Mount mount, std::string_view path, File_Flags flags) {
    Zip_Mount* zip = instance(mount);
    std::string name = zip_normalize_path(path);
    Guard guard(zip->lock);
    const Path_Node* parent = path_tree_find(&zip->tree, parent_of(name));
    if (parent == nullptr || !parent->is_dir) return std::nullopt;
    if (const Path_Node* node = path_tree_find(&zip->tree, name); node && node->is_dir) return std::nullopt;

    Stream content = stream_temp(zip->ctx);
    if (content == nullptr) return std::nullopt;
    int64_t mtime = runtime::now_ns();
    if (flags.has(File_Flag::READ) && !flags.has(File_Flag::CREATE)) {
        auto it = zip->entries.find(name);
        if (it == zip->entries.end() || !zip_read_unlocked(zip, name, it->second, content)) {
            // The temporary is closed here because no Zip_File owns it yet.
            stream_close(content);
            return std::nullopt;
        }
        mtime = it->second.mtime;
    }
    return new Zip_File{flags, std::move(name), content, mtime};
}

// Reads come from the extracted copy, never from the archive stream.
uint64_t zip_read_at(Mount, File file, void* data, uint64_t size, uint64_t offset) {
    return stream_read_at(zip_file(file)->content, data, size, offset);
}

std::optional<uint64_t> zip_stat(Mount, File file) { return stream_size(zip_file(file)->content); }

bool zip_ready(Mount, File) { return true; }

void zip_reset(Mount, File) {}

// Lists the direct children of a folder node by walking its child and sibling links. Entries are
// looked up by the node's full name, not by the listed element.
std::optional<std::vector<Ent>> zip_list(Mount mount, std::string_view path) {
    Zip_Mount* zip = instance(mount);
    const std::string name = zip_normalize_path(path);
    Guard guard(zip->lock);
    const Path_Node* node = path_tree_find(&zip->tree, name);
    if (node == nullptr || !node->is_dir) return std::nullopt;
    std::vector<Ent> ents;
    for (const Path_Node* child = node->child; child; child = child->sibling) {
        Ent ent;
        ent.name = path_node_element(child);
        ent.kind = child->is_dir ? Ent_Kind::DIRECTORY : Ent_Kind::FILE;
        // Folders, and files without an entry, keep the Ent's default times.
        if (!child->is_dir)
            if (auto it = zip->entries.find(child->name); it != zip->entries.end())
                ent.mtime = ent.atime = it->second.mtime;
        ents.push_back(std::move(ent));
    }
    return ents;
}

std::optional<Ent_Kind> zip_query(Mount mount, std::string_view path) {
    Zip_Mount* zip = instance(mount);
    const std::string name = zip_normalize_path(path);
    Guard guard(zip->lock);
    const Path_Node* node = path_tree_find(&zip->tree, name);
    if (node == nullptr) return std::nullopt;
    return node->is_dir ? Ent_Kind::DIRECTORY : Ent_Kind::FILE;
}

std::optional<std::string> zip_abspath(Mount mount, std::string_view path) {
    Zip_Mount* zip = instance(mount);
    const std::string name = zip_normalize_path(path);
    Guard guard(zip->lock);
    const Path_Node* node = path_tree_find(&zip->tree, name);
    if (node == nullptr) return std::nullopt;
    // The node's name is the normalised path within the archive.
    return node->name;
}

// Checks aliases as well as labels. The caller holds mount_mutex, so the answer cannot change
// before the mount is made.
bool label_taken(Context* ctx, std::string_view label) {
    if (ctx->mount_aliases.contains(std::string(label))) return true;
    for (Mount m : ctx->mounts)
        if (m->label == label) return true;
    return false;
}

}  // namespace

const Mount_Operations zip_operations = {
    .name = "zip",
    .init = zip_init,
    .fini = zip_fini,
    .open = zip_open,
    .temp = nullptr,
    .close = zip_close,
    .read_at = zip_read_at,
    .write_at = zip_write_at,
    .stat = zip_stat,
    .truncate = zip_truncate,
    .flush = zip_flush,
    .ready = zip_ready,
    .reset = zip_reset,
    .remove = zip_remove,
    .rename = zip_rename,
    .list = zip_list,
    .mkdir = zip_mkdir,
    .rmdir = zip_rmdir,
    .query = zip_query,
    .abspath = zip_abspath,
};

// READ is always added to the caller's file flags, so an archive mounted for writing can still be
// read.
Mount mount_zip(Context* ctx, std::string_view label, std::string_view archive_path, File_Flags flags) {
    return mount(ctx, label, {Mount_Flag::READ, Mount_Flag::WRITE}, &zip_operations,
                 Mount_Request{flags | File_Flags{File_Flag::READ}, std::string(archive_path)});
}

Mount mount_zip_memory(Context* ctx, std::string_view label, std::span<const uint8_t> bytes) {
    // The mount adopts the stream once its init runs; the label is checked first, under
    // the same lock, so that a refused label cannot leave the stream open.
    taskpool::Lock_Guard<taskpool::Recursive_Mutex> guard(ctx->mount_mutex);
    // Without a mem mount there is nowhere to expose the bytes, so nothing is mounted.
    if (ctx->mem_mount == nullptr || label_taken(ctx, label)) return nullptr;
    std::optional<std::string> path = mem_link(ctx, bytes, false);
    if (!path) return nullptr;
    // If opening fails here, no mount exists yet to adopt anything, and null is returned.
    Stream stream = stream_open_file(ctx, *path, {Stream_Flag::READ, Stream_Flag::TEMPORARY}, zip_cache_policy);
    if (stream == nullptr) return nullptr;
    return mount_unlocked(ctx, label, {Mount_Flag::READ}, &zip_operations,
                          Mount_Request{{File_Flag::READ}, static_cast<void*>(stream)});
}

}  // namespace vfsys
