// Zip archives mounted from memory: every folder listed and every file read whole, as
// a user browsing the mount would. The walk is bounded, so a tree that leads back to
// itself costs time but cannot hang the run.

#include <string>

#include "support/fuzz_env.h"
#include "vfsys/zip_mount.h"

namespace {

constexpr int max_depth = 8;

void walk(vfsys::Context* fs, const std::string& folder, int depth, int* visits_left) {
    std::optional<std::vector<vfsys::Ent>> entries = vfsys::list(fs, folder);
    if (!entries) return;
    for (const vfsys::Ent& ent : *entries) {
        if (--*visits_left < 0) return;
        std::string path = folder + (folder.ends_with('/') ? "" : "/") + ent.name;
        if (ent.kind == vfsys::Ent_Kind::DIRECTORY) {
            if (depth < max_depth) walk(fs, path, depth + 1, visits_left);
        } else if (vfsys::Stream s = vfsys::stream_open_file(fs, path, {vfsys::Stream_Flag::READ})) {
            vfsys::stream_read_all(s);
            vfsys::stream_close(s);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vfsys::Context* fs = &fuzz::env().fs;
    vfsys::Mount mount = vfsys::mount_zip_memory(fs, "fuzzzip", {data, size});
    if (mount == nullptr) return 0;
    int visits_left = 256;
    walk(fs, "fuzzzip://", 0, &visits_left);
    vfsys::unmount(fs, mount);
    return 0;
}
