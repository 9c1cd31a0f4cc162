#pragma once
// Overlays for screen recordings, drawn at the end of the root window: a shake and a
// coloured flash on every press, a software mouse cursor, and a panel with the held
// buttons and modifiers and the last key strokes with their commands.
//
//   ui_input_overlays(ctx, ui, root_window, &input_shake_state());

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tessel/context.h"

namespace fumorant2 {

struct Main_Ui;

inline constexpr size_t INPUT_FEEDBACK_STROKES = 6;
inline constexpr int32_t SOFTWARE_CURSOR_Z = 268'435'455;  // above every other window

struct Input_Shake_State {
    int64_t press_count = 0;
    double last_press_time = -std::numeric_limits<double>::infinity();  // UI seconds
};

struct Input_Feedback_Entry {
    tessel::Key_Stroke key_stroke;
    double time = 0;      // UI seconds of the press
    std::string command;  // bound to the stroke; empty when none
};

// The toolkit state object "##input_feedback_state": newest first, at most six.
struct Input_Feedback_State {
    std::vector<Input_Feedback_Entry> entries;
};

// The program's one shake state, kept for the run.
Input_Shake_State& input_shake_state();

// 1 at a press, 0 from 0.2 s after it.
double shake_decay(double seconds_since_press);
// A stroke's text fades to 20 % over 1.6 s and stays there.
double stroke_alpha(double seconds_since_press);

// Each overlay whose flag of `ui` is set; `root` is the window whose panel shakes.
void ui_input_overlays(tessel::Context* ctx, Main_Ui* ui, tessel::Window* root, Input_Shake_State* shake);

}  // namespace fumorant2
