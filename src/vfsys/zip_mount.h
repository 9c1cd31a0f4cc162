#pragma once
// The "zip" mount kind: one zip archive presented as files and folders. Stored and
// deflated entries are read; files written through the mount are stored uncompressed
// when they are closed, and folders made by mkdir as records whose names end in "/".
// Entry names are cleaned as lookups clean paths. An archive mounted for writing is
// worked on as the sibling "<archive>.pending", which replaces the archive when the mount
// is released, and only when it is whole.
//
// Archives are untrusted input: every count, offset and size is checked before use, each
// entry's CRC-32 is verified when it is opened, deflated data may not inflate beyond the
// entry's stated size, and encrypted entries and names above the root are refused. What
// went wrong is logged as an error naming the archive and the entry.

#include <span>
#include <string_view>

#include "vfsys/vfsys.h"

namespace vfsys {

extern const Mount_Operations zip_operations;

// Mounts the archive at a scheme path with the mount flags {READ, WRITE}. The file flags
// say how it is opened: with WRITE changes go to the pending copy; CREATE starts an empty
// archive.
Mount mount_zip(Context* ctx, std::string_view label, std::string_view archive_path, File_Flags flags);

// Mounts an archive held in memory, read-only, through the mem mount. The caller keeps
// the bytes alive while the mount exists.
Mount mount_zip_memory(Context* ctx, std::string_view label, std::span<const uint8_t> bytes);

// Moves a file between two scheme paths of one mount through its rename slot.
bool zip_move(Context* ctx, std::string_view from, std::string_view to);

}  // namespace vfsys
