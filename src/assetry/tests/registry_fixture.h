#pragma once
// A job system, a file system with the sys mount and an initialised registry, per test.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "assetry/assetry.h"
#include "taskpool/taskpool.h"
#include "testsupport/eventually.h"
#include "testsupport/temp_dir.h"
#include "vfsys/mount_kinds.h"
#include "vfsys/stream.h"

namespace assetry {

inline constexpr vfsys::Cache_Policy TEST_CACHE_POLICY{4096, 256};

class Registry_Test : public ::testing::Test {
protected:
    void SetUp() override {
        taskpool::init(&pool);
        fs.taskpool_ctx = &pool;
        using MF = vfsys::Mount_Flag;
        fs.sys_mount = vfsys::mount(&fs, "sys", {MF::READ, MF::WRITE}, &vfsys::sys_operations, {});
        ASSERT_NE(fs.sys_mount, nullptr);
        ASSERT_TRUE(init(&assets, &pool, &fs));
    }
    void TearDown() override {
        if (!finished) fini(&assets);
        for (auto it = fs.mounts.rbegin(); it != fs.mounts.rend();) vfsys::unmount(&fs, *it++);
        taskpool::fini(&pool);
    }

    Resource* read(const std::string& path, uint64_t flags = 0, std::string_view handler = "") {
        return read_file(&assets, path, flags, handler, TEST_CACHE_POLICY);
    }
    Resource* write(const std::string& path, std::string_view handler, void* data, uint64_t flags = 0) {
        return write_file(&assets, path, handler, data, flags, TEST_CACHE_POLICY);
    }
    // Waits for the request and returns its status.
    Status finish(Resource* resource) {
        wait(resource);
        return poll(resource);
    }
    // For a request whose result the test does not keep: waits, disposes, returns the status.
    Status finish_and_dispose(Resource* resource) {
        Status status = finish(resource);
        dispose(resource);
        return status;
    }
    size_t pool_count() {
        taskpool::Lock_Guard guard(assets.mutex);
        return assets.future_pools.size();
    }

    testsupport::Temp_Dir dir;
    taskpool::Context pool;
    vfsys::Context fs;
    Context assets;
    bool finished = false;  // set by a test that runs fini itself
};

using testsupport::eventually;

}  // namespace assetry
