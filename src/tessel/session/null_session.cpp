/*
 * Provides the fallback back end, which starts without an instance, ends as a no-op and fails
 * every screenshot and pointer query, leaving the pixel buffer empty.
 */
#include "tessel/session/session.h"

namespace tessel_session {

namespace {

bool null_init(Context*, void** instance) {
    *instance = nullptr;
    return true;
}

void null_fini(void*) {}

bool null_screenshot(void*, std::array<int64_t, 2>, std::array<int64_t, 2>, std::vector<uint8_t>& pixels) {
    pixels.clear();
    return false;
}

bool null_cursor_position(void*, std::array<int64_t, 2>&) { return false; }

void null_dock(void*, uint64_t) {}

}  // namespace

extern const Backend null_backend = {"null", null_init, null_fini, null_screenshot, null_cursor_position, null_dock};

}  // namespace tessel_session
