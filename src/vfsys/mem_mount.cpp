// The "mem" kind: files as byte buffers in a map, folders only in the path tree.
//
// `open` and mem_link key files by the path exactly as given; the other path slots
// clean their paths first. Reads, writes, size and truncation act on a file held open
// by one stream and take no lock; the open flag is an atomic exchange so that a second
// open of the same file fails even when two threads race.

#include "vfsys/mem_mount.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "runtime/duration.h"
#include "vfsys/mount_kinds.h"

namespace vfsys {

namespace {

using Lock = taskpool::Lock_Guard<taskpool::Mutex>;

// These casts assume the mount's instance came from mem_init and the File from open_unlocked or
// mem_link.
Mem_FS* fs_of(Mount m) { return static_cast<Mem_FS*>(m->instance); }
Mem_File* file_of(File file) { return static_cast<Mem_File*>(file); }

// A borrowed buffer (owned false) is left to its owner; only the record is deleted.
void free_file(Mem_File* f) {
    if (f->owned) delete[] f->data;
    delete f;
}

// Caller holds fs->mutex. Clearing the link bit lets mem_link reuse the id. f->name is used for
// the map and tree removal before f is freed.
void delete_unlocked(Mem_FS* fs, Mem_File* f) {
    if (f->linked != 0) fs->link_ids[f->link_id / 64] &= ~(uint64_t(1) << (f->link_id % 64));
    fs->files.erase(f->name);
    path_tree_remove(&fs->tree, f->name);
    free_file(f);
}

// The lookup is by exact key, so a path spelled differently from the stored name misses.
Mem_File* find_file(Mem_FS* fs, const std::string& path) {
    auto it = fs->files.find(path);
    return it == fs->files.end() ? nullptr : it->second;
}

// The node of a cleaned path; "/" is the root as much as "." is.
Path_Node* node_at(Mem_FS* fs, std::string_view clean) {
    return clean == "/" ? fs->tree.root : path_tree_find(&fs->tree, clean);
}

// The folder a file would live in: the path up to its last slash, cleaned.
Path_Node* folder_of(Mem_FS* fs, std::string_view path) {
    size_t slash = path.rfind('/');
    // A path with no slash lives in the root.
    if (slash == std::string_view::npos) return fs->tree.root;
    // The trailing slash is kept before cleaning: "/a/b.txt" looks up the cleaned "/a/".
    return node_at(fs, path_clean(path.substr(0, slash + 1)));
}

// Whether every existing element along the cleaned path is a folder.
bool folders_along(Mem_FS* fs, const std::string& path) {
    // The search starts at 1 to skip a leading slash. "/a/b/c" checks "/a" and "/a/b", never
    // "/a/b/c" itself. Elements that do not exist yet are allowed.
    for (size_t p = path.find('/', 1); p != std::string::npos; p = path.find('/', p + 1)) {
        Path_Node* n = path_tree_find(&fs->tree, std::string_view(path).substr(0, p));
        if (n != nullptr && !n->is_dir) return false;
    }
    return true;
}

std::optional<File> open_unlocked(Mem_FS* fs, std::string_view path_view, File_Flags flags) {
    std::string path(path_view);
    Path_Node* folder = folder_of(fs, path);
    // No file is ever created in a folder that is missing or is a file.
    if (folder == nullptr || !folder->is_dir) return std::nullopt;

    Mem_File* f;
    if (flags.has(File_Flag::CREATE)) {
        Path_Node* existing_node = path_tree_find(&fs->tree, path);
        // Creating over a folder fails. Creating over a closed file replaces it and its bytes are
        // lost. Creating over an open file fails.
        if (existing_node != nullptr && existing_node->is_dir) return std::nullopt;
        if (Mem_File* old = find_file(fs, path)) {
            if (old->open.load() != 0) return std::nullopt;
            // The old record leaves the map first, because emplace would otherwise keep it and
            // drop the new one.
            delete_unlocked(fs, old);
        }
        f = new Mem_File;
        f->name = path;
        path_tree_add(&fs->tree, path, false);
        fs->files.emplace(path, f);
    } else {
        f = find_file(fs, path);
        if (f == nullptr) return std::nullopt;
    }
    // Only borrowed link buffers are non-owned, so they can be opened for reading only.
    if (flags.has(File_Flag::WRITE) && !f->owned) return std::nullopt;
    // The exchange marks the file open and reports its previous state in one step, so exactly one
    // of two racing opens wins.
    if (f->open.exchange(1) != 0) return std::nullopt;
    f->atime = runtime::now_ns();
    return f;
}

std::optional<void*> mem_init(Context*, const Mount_Request&) {
    auto* fs = new Mem_FS;
    fs->tree = path_tree_init();
    return fs;
}

void mem_fini(Context*, void* instance) {
    auto* fs = static_cast<Mem_FS*>(instance);
    {
        Lock lock(fs->mutex);
        // Only files not held open are freed; the map is cleared either way.
        for (auto& [name, f] : fs->files)
            if (f->open.load() == 0) free_file(f);
        fs->files.clear();
        fs->link_ids.clear();
        path_tree_fini(&fs->tree);
    }
    delete fs;
}

std::optional<File> mem_open(Mount m, std::string_view path, File_Flags flags) {
    Mem_FS* fs = fs_of(m);
    Lock lock(fs->mutex);
    return open_unlocked(fs, path, flags);
}

bool mem_close(Mount m, File file) {
    Mem_File* f = file_of(file);
    // An ordinary owned file only drops its open flag and stays in the mount. A linked file is
    // deleted at its first close.
    if (f->linked == 0 && f->owned) {
        f->open.store(0);
        return true;
    }
    Mem_FS* fs = fs_of(m);
    Lock lock(fs->mutex);
    delete_unlocked(fs, f);
    return true;
}

uint64_t mem_read_at(Mount, File file, void* data, uint64_t size, uint64_t offset) {
    Mem_File* f = file_of(file);
    // A read at or past the end gives 0.
    if (size == 0 || offset >= f->size) return 0;
    // Reading 100 bytes at offset 90 of a 95-byte file copies 5.
    uint64_t n = std::min(size, f->size - offset);
    std::memcpy(data, f->data + offset, n);
    return n;
}

uint64_t mem_write_at(Mount, File file, const void* data, uint64_t size, uint64_t offset) {
    Mem_File* f = file_of(file);
    // Rejects a borrowed buffer and an offset + size that wraps past 2^64.
    if (size == 0 || !f->owned || offset + size < offset) return 0;
    f->mtime = runtime::now_ns();
    // Storage grows only for a write past the end. The gap between the old size and the offset
    // reads as zeros after the resize.
    if (offset + size > f->size && !mem_fs_file_resize(f, offset + size)) return 0;
    std::memcpy(f->data + offset, data, size);
    return size;
}

std::optional<uint64_t> mem_stat(Mount, File file) { return file_of(file)->size; }

bool mem_truncate(Mount, File file, uint64_t size) {
    Mem_File* f = file_of(file);
    f->mtime = runtime::now_ns();
    // Handles both shrinking and growing; a borrowed buffer cannot grow past its capacity.
    return mem_fs_file_resize(f, size);
}

bool mem_flush(Mount, File) { return true; }
bool mem_ready(Mount, File) { return true; }
void mem_reset(Mount, File) {}

bool mem_remove(Mount m, std::string_view path) {
    Mem_FS* fs = fs_of(m);
    Lock lock(fs->mutex);
    Mem_File* f = find_file(fs, path_clean(path));
    // The exchange also claims the file, so a file held open cannot be removed.
    if (f == nullptr || f->open.exchange(1) != 0) return false;
    delete_unlocked(fs, f);
    return true;
}

bool mem_rename(Mount m, std::string_view old_view, std::string_view new_view) {
    std::string old_path = path_clean(old_view), new_path = path_clean(new_view);
    Mem_FS* fs = fs_of(m);
    Lock lock(fs->mutex);
    Mem_File* f = find_file(fs, old_path);
    // The target must not already be a file.
    if (f == nullptr || find_file(fs, new_path) != nullptr) return false;
    // Nor onto a folder or below a file: the tree would no longer tell what is what.
    if (node_at(fs, new_path) != nullptr || !folders_along(fs, new_path)) return false;
    // A file held open cannot be renamed. The flag stays set during the move and is cleared at the
    // end.
    if (f->open.exchange(1) != 0) return false;
    fs->files.erase(old_path);
    f->name = new_path;
    fs->files.emplace(new_path, f);
    path_tree_remove(&fs->tree, old_path);
    path_tree_add(&fs->tree, new_path, false);
    f->open.store(0);
    return true;
}

std::optional<std::vector<Ent>> mem_list(Mount m, std::string_view path) {
    Mem_FS* fs = fs_of(m);
    Lock lock(fs->mutex);
    Path_Node* node = node_at(fs, path_clean(path));
    if (node == nullptr || !node->is_dir) return std::nullopt;
    std::vector<Ent> entries;
    for (Path_Node* c = node->child; c != nullptr; c = c->sibling) {
        // Folders keep times of 0; a file gets its times only when its record is found under the
        // node's full name.
        Ent e{std::string(path_node_element(c)), c->is_dir ? Ent_Kind::DIRECTORY : Ent_Kind::FILE, 0, 0};
        if (Mem_File* f = find_file(fs, c->name)) {
            e.mtime = f->mtime;
            e.atime = f->atime;
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

bool mem_mkdir(Mount m, std::string_view path_view) {
    std::string path = path_clean(path_view);
    Mem_FS* fs = fs_of(m);
    Lock lock(fs->mutex);
    // An existing folder counts as success and an existing file as failure, so repeating mkdir is
    // harmless.
    if (Path_Node* n = node_at(fs, path)) return n->is_dir;
    if (!folders_along(fs, path)) return false;
    path_tree_add(&fs->tree, path, true);
    return true;
}

bool mem_rmdir(Mount m, std::string_view path_view) {
    std::string path = path_clean(path_view);
    Mem_FS* fs = fs_of(m);
    Lock lock(fs->mutex);
    Path_Node* n = node_at(fs, path);
    // Only an empty folder can be removed.
    if (n == nullptr || !n->is_dir || n->child != nullptr) return false;
    // The root is reported removed but stays.
    if (n == fs->tree.root) return true;
    return path_tree_remove(&fs->tree, path);
}

std::optional<Ent_Kind> mem_query(Mount m, std::string_view path) {
    Mem_FS* fs = fs_of(m);
    Lock lock(fs->mutex);
    Path_Node* n = node_at(fs, path_clean(path));
    if (n == nullptr) return std::nullopt;
    return n->is_dir ? Ent_Kind::DIRECTORY : Ent_Kind::FILE;
}

std::optional<std::string> mem_abspath(Mount m, std::string_view path) {
    Mem_FS* fs = fs_of(m);
    Lock lock(fs->mutex);
    // Unlike the other path slots, this path is not cleaned before lookup.
    Path_Node* n = node_at(fs, path);
    if (n == nullptr) return std::nullopt;
    // "/" stays "/"; any other path that reaches the root gives "".
    if (n == fs->tree.root) return std::string(path == "/" ? "/" : "");
    return n->name;
}

// Returns the first clear bit of the first word that has one: word 0 = 0b0111 gives 3. When every
// word is full, a new word is appended and its first id returned. The bit is not set here;
// mark_link_id does that.
uint64_t take_link_id(Mem_FS* fs) {
    for (uint64_t w = 0; w < fs->link_ids.size(); ++w)
        if (~fs->link_ids[w] != 0) return w * 64 + uint64_t(std::countr_zero(~fs->link_ids[w]));
    fs->link_ids.push_back(0);
    return (fs->link_ids.size() - 1) * 64;
}

void mark_link_id(Mem_FS* fs, uint64_t id, bool used) {
    uint64_t bit = uint64_t(1) << (id % 64);
    if (used)
        fs->link_ids[id / 64] |= bit;
    else
        fs->link_ids[id / 64] &= ~bit;
}

}  // namespace

bool mem_fs_file_resize(Mem_File* f, uint64_t size) {
    if (size > f->capacity) {
        if (!f->owned) return false;
        uint64_t capacity = f->capacity;
        while (capacity < size) capacity = (3 * capacity + 3) / 2;
        // The new buffer is zeroed, so bytes between the old and new size read as zeros.
        auto* data = new (std::nothrow) uint8_t[capacity]();
        if (data == nullptr) return false;
        if (f->size > 0) std::memcpy(data, f->data, f->size);
        delete[] f->data;
        f->data = data;
        f->capacity = capacity;
    } else if (size > f->size) {
        // Bytes a shrink cut off must not come back.
        std::memset(f->data + f->size, 0, size - f->size);
    }
    f->size = size;
    return true;
}

std::optional<std::string> mem_link(Context* ctx, std::span<const uint8_t> bytes, bool copy) {
    Mount m = ctx->mem_mount;
    if (m == nullptr) return std::nullopt;
    Mem_FS* fs = fs_of(m);
    Lock lock(fs->mutex);

    // A file a caller created under a link's name keeps it; the link takes the next id.
    std::vector<uint64_t> skipped;
    uint64_t id;
    std::string name;
    for (;;) {
        id = take_link_id(fs);
        name = "/tmp/" + std::to_string(id);
        if (!fs->files.contains(name) && path_tree_find(&fs->tree, name) == nullptr) break;
        mark_link_id(fs, id, true);
        skipped.push_back(id);
    }
    for (uint64_t s : skipped) mark_link_id(fs, s, false);

    auto* f = new Mem_File;
    f->name = name;
    // A null span counts as owned, so writes can grow it like any created file.
    f->owned = copy || bytes.data() == nullptr;
    if (f->owned && !bytes.empty()) {
        f->data = new uint8_t[bytes.size()];
        std::memcpy(f->data, bytes.data(), bytes.size());
    } else if (!f->owned) {
        f->data = const_cast<uint8_t*>(bytes.data());  // borrowed: never written or freed
    }
    // Capacity equals size, so the first write that grows the file reallocates.
    f->capacity = f->size = bytes.size();
    f->link_id = id;
    f->linked = 1;
    path_tree_add(&fs->tree, name, false);
    fs->files.emplace(name, f);
    mark_link_id(fs, id, true);
    return m->label + "://" + name;
}

const Mount_Operations mem_operations = {
    .name = "mem",
    .init = mem_init,
    .fini = mem_fini,
    .open = mem_open,
    .temp = nullptr,
    .close = mem_close,
    .read_at = mem_read_at,
    .write_at = mem_write_at,
    .stat = mem_stat,
    .truncate = mem_truncate,
    .flush = mem_flush,
    .ready = mem_ready,
    .reset = mem_reset,
    .remove = mem_remove,
    .rename = mem_rename,
    .list = mem_list,
    .mkdir = mem_mkdir,
    .rmdir = mem_rmdir,
    .query = mem_query,
    .abspath = mem_abspath,
};

}  // namespace vfsys
