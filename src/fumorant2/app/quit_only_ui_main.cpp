#include "fumorant2/app/app.h"
#include "tessel/context.h"
#include "tessel/shortcuts.h"

namespace fumorant2 {

void quit_only_ui_main(App& app) {
    tessel::Context* ctx = app.platform_state->ctx;
    // Both are read so that neither stays pending into a later frame.
    const bool quit = tessel::shortcut_performed(ctx, "quit");
    const bool force_quit = tessel::shortcut_performed(ctx, "force-quit");
    if (quit || force_quit) app.platform_state->quit = true;
}

}  // namespace fumorant2
