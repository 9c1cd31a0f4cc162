#pragma once
// The group counts a boxed advection pass left for the full program's indirect run, read
// back as only a test may: the step itself never waits for them.

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <span>

#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/storage_buffers.h"

namespace fumorant_simulator {

inline std::array<uint32_t, 3> full_dispatch_groups(const Context& ctx, bool upscaled) {
    std::array<uint32_t, 3> groups = {~0u, ~0u, ~0u};
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    get_ssbo_data(ctx.ssbo_advection_full_dispatch[upscaled ? 1 : 0], 0, std::as_writable_bytes(std::span(groups)));
    return groups;
}

}  // namespace fumorant_simulator
