// Playback of imported animations, and its installation for the simulator and the Import
// node's pins.

#include "fumorant2/app/animation_frames.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fumorant2/nodes/import_model.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;

// Each row traces a time through a take of 24 fps, 25 frames and 1 s. 1.04 s is frame 24.96, so
// frame 24 is blended 0.96 toward frame 0 when looping. An offset of 12 turns frame 12 at 0.5 s
// into 12 − 12 = 0. A rate of 12 fps turns 0.5 s into frame 6.
TEST(AnimationFrames, MapTimeToTwoFramesAndABlend) {
    const fs::Animation take{.frame_rate = 24, .frame_count = 25, .duration = 1};
    const struct {
        const char* what;
        double time;
        bool loop, override_fps;
        float fps, frame_offset;
        int64_t a, b;
        float blend;
    } cases[] = {
        {"halfway", 0.5, true, false, 0, 0, 12, 13, 0},
        {"the last frame wraps when looping", 1.04, true, false, 0, 0, 24, 0, 0.96f},
        {"held on the last frame without looping", 2, false, false, 0, 0, 24, 24, 0},
        {"half speed", 0.5, true, true, 12, 0, 6, 7, 0},
        {"an offset of 12 frames starts later", 0.5, false, false, 0, 12, 0, 1, 0},
        {"backwards from the last frame", 0, false, true, -24, 0, 24, 24, 0},
    };
    for (const auto& c : cases) {
        const fs::Frame_Pair f = animation_frame_indices(c.time, c.loop, c.override_fps, c.fps, c.frame_offset, 0, &take);
        EXPECT_EQ(f.a, c.a) << c.what;
        EXPECT_EQ(f.b, c.b) << c.what;
        EXPECT_NEAR(f.w, c.blend, 1e-3) << c.what;
    }
    // Without an animation both frames are 0 and the blend is zero.
    const fs::Frame_Pair none = animation_frame_indices(3, true, false, 0, 0, 0, nullptr);
    EXPECT_EQ(none.a, 0);
    EXPECT_EQ(none.b, 0);
    EXPECT_EQ(none.w, 0);
    const fs::Animation endless{.frame_rate = 24, .frame_count = 2, .duration = INFINITY};
    // With an infinite duration the time still maps to frame 0.
    EXPECT_EQ(animation_frame_indices(1, true, false, 0, 0, 0, &endless).a, 0) << "an endless take stays at frame 0";
}

// Installing sets the same frame function on the simulator and on the Import hooks. find_model
// reads the simulator's models table, here with a model only at index 2, and removal clears both
// again.
TEST(AnimationFrames, InstalledForTheSimulatorAndTheImportPins) {
    fs::Context simulator;
    fs::Model model;
    simulator.sim_ctx.models[2] = &model;
    install_model_playback(simulator);
    const nodes::Import_Model_Hooks& hooks = nodes::import_model_hooks();
    EXPECT_EQ(simulator.animation_frame_indices, &animation_frame_indices);
    EXPECT_EQ(hooks.animation_frame_indices, &animation_frame_indices);
    ASSERT_NE(hooks.find_model, nullptr);
    EXPECT_EQ(hooks.find_model(2), &model);
    EXPECT_EQ(hooks.find_model(0), nullptr);
    EXPECT_EQ(hooks.find_model(7), nullptr);
    remove_model_playback(simulator);
    EXPECT_EQ(nodes::import_model_hooks().find_model, nullptr);
    EXPECT_EQ(simulator.animation_frame_indices, nullptr);
}

}  // namespace
}  // namespace fumorant2
