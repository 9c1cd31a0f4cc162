#pragma once
// The records of the zip mount kind and the procedures shared by its reading and
// writing halves. Only the zip_*.cpp files of this package include it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "taskpool/sync.h"
#include "vfsys/path.h"
#include "vfsys/stream.h"
#include "vfsys/zip_format.h"

namespace vfsys {

// Archives go through a page cache of this shape where their mount has one.
constexpr Cache_Policy zip_cache_policy{4096, 256};

struct Zip_Entry {
    int64_t offset = 0;  // first data byte, behind the local header, name and extra field
    int64_t compressed_size = 0;
    int64_t size = 0;
    bool deflated = false;
    bool encrypted = false;
    uint32_t crc32 = 0;
    int64_t mtime = 0;  // nanoseconds since 1970, from the DOS date and time
};

struct Zip_Mount {
    Context* ctx = nullptr;
    taskpool::Mutex lock;  // not re-entrant; no slot calls another while holding it
    Stream stream = nullptr;  // the archive (the pending copy when mounted for writing)
    std::unordered_map<std::string, Zip_Entry> entries;  // by the name as stored
    Path_Tree tree;
    std::string archive_path;  // set only when mounted for writing
    std::string pending_path;
    // Where the pending copy lives, resolved once at mounting, so that rebuilding it
    // never has to resolve paths while the instance's lock is held.
    Mount pending_mount = nullptr;
    std::string pending_relative;
    // What log lines call the archive: its path, or "memory" for a stream source.
    std::string display_name;
    // A change that failed half-way could not be undone: the working copy must not
    // replace the archive, and nothing more is written to it.
    bool damaged = false;
};

struct Zip_File {
    File_Flags flags;
    std::string name;  // the normalised path
    Stream content = nullptr;  // a temporary file holding the whole content while open
    int64_t mtime = 0;
};

std::string zip_normalize_path(std::string_view path);
// Whether a normalised name lies above the archive's root ("..", "../x").
inline bool zip_name_climbs(std::string_view clean) { return clean == ".." || clean.starts_with("../"); }

struct Zip_End {
    Zip_End_Record record;
    uint64_t position = 0;  // offset of the record's signature
};
std::optional<Zip_End> zip_find_end_record(Stream archive);

// Reads the central directory into the instance (or starts an empty archive with
// CREATE). On failure the instance holds nothing of the archive, and the stream is
// closed.
bool zip_open_stream(Zip_Mount* zip, Context* ctx, Stream archive, File_Flags flags);
// Prepares the pending copy when the flags hold WRITE, then opens the archive.
bool zip_open_file(Zip_Mount* zip, Context* ctx, std::string_view path, File_Flags flags);
// Reads the directory of an open archive stream into an instance's entries and tree.
bool zip_read_directory(Zip_Mount* zip, Stream archive);
// Releases what the instance holds and, for an archive mounted for writing whose working
// copy is whole, commits it.
void zip_close_unlocked(Zip_Mount* zip);

// Renames a file of a mount through its rename slot, under the mount's lock.
bool zip_move_on(Mount mount, std::string_view from, std::string_view to);

// Extracts an entry into `content`, verifying its size and CRC-32.
bool zip_read_unlocked(Zip_Mount* zip, std::string_view name, const Zip_Entry& entry, Stream content);
// Appends one entry: `content`'s bytes, or with no content an empty folder's record (its
// name ends in "/"). On success `stored` describes it; entries and tree are the caller's.
bool zip_store_unlocked(Zip_Mount* zip, std::string_view name, Stream content, int64_t mtime, Zip_Entry* stored);
bool zip_write_unlocked(Zip_Mount* zip, Zip_File* file);
bool zip_remove_unlocked(Zip_Mount* zip, std::string_view path);

// Positional transfers that move exactly `size` bytes or fail.
bool zip_read_exact(Stream stream, void* data, uint64_t size, uint64_t offset);
bool zip_write_exact(Stream stream, const void* data, uint64_t size, uint64_t offset);

// Writable-file slots (zip_write.cpp) and the rest of the table's slots.
uint64_t zip_write_at(Mount mount, File file, const void* data, uint64_t size, uint64_t offset);
bool zip_truncate(Mount mount, File file, uint64_t size);
bool zip_flush(Mount mount, File file);
bool zip_close(Mount mount, File file);
bool zip_remove(Mount mount, std::string_view path);
bool zip_rename(Mount mount, std::string_view from, std::string_view to);
bool zip_mkdir(Mount mount, std::string_view path);
bool zip_rmdir(Mount mount, std::string_view path);

}  // namespace vfsys
