/*
 * Gives each thread its own Context on first use, seeding its generator from getrandom with
 * std::random_device as the fallback, and reads system random bytes in a loop until the request is
 * filled.
 */
#include "runtime/context.h"

#include <sys/random.h>

#include <cerrno>

namespace runtime {

namespace {
uint64_t seed_from_system() {
    uint64_t seed = 0;
    if (!system_random_bytes(&seed, sizeof seed)) {
        seed = std::random_device{}();
    }
    return seed;
}
}  // namespace

Context& context() {
    thread_local Context ctx{Logger{}, {}, std::mt19937_64(seed_from_system())};
    return ctx;
}

uint64_t random_u64() { return context().random(); }

bool system_random_bytes(void* out, size_t size) {
    auto* p = static_cast<unsigned char*>(out);
    while (size > 0) {
        ssize_t n = getrandom(p, size, 0);
        // Interrupted calls are retried; any other error returns false, possibly after part of the
        // buffer was written.
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace runtime
