/*
 * Starts the job pool, an in-memory file system and the asset registry in that order, recording in
 * started how far it got. Stopping tears down, in reverse order, only the stages that were
 * reached, so the same call serves a failed start and a normal shutdown.
 */
#include "assetry/in_memory_services.h"

namespace assetry {

bool start_in_memory_services(In_Memory_Services* services) {
    taskpool::init(&services->pool);
    services->started = 1;
    vfsys::Init_Options options;
    options.flags = {vfsys::Init_Flag::MEM};
    options.taskpool_ctx = &services->pool;
    if (vfsys::init(&services->fs, options)) {
        services->started = 2;
        if (init(&services->assets, &services->pool, &services->fs)) {
            services->started = 3;
            return true;
        }
    }
    stop_in_memory_services(services);
    return false;
}

void stop_in_memory_services(In_Memory_Services* services) {
    if (services->started >= 3) fini(&services->assets);
    if (services->started >= 2) vfsys::fini(&services->fs);
    if (services->started >= 1) taskpool::fini(&services->pool);
    services->started = 0;
}

}  // namespace assetry
