#pragma once
// A file-system context built by hand for tests: "sys", "dev" and "mem" mounted as
// start-up mounts them, path mounts on request, everything unmounted at the end.

#include "vfsys/mount_kinds.h"
#include "vfsys/vfsys.h"

namespace vfsys::testing {

struct Test_Context {
    Context ctx;

    Test_Context() {
        const Mount_Flags rw{Mount_Flag::READ, Mount_Flag::WRITE};
        ctx.sys_mount = mount(&ctx, "sys", rw, &sys_operations, {});
        ctx.dev_mount = mount(&ctx, "dev", rw, &dev_operations, {});
        ctx.mem_mount = mount(&ctx, "mem", rw, &mem_operations, {});
    }

    // A folder of the sys mount under its own scheme, as start-up mounts "exe".
    Mount mount_folder(std::string_view label, std::string folder) {
        return mount(&ctx, label, {Mount_Flag::READ, Mount_Flag::WRITE, Mount_Flag::RECURSIVE}, &path_operations,
                     Mount_Request{{File_Flag::READ, File_Flag::WRITE}, std::move(folder)});
    }

    ~Test_Context() {
        while (!ctx.mounts.empty())
            if (!unmount(&ctx, ctx.mounts.back())) break;
    }

    Context* operator->() { return &ctx; }
    Context* get() { return &ctx; }
};

}  // namespace vfsys::testing
