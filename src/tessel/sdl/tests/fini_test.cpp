/*
 * Tests platform teardown. A finalizer pushed onto the context runs exactly once inside fini,
 * while the basic state map still holds its entries, and SDL video is shut down afterwards; fini
 * on a null state is a no-op.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "tessel/context.h"
#include "tessel/sdl/init.h"
#include "tessel/sdl/step.h"
#include "tessel/state.h"

namespace tessel_sdl {
namespace {

struct Seen {
    int calls = 0;
    size_t basic_entries = 0;
};

TEST(Platform_Fini, FinalizerRunsOnceWhileTheStateMapsStillHoldTheirEntries) {
    setenv("FUMO_UI_SCALE", "1", 1);
    Init_Options options;
    options.renderer_backend = "null";
    Platform_State* state = init(options);
    ASSERT_NE(state, nullptr);
    state->first_frame = false;  // no icons or shadow texture: teardown skips them
    tessel::set_state(state->ctx, 42, tessel::Basic{int64_t(7)});
    Seen seen;
    // The finalizer records the size of basic_state at the moment it runs. Seeing 1 there proves
    // that fini calls finalizers before the state maps are cleared.
    state->ctx->finalizers.push_back({[](tessel::Context* ctx, void* udata) {
                                          Seen* s = static_cast<Seen*>(udata);
                                          s->calls++;
                                          s->basic_entries = ctx->basic_state.size();
                                      },
                                      &seen});
    // One step runs before fini, so teardown acts on a platform that has been through a frame.
    EXPECT_TRUE(step(state));
    fini(state);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.basic_entries, 1u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    unsetenv("FUMO_UI_SCALE");
}

TEST(Platform_Fini, NullStateDoesNothing) { fini(nullptr); }

}  // namespace
}  // namespace tessel_sdl
