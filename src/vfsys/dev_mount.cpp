// The "dev" kind: two read-only devices, "null" (endless zeros) and "random" (bytes
// from the system's random source). A device file is its number, not a pointer.

#include <algorithm>
#include <cstring>

#include "runtime/context.h"
#include "vfsys/mount_kinds.h"
#include "vfsys/path.h"

namespace vfsys {

namespace {

// Device numbers are stored directly in the File pointer value. NONE is 0, so a null File maps to
// no device, and dev_open only ever hands out 1 or 2.
enum Device : uintptr_t { NONE = 0, NULL_DEVICE = 1, RANDOM_DEVICE = 2 };

// Reverses the cast made in dev_open. Any value other than 1 or 2 falls through to the default
// branches of the callers.
Device device_of(File file) { return Device(reinterpret_cast<uintptr_t>(file)); }

// The match is exact, so "/null" or "null/" gives NONE.
Device device_named(std::string_view name) {
    if (name == "null") return NULL_DEVICE;
    if (name == "random") return RANDOM_DEVICE;
    return NONE;
}

// The mount is refused when the system has no random source to give.
std::optional<void*> dev_init(Context*, const Mount_Request&) {
    // Reading one byte proves the random source works before the mount is created.
    uint8_t probe;
    if (!runtime::system_random_bytes(&probe, 1)) return std::nullopt;
    // The kind keeps no per-mount state, so the instance is null.
    return nullptr;
}

void dev_fini(Context*, void*) {}

std::optional<File> dev_open(Mount, std::string_view path, File_Flags flags) {
    // Writing or creating is refused even for a known device name.
    if (flags.has(File_Flag::WRITE) || flags.has(File_Flag::CREATE)) return std::nullopt;
    Device d = device_named(path);
    if (d == NONE) return std::nullopt;
    return reinterpret_cast<File>(uintptr_t(d));
}

// There is nothing to release; closing succeeds only for a known device number.
bool dev_close(Mount, File file) { return device_of(file) != NONE; }

// The offset is ignored by both devices: every read starts fresh.
uint64_t dev_read_at(Mount, File file, void* data, uint64_t size, uint64_t) {
    switch (device_of(file)) {
    case NULL_DEVICE:
        std::memset(data, 0, size);
        return size;
    case RANDOM_DEVICE: {
        // At most UINT32_MAX bytes are produced per call. A read of 5 GiB returns 4294967295, and
        // the caller reads again for the rest.
        uint64_t n = std::min<uint64_t>(size, UINT32_MAX);
        return runtime::system_random_bytes(data, n) ? n : 0;
    }
    default:
        return 0;
    }
}

uint64_t dev_write_at(Mount, File, const void*, uint64_t, uint64_t) { return 0; }
// There is no size to report, since "null" and "random" never end.
std::optional<uint64_t> dev_stat(Mount, File) { return std::nullopt; }
bool dev_truncate(Mount, File, uint64_t) { return false; }
bool dev_flush(Mount, File) { return false; }
bool dev_ready(Mount, File) { return true; }
bool dev_remove(Mount, std::string_view) { return false; }
bool dev_rename(Mount, std::string_view, std::string_view) { return false; }
std::optional<std::vector<Ent>> dev_list(Mount, std::string_view) { return std::nullopt; }
bool dev_mkdir(Mount, std::string_view) { return false; }
bool dev_rmdir(Mount, std::string_view) { return false; }

std::optional<Ent_Kind> dev_query(Mount, std::string_view path) {
    if (device_named(path) == NONE) return std::nullopt;
    return Ent_Kind::FILE;
}

// Only a path that is already clean is accepted, and it is returned unchanged.
std::optional<std::string> dev_abspath(Mount, std::string_view path) {
    std::string clean = path_clean(path);
    if (clean != path) return std::nullopt;
    return clean;
}

}  // namespace

// The nullptr slots (temp, reset) are operations this kind does not provide.
const Mount_Operations dev_operations = {
    .name = "dev",
    .init = dev_init,
    .fini = dev_fini,
    .open = dev_open,
    .temp = nullptr,
    .close = dev_close,
    .read_at = dev_read_at,
    .write_at = dev_write_at,
    .stat = dev_stat,
    .truncate = dev_truncate,
    .flush = dev_flush,
    .ready = dev_ready,
    .reset = nullptr,
    .remove = dev_remove,
    .rename = dev_rename,
    .list = dev_list,
    .mkdir = dev_mkdir,
    .rmdir = dev_rmdir,
    .query = dev_query,
    .abspath = dev_abspath,
};

}  // namespace vfsys
