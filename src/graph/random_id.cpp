/*
 * Draws a nonzero 64-bit id from the system's random source. A zero is redrawn, and if that source
 * fails the thread's generator is used, with a warning.
 */
#include "graph/common.h"

#include "runtime/context.h"
#include "runtime/log.h"

namespace graph {

uint64_t new_random_id() {
    uint64_t id = 0;
    while (id == 0) {
        if (!runtime::system_random_bytes(&id, sizeof id)) {
            runtime::log_warn("The system's random source failed; the id comes from the thread's generator");
            id = runtime::random_u64();
        }
    }
    return id;
}

}  // namespace graph
