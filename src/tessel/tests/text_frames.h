#pragma once
// Scripted frames for the text widgets' tests: the harness input plus what typing, click
// counting and file drops add, which the widget under test reads from the Io.

#include <cstdint>
#include <string>
#include <vector>

#include "tessel/harness/harness.h"

namespace tessel_harness {

struct Text_Step {
    Frame_Input input;
    std::u32string typed{};
    int64_t click_count = 1;
    std::vector<std::string> dropped{};
};

// One frame that runs `widget` (returning its result bits) inside the harness.
template <typename Widget>
uint32_t run_text_frame(Harness& h, const Text_Step& step, Widget widget) {
    h.begin_frame(step.input);
    tessel::Io& io = h.ctx()->io;
    io.text.assign(step.typed.begin(), step.typed.end());
    io.click_count = step.click_count;
    io.dropped_files = step.dropped;
    uint32_t result = widget();
    h.end_frame();
    io.text.clear();
    io.dropped_files.clear();
    return result;
}

}  // namespace tessel_harness
