#pragma once
// Harness frames with the window rules of the frame end: the window the mouse was over
// (pending_hover_window) in one frame is the hover window of the next.

#include "tessel/context.h"
#include "tessel/harness/harness.h"

namespace tessel {

class Window_Frames {
public:
    static constexpr int32_t WIDTH = 1000, HEIGHT = 800;

    Window_Frames() {
        ctx()->io.window_size = {WIDTH, HEIGHT};
        ctx()->window_bounds = {0, 0, WIDTH, HEIGHT};
    }
    Context* ctx() { return h_.ctx(); }
    tessel_harness::Harness& harness() { return h_; }

    void begin(const tessel_harness::Frame_Input& input) {
        h_.begin_frame(input);
        if (hover_ != nullptr) ctx()->hover_window = hover_;
        ctx()->pending_hover_window = nullptr;
    }
    void end() {
        hover_ = ctx()->pending_hover_window;
        h_.end_frame();
    }

private:
    tessel_harness::Harness h_;
    Window* hover_ = nullptr;
};

}  // namespace tessel
