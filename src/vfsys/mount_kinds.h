#pragma once
// The mount kinds of this package, to hand to vfsys::mount:
//   "sys"  the system's files (POSIX); mounted first, every path without "://" lands here
//   "path" a folder of the sys mount under its own scheme ("exe", "cwd", "home"); the
//          request's source is the folder, mount it with RECURSIVE
//   "dev"  the read-only devices "null" (endless zeros) and "random"
//   "mem"  files and folders in memory (vfsys/mem_mount.h)

#include "vfsys/vfsys.h"

namespace vfsys {

extern const Mount_Operations sys_operations;
extern const Mount_Operations path_operations;
extern const Mount_Operations dev_operations;
extern const Mount_Operations mem_operations;

// Adds the bytes to the mem mount as a file "/tmp/<id>" with the lowest free id and
// returns its scheme path ("mem:///tmp/0"). Without `copy` the file borrows the bytes,
// which the caller keeps alive until the file is gone; it cannot be written. The file
// is deleted (and its id freed) when the stream that opened it closes. Fails when there
// is no mem mount.
std::optional<std::string> mem_link(Context* ctx, std::span<const uint8_t> bytes, bool copy);

}  // namespace vfsys
