#pragma once
// The label and value texts of the debug window's read-only sections, built from the
// records they show; the window draws them as dotted rows. Kept apart from the drawing so
// that what each row says can be checked without a frame.

#include <string>
#include <vector>

#include "tessel/context.h"

namespace graph {
struct Context;
}
namespace spanprof {
struct Profiler;
}
namespace tessel_renderer {
struct Font_Library;
}
namespace undo {
struct Context;
}

namespace fumorant2 {

struct Project;

struct Debug_Row {
    std::string label;
    std::string value;
};

// Frame rate from the toolkit's time at the end of the previous frame, counters, ids and
// the input of this frame.
std::vector<Debug_Row> debug_ui_rows(const tessel::Context& ctx, double last_time);
// Fonts, atlases and their memory; no rows without a library.
std::vector<Debug_Row> debug_font_rows(const tessel_renderer::Font_Library* library);
std::vector<Debug_Row> debug_project_rows(const Project& project);
std::vector<Debug_Row> debug_undo_rows(const undo::Context& history);
std::vector<Debug_Row> debug_graph_rows(const graph::Context& graph);
std::vector<Debug_Row> debug_profiler_rows(const spanprof::Profiler& profiler);

}  // namespace fumorant2
