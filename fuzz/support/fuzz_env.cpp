#include "support/fuzz_env.h"

#include <cstdlib>

#include "assetry/abc/scene_import.h"
#include "vfsys/mount_kinds.h"

namespace fuzz {

namespace {

Env* make_env() {
    auto* e = new Env;
    taskpool::init(&e->pool);
    e->fs.taskpool_ctx = &e->pool;
    const vfsys::Mount_Flags rw{vfsys::Mount_Flag::READ, vfsys::Mount_Flag::WRITE};
    e->fs.sys_mount = vfsys::mount(&e->fs, "sys", rw, &vfsys::sys_operations, {});
    e->fs.mem_mount = vfsys::mount(&e->fs, "mem", rw, &vfsys::mem_operations, {});
    // Without these nothing can be fuzzed: stop at once rather than pass every input.
    if (e->fs.sys_mount == nullptr || e->fs.mem_mount == nullptr) std::abort();
    // The registry as the program's start-up makes it: the built-in formats and "ABC".
    if (!assetry::init(&e->assets, &e->pool, &e->fs) || !alembic::register_abc_reader(&e->assets)) std::abort();
    return e;
}

}  // namespace

Env& env() {
    static Env* e = make_env();
    return *e;
}

std::string input_path(std::span<const uint8_t> bytes) {
    std::optional<std::string> path = vfsys::mem_link(&env().fs, bytes, false);
    if (!path) std::abort();
    return *path;
}

vfsys::Stream open_input(std::span<const uint8_t> bytes) {
    return vfsys::stream_open_file(&env().fs, input_path(bytes), {vfsys::Stream_Flag::READ});
}

}  // namespace fuzz
