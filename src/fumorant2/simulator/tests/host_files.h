#pragma once
// A task pool, a file system with the host's files mounted as "sys", and an asset
// registry over them, for tests that read real files.

#include <gtest/gtest.h>

#include "assetry/assetry.h"
#include "taskpool/taskpool.h"
#include "vfsys/mount_kinds.h"

namespace fumorant_simulator {

struct Host_Files {
    // Call from SetUp and check HasFatalFailure after it.
    void open_host_files() {
        taskpool::init(&pool);
        fs.taskpool_ctx = &pool;
        using MF = vfsys::Mount_Flag;
        fs.sys_mount = vfsys::mount(&fs, "sys", {MF::READ, MF::WRITE}, &vfsys::sys_operations, {});
        ASSERT_NE(fs.sys_mount, nullptr);
        ASSERT_TRUE(assetry::init(&assets, &pool, &fs));
    }
    void close_host_files() {
        assetry::fini(&assets);
        for (auto it = fs.mounts.rbegin(); it != fs.mounts.rend();) vfsys::unmount(&fs, *it++);
        taskpool::fini(&pool);
    }

    taskpool::Context pool;
    vfsys::Context fs;
    assetry::Context assets;
};

}  // namespace fumorant_simulator
