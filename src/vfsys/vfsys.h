#pragma once
// The file system: one namespace of scheme paths ("home://logs/", "exe://config.ini",
// "mem:///tmp/3", "https://...") served by a table of mounts. Each mount is an instance
// of a mount kind, a named table of procedures (Mount_Operations). A path without "://"
// is a system path and belongs to the "sys" mount.
//
// Every operation reports success as a bool (or an empty optional); the file system has
// no error codes and logs nothing except where noted.
//
// Locking: Context::mount_mutex guards the mount table and the aliases; each mount has a
// recursive `lock` that the layer holds around open, temp, close and the path slots.
// mount_mutex is always taken before a mount's lock, never the reverse. Stream reads and
// writes run without the mount's lock, so a kind's positional slots must be thread safe.
//
// Streams are in vfsys/stream.h, path helpers and the path tree in vfsys/path.h, the
// mount kinds in vfsys/sys_mount.h, path_mount.h, dev_mount.h and mem_mount.h.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "taskpool/sync.h"
#include "vfsys/bit_set.h"

namespace taskpool {
struct Context;
}

namespace vfsys {

struct Context;
struct Mount_Private;
using Mount = Mount_Private*;

// A mount kind's handle of one open file; what it points to is the kind's business
// (the dev mount stores a device number in it). Never null for an open file.
using File = void*;

enum class File_Flag : uint8_t { READ = 0, WRITE = 1, CREATE = 2, APPEND = 3 };
using File_Flags = Bit_Set<File_Flag>;

enum class Mount_Flag : uint8_t {
    READ = 0,
    WRITE = 1,
    AUTO_UNMOUNT = 2,  // unmount when the last stream on it closes
    RECURSIVE = 3,     // its paths are rewritten through its abspath and resolved again
};
using Mount_Flags = Bit_Set<Mount_Flag>;

enum class Platform_Path : uint8_t { EXE = 0, CWD = 1, HOME = 2 };

enum class Ent_Kind : uint8_t { FILE = 0, DIRECTORY = 1 };

// One directory entry. Lists are std::vector<Ent>; the vector owns the names.
struct Ent {
    std::string name;  // the entry's last path element
    Ent_Kind kind = Ent_Kind::FILE;
    int64_t mtime = 0;  // nanoseconds since 1970; 0 where the kind has none
    int64_t atime = 0;
};

// The argument of a kind's init. The source's index is its tag: 0 none, 1 a path,
// 2 a raw pointer (the zip kind takes an open Stream this way).
struct Mount_Request {
    File_Flags flags;
    std::variant<std::monostate, std::string, void*> source;
};

// A new temporary file from a kind's temp slot.
struct Temp_File {
    File file = nullptr;
    std::string path;  // mount-relative, forward slashes
};

// A mount kind: a name and 19 procedures. Paths handed to the slots are mount-relative,
// use forward slashes and have had one trailing slash removed. The layer treats an
// empty slot as a failing one.
struct Mount_Operations {
    std::string_view name;
    std::optional<void*> (*init)(Context* ctx, const Mount_Request& request);  // instance
    void (*fini)(Context* ctx, void* instance);
    std::optional<File> (*open)(Mount mount, std::string_view path, File_Flags flags);
    std::optional<Temp_File> (*temp)(Mount mount);
    bool (*close)(Mount mount, File file);
    // Positional transfers of up to size bytes; 0 means nothing moved (end or failure).
    uint64_t (*read_at)(Mount mount, File file, void* data, uint64_t size, uint64_t offset);
    uint64_t (*write_at)(Mount mount, File file, const void* data, uint64_t size, uint64_t offset);
    std::optional<uint64_t> (*stat)(Mount mount, File file);  // current size in bytes
    bool (*truncate)(Mount mount, File file, uint64_t size);
    bool (*flush)(Mount mount, File file);
    bool (*ready)(Mount mount, File file);  // readable without waiting
    void (*reset)(Mount mount, File file);
    bool (*remove)(Mount mount, std::string_view path);
    bool (*rename)(Mount mount, std::string_view old_path, std::string_view new_path);
    std::optional<std::vector<Ent>> (*list)(Mount mount, std::string_view path);
    bool (*mkdir)(Mount mount, std::string_view path);  // an existing directory is success
    bool (*rmdir)(Mount mount, std::string_view path);
    std::optional<Ent_Kind> (*query)(Mount mount, std::string_view path);
    std::optional<std::string> (*abspath)(Mount mount, std::string_view path);
};

struct Mount_Statistics {
    taskpool::Atomic<uint64_t> wr_bytes;     // bytes written by streams and the page cache
    taskpool::Atomic<uint64_t> rd_bytes;     // bytes read likewise
    taskpool::Atomic<uint64_t> total_files;  // streams ever opened on it
    taskpool::Atomic<uint64_t> opened_files; // streams open now
};

struct Mount_Private {
    Context* ctx = nullptr;
    const Mount_Operations* operations = nullptr;
    Mount_Flags flags;
    void* instance = nullptr;
    std::string label;
    taskpool::Recursive_Mutex lock;
    Mount_Statistics statistics;
};

// A snapshot of one mount for the debug view.
struct Mount_Info {
    std::string label;
    uint64_t wr_bytes = 0;
    uint64_t rd_bytes = 0;
    uint64_t total_files = 0;
    uint64_t opened_files = 0;
};

struct Dialog_Provider;
struct Process_Provider;

struct Dialog_Provider_Entry {
    const Dialog_Provider* provider = nullptr;
    void* user = nullptr;
};

struct Context {
    taskpool::Context* taskpool_ctx = nullptr;
    std::unordered_map<std::string, std::string> environment;
    // Indexed by Platform_Path; forward slashes, no trailing slash.
    std::array<std::string, 3> platform_paths;
    taskpool::Recursive_Mutex mount_mutex;  // guards mounts and mount_aliases
    std::vector<Mount> mounts;              // in mounting order
    std::unordered_map<std::string, std::string> mount_aliases;  // scheme -> mount label
    Mount mem_mount = nullptr;
    Mount dev_mount = nullptr;
    Mount net_mount = nullptr;
    Mount sys_mount = nullptr;
    Mount exe_mount = nullptr;
    Mount cwd_mount = nullptr;
    Mount home_mount = nullptr;
    std::vector<Dialog_Provider_Entry> dialog_providers;
    int64_t dialog_provider = 0;
    const Process_Provider* process_provider = nullptr;
};

// ---------------------------------------------------------------------------------------
// Mount table

// Mounts an instance of a kind under `label`. Fails when the label is taken by a mount
// or an alias (before the kind's init runs), or when the kind's init fails.
Mount mount(Context* ctx, std::string_view label, Mount_Flags flags, const Mount_Operations* operations,
            const Mount_Request& request);
// As mount(), for a caller that holds ctx->mount_mutex (or start-up, before any other
// thread sees the context).
Mount mount_unlocked(Context* ctx, std::string_view label, Mount_Flags flags,
                     const Mount_Operations* operations, const Mount_Request& request);

// Refuses (printing why to standard output) while streams are open on the mount.
// A null mount does nothing.
bool unmount(Context* ctx, Mount mount);
bool unmount_unlocked(Context* ctx, Mount mount);

// Makes `alias` another scheme for the mount labelled `label`. Silently does nothing
// when the alias exists, when `label` is itself an alias or when no mount bears it.
void register_mount_alias(Context* ctx, std::string_view alias, std::string_view label);

struct Resolved_Path {
    Mount mount = nullptr;
    std::string path;  // mount-relative, forward slashes
};
// Resolves a scheme path to its mount and mount-relative path.
std::optional<Resolved_Path> find_mount_for_path(Context* ctx, std::string_view path);
std::optional<Resolved_Path> find_mount_for_path_unlocked(Context* ctx, std::string_view path);

std::vector<Mount_Info> mounts(Context* ctx);

// ---------------------------------------------------------------------------------------
// Operations on paths

std::optional<std::vector<Ent>> list(Context* ctx, std::string_view path);
bool remove(Context* ctx, std::string_view path);
std::optional<Ent_Kind> query(Context* ctx, std::string_view path);
// Creates every directory along the path; failures along the way are ignored.
void mkdir_all(Context* ctx, std::string_view path);

// The slots called under the mount's lock.
std::optional<Ent_Kind> mount_query(Mount mount, std::string_view path);
std::optional<std::string> mount_abspath(Mount mount, std::string_view path);

}  // namespace vfsys
