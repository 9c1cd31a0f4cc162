#pragma once
// The instance and file records of the "mem" kind. Files are records in a map keyed by
// their path; directories exist only in the path tree (which also holds every file).

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "taskpool/sync.h"
#include "vfsys/path.h"

namespace vfsys {

struct Mem_File {
    std::atomic<uint8_t> open{0};  // set while a stream has the file open
    std::string name;              // the file's path, the key in Mem_FS::files
    uint8_t* data = nullptr;
    uint64_t capacity = 0;
    bool owned = true;  // a borrowed buffer (a link without copy) is never written or freed
    uint64_t size = 0;
    uint64_t link_id = 0;
    uint64_t linked = 0;  // 1 for a file added by mem_link
    int64_t mtime = 0;    // last write or truncation, nanoseconds since 1970
    int64_t atime = 0;    // last successful open
};

struct Mem_FS {
    taskpool::Mutex mutex;  // guards files, tree and link_ids
    std::unordered_map<std::string, Mem_File*> files;
    Path_Tree tree;
    std::vector<uint64_t> link_ids;  // bitmap of link ids in use
};

// Sets the file's size, growing an owned buffer by half again (plus one) at a time.
bool mem_fs_file_resize(Mem_File* file, uint64_t size);

}  // namespace vfsys
