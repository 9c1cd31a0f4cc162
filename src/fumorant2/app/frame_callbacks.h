#pragma once
// The small procedures the program hands to other parts: the frame step's keep-awake
// predicate, the simulator's smooth-UI pump, the actions of the typed key sequences, the
// node registry's link check, and the variation exporter's graph restore.

#include <cstdint>
#include <span>

#include "graph/registry.h"
#include "tessel/style.h"

namespace fumorant2 {

struct App;

// True while work goes on that the idle frame step must not sleep through.
bool frame_keep_awake(App& app);

// Between the simulator's GPU passes: with smooth UI on, waits for the GPU and runs one
// whole nested frame step when a sixtieth of a second has passed since the last frame.
// With it off, nothing at all happens.
struct Smooth_Ui_Ops {
    void (*finish_gpu)() = nullptr;        // null: glFinish
    bool (*step)(App& app) = nullptr;      // null: the platform's frame step
};
void smooth_ui_callback(App& app, const Smooth_Ui_Ops& ops = {});

// Red 0, green the largest channel, blue a third of it; alpha kept.
void tint_style_green(tessel::Style& style);

// The typed key sequences: shaking UI, green style, input feedback, software cursor.
void register_cheat_codes(App& app);

// Which links the node graph accepts, beside the pins' own type lists.
graph::Pin_Compatibility check_pin_compatibility(graph::Output_Pin* output, graph::Input_Pin* input);

// Replaces the project's root graph by the one in the saved project bytes; the graph is
// kept when the bytes do not read. In a nested frame the swap waits for the next
// top-level frame. False when the bytes do not read.
bool variation_restore_graph(App& app, std::span<const uint8_t> project_bytes);

// The graph restore a nested frame held back.
void run_deferred_graph_restore(App& app);

// The app the callbacks without a user pointer reach (the simulator's yield, the typed
// key sequences); set by run_program for its run.
extern App* running_app;

}  // namespace fumorant2
