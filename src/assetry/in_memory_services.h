#pragma once

// A window shown without a project (the crash dialog, the widget gallery, UI
// tests) still needs the job pool, a file system and the asset registry; this
// starts the three over memory mounts only, so nothing on disk is touched.

#include "assetry/assetry.h"
#include "taskpool/taskpool.h"
#include "vfsys/startup.h"

namespace assetry {

struct In_Memory_Services {
    taskpool::Context pool;
    vfsys::Context fs;
    Context assets;
    // How many of the three are running, so a failed start stops only those.
    int started = 0;
};

// False when the file system or the registry could not start; whatever did
// start is stopped again before returning.
bool start_in_memory_services(In_Memory_Services* services);
void stop_in_memory_services(In_Memory_Services* services);

}  // namespace assetry
