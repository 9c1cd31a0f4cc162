/*
 * Creates and tears down the viewport overlay. On a non-empty fault, init finishes and drops the
 * context, so app.overlay stays null and overlay_fault keeps the reason, which program.cpp reads
 * to end the start-up. On success it shares the drawing with the frame renderer and the context
 * with the UI, and it installs the manipulator-mode hook. fini clears all of these.
 */
#include "fumorant2/app/seams.h"

#include "fumorant2/app/app.h"
#include "fumorant2/app/frame_callbacks.h"
#include "fumorant2/overlay/overlay_render.h"
#include "fumorant2/project/project_hooks.h"

namespace fumorant2 {

void init_overlay_state(App& app, Display_Size render_size) {
    app.overlay = std::make_unique<overlay::Context>();
    app.overlay_fault = overlay::init(*app.overlay, {render_size.width, render_size.height});
    if (!app.overlay_fault.empty()) {
        overlay::fini(*app.overlay);
        app.overlay.reset();
        return;
    }
    app.overlay_drawing = overlay::drawing(*app.overlay);
    app.frame_render.overlay = &app.overlay_drawing;
    app.main_ui.overlay = app.overlay.get();
    // A project that is opened or made starts in the move mode.
    project_hooks.set_manipulator_mode = [](int64_t mode) {
        // The hook goes through running_app and does nothing when no app is running.
        if (running_app != nullptr) running_app->main_ui.manipulator_mode = mode;
    };
}

void fini_overlay_state(App& app) {
    // The hook and pointers are cleared before the null check, so fini also works after a failed
    // init left overlay null.
    project_hooks.set_manipulator_mode = nullptr;
    app.main_ui.overlay = nullptr;
    app.frame_render.overlay = nullptr;
    if (app.overlay == nullptr) return;
    overlay::fini(*app.overlay);
    app.overlay.reset();
}

}  // namespace fumorant2
