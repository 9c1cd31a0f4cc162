/*
 * Runs the X11 click capture for the pick and copies the pressed and released positions, and
 * whether the click completed, into the UI context's global mouse click record.
 */
#include "fumorant2/app/screen_pick.h"

#include "tessel/context.h"
#include "tessel/session/click_capture.h"

namespace fumorant2 {

void screen_pick(void* platform_state) {
    auto* state = static_cast<tessel_sdl::Platform_State*>(platform_state);
    const tessel_session::Captured_Click click = tessel_session::x11_capture_click(SCREEN_PICK_TIMEOUT_SECONDS);
    tessel::Global_Mouse_Click& global = state->ctx->io.global_mouse_click;
    global.pressed_pos = click.pressed_pos;
    global.released_pos = click.released_pos;
    global._ready = click.complete;
}

}  // namespace fumorant2
