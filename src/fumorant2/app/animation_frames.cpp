/*
 * Finds the two animation frames around a playback time and the blend between them. It also plugs
 * that computation, plus a lookup of model slots, into the simulator context and the Import node
 * hooks. `install_model_playback` stores the context in a file-level pointer that `model_in_slot`
 * reads. `remove_model_playback` clears the hooks before that pointer, and the two calls must
 * bracket the context's life.
 */
#include "fumorant2/app/animation_frames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "fumorant2/nodes/import_model.h"

namespace fumorant2 {

namespace {

// The simulator whose model slots the Import pins look up.
fumorant_simulator::Context* playback_simulator = nullptr;

// Gives nullptr with no installed simulator, a negative slot or a slot past the model list.
fumorant_simulator::Model* model_in_slot(int64_t slot) {
    if (playback_simulator == nullptr || slot < 0) return nullptr;
    const auto& models = playback_simulator->sim_ctx.models;
    return size_t(slot) < models.size() ? models[size_t(slot)] : nullptr;
}

}  // namespace

fumorant_simulator::Frame_Pair animation_frame_indices(double time, bool loop, bool override_fps, float fps,
                                                       float frame_offset, float duration_offset,
                                                       const fumorant_simulator::Animation* animation) {
    if (animation == nullptr) return {};
    const float rate = animation->frame_rate;
    const float speed = override_fps ? fps : rate;
    // The duration plus `duration_offset` frames converted at the animation's own rate; with a
    // rate of 0 the offset is ignored.
    float length = std::max(animation->duration, 0.0f) + (rate > 0 ? duration_offset / rate : 0.0f);
    float t = float(time);
    // `frame_offset` frames become time at the playback speed, and `length` is rescaled to cover
    // the same frames at that speed. For example, rate 30, fps 60 and duration 2 give length 1 and
    // 61 steps, the same as 2*30+1 unscaled.
    if (speed != 0) {
        t -= frame_offset / std::abs(speed);
        length *= std::abs(rate / speed);
    }
    const float steps = std::abs(length * speed) + 1;
    if (!std::isfinite(steps)) return {};
    float p = t * speed;
    // Looping wraps `p` into [0, steps), and negative times wrap forward. Otherwise `p` is
    // clamped, and a negative speed counts back from the end.
    if (loop) {
        p = std::fmod(p, steps);
        if (p < 0) p += steps;
    } else if (speed >= 0) {
        p = std::clamp(p, 0.0f, steps);
    } else {
        p = std::clamp(p, -steps, 0.0f) + steps;
    }
    if (!std::isfinite(p)) p = 0;
    const float base = std::floor(p);
    const float blend = p - base;
    // At least one frame. `b` wraps to 0 when looping, and otherwise stays on the last frame.
    const int64_t n = std::max<int64_t>(int64_t(std::ceil(steps)), 1);
    int64_t a = 0, b = 0;
    if (loop) {
        a = ((int64_t(base) % n) + n) % n;
        b = (a + 1) % n;
    } else {
        a = std::clamp<int64_t>(int64_t(base), 0, n - 1);
        b = std::min<int64_t>(a + 1, n - 1);
    }
    // The final clamp keeps both frames inside the animation's own frame count.
    const int64_t last = std::max<int64_t>(int64_t(animation->frame_count) - 1, 0);
    return {std::clamp<int64_t>(a, 0, last), std::clamp<int64_t>(b, 0, last), blend};
}

void install_model_playback(fumorant_simulator::Context& ctx) {
    playback_simulator = &ctx;
    ctx.animation_frame_indices = animation_frame_indices;
    nodes::set_import_model_hooks({.find_model = model_in_slot, .animation_frame_indices = animation_frame_indices});
}

void remove_model_playback(fumorant_simulator::Context& ctx) {
    nodes::set_import_model_hooks({});
    ctx.animation_frame_indices = nullptr;
    playback_simulator = nullptr;
}

}  // namespace fumorant2
