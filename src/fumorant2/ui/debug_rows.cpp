/*
 * Turns the live state of the UI toolkit, the font library, the open project, the undo history,
 * the node graph and the profiler into rows of a label and a text for a debug display. Each
 * function reads its source, formats a fixed list of rows with fmt, and changes nothing it reads.
 * The UI rows need the caller's previous frame time to work out the frame rate. The font rows are
 * empty for a null library.
 */
#include "fumorant2/ui/debug_rows.h"

#include <fmt/format.h>

#include "binser/names.h"
#include "fumorant2/project/project.h"
#include "graph/node.h"
#include "graph/pin.h"
#include "spanprof/spanprof.h"
#include "tessel/renderer/font.h"
#include "fumorant2/undo/undo.h"

namespace fumorant2 {

namespace {

// A set of enumeration members as "{A, B}".
template <typename E, typename Has>
std::string member_set(Has has) {
    // Members appear in the order binser lists them; an empty set prints "{}".
    std::string out = "{";
    for (const auto& member : binser::enum_members<E>) {
        if (!has(member.value)) continue;
        // A separator is added only once something follows the opening brace.
        if (out.size() > 1) out += ", ";
        out += member.name;
    }
    return out + "}";
}

std::string mouse_set(tessel::Mouse_Buttons buttons) {
    return member_set<tessel::Mouse_Button>([&](tessel::Mouse_Button b) { return buttons.has(b); });
}

std::string key_set(const tessel::Key_Set& keys) {
    return member_set<tessel::Key>([&](tessel::Key k) { return keys.has(k); });
}

// Used share of an atlas, 0 to 1: the rows above its last shelf and the part of that shelf
// filled so far.
double atlas_usage(const tessel_renderer::Font_Atlas& atlas) {
    // An atlas with no shelves or with an empty bitmap counts as unused, which also keeps the
    // division below from dividing by zero.
    if (atlas.lines.empty() || atlas.bitmap.width <= 0 || atlas.bitmap.height <= 0) return 0;
    const tessel_renderer::Font_Line& line = *atlas.lines.back();
    const double area = double(atlas.bitmap.width) * double(atlas.bitmap.height);
    // Example: a 512 x 512 atlas whose last shelf starts at y = 256, is 32 high and is filled to x
    // = 128 gives 256/512 + 128 × 32 / 262144 = 0.5 + 0.015625 = 0.515625.
    return double(line.y) / atlas.bitmap.height + double(line.x) * double(line.height) / area;
}

// The undo index of the state that was last saved: the cursor moves one step with each
// counted commit, undo or redo.
int64_t clean_state_index(const Project& project) {
    // The commits made since the save are taken off the cursor; for example, cursor 7, commit
    // counter 10 and saved counter 8 give 7 − 2 = 5.
    return project.undo.cursor - (project.undo.commit_counter - project.saved_undo_counter);
}

}  // namespace

std::vector<Debug_Row> debug_ui_rows(const tessel::Context& ctx, double last_time) {
    // dt is the time since the caller's last_time, so the rate shown covers that one interval; for
    // example, 0.016 s gives 62.5 fps (16.0 ms).
    const double dt = ctx.current_time - last_time;
    // The arena hands out whole blocks and tells only how many it holds.
    const double used = double(ctx.arena.block_count() * tessel::State_Arena::BLOCK_SIZE);
    return {
        {"FPS", fmt::format("{:.1f} fps ({:.1f} ms)", 1.0 / dt, dt * 1000.0)},
        {"Current Frame", fmt::format("{}", ctx.current_frame)},
        {"Arena Usage", fmt::format("{} KiB ({:.2f}%)", int64_t(used / 1024), used * 100.0 / 10'485'760.0)},
        {"Window Count", fmt::format("{}", ctx.window_state.size())},
        {"Panel Count", fmt::format("{}", ctx.panel_state.size())},
        {"Basic State Count", fmt::format("{}", ctx.basic_state.size())},
        {"Active Id", fmt::format("{:x}", ctx.active_id)},
        {"Hover Id", fmt::format("{:x}", ctx.hover_id)},
        {"Mouse Pressed", mouse_set(ctx.io.mouse_pressed)},
        {"Mouse Down", mouse_set(ctx.io.mouse_down)},
        {"Key Pressed", key_set(ctx.io.key_pressed)},
        {"Key Down", key_set(ctx.io.key_down)},
    };
}

std::vector<Debug_Row> debug_font_rows(const tessel_renderer::Font_Library* library) {
    if (library == nullptr) return {};
    double bytes = 0, usage = 0;
    // Memory is the summed byte size of every bitmap. Usage is the mean of the shares of each
    // atlas, shown as a percentage.
    for (const auto& atlas : library->atlases) {
        bytes += double(atlas->bitmap.data.size());
        usage += atlas_usage(*atlas);
    }
    // With no atlases the usage row shows 0 instead of dividing by zero.
    const size_t count = library->atlases.size();
    return {
        {"Fonts", fmt::format("{}", library->fonts.size())},
        {"Atlases", fmt::format("{}", count)},
        {"Atlas Memory", fmt::format("{:.3f} MiB", bytes / double(1 << 20))},
        {"Atlas Usage", fmt::format("{:.3f} %", count == 0 ? 0.0 : usage * 100.0 / double(count))},
    };
}

std::vector<Debug_Row> debug_project_rows(const Project& project) {
    // The project counts as dirty whenever the cursor is anywhere other than the saved index,
    // including after undoing past the save.
    const int64_t clean = clean_state_index(project);
    return {
        {"Dirty:", fmt::format("{}", project.undo.cursor != clean)},
        {"Current State Index:", fmt::format("{}", project.undo.cursor)},
        {"Clean State Index:", fmt::format("{}", clean)},
        {"Filename", project.path},
        {"Play Position", fmt::format("{}", project.time)},
        {"Loop Region", fmt::format("[{}, {}]", project.settings.loop_region[0], project.settings.loop_region[1])},
    };
}

std::vector<Debug_Row> debug_undo_rows(const undo::Context& history) {
    // The entries include the current state, so the redo states are the entries after the cursor;
    // for example, 5 entries with cursor 2 give 2 undo and 2 redo states.
    const int64_t total = int64_t(history.entries.size());
    return {
        {"Memory Usage", fmt::format("{:.3f} KiB", double(history.total_bytes) / 1024.0)},
        {"Undo States", fmt::format("{}", history.cursor)},
        {"Redo States", fmt::format("{}", total - history.cursor - 1)},
        {"Total States", fmt::format("{}", total)},
        {"Max States", fmt::format("{}", history.limit + 1)},
    };
}

std::vector<Debug_Row> debug_graph_rows(const graph::Context& graph) {
    size_t links = 0;
    // Only input pins are walked, so each link is counted at its input end.
    for (const graph::Node* node : graph.nodes)
        for (const graph::Input_Pin* pin : node->inputs) links += pin->raw_links.size();
    return {
        {"Node Count", fmt::format("{}", graph.nodes.size())},
        {"Link Count", fmt::format("{}", links)},
        {"Active Node", fmt::format("{}", graph.active_node_id)},
    };
}

// The profiler keeps its records in stores that only grow, reusing freed records through
// free lists: the stores stand for the pool, each record for a block, and nothing is
// allocated beside them.
std::vector<Debug_Row> debug_profiler_rows(const spanprof::Profiler& profiler) {
    size_t free_nodes = 0;
    // The free node list is chained through next_sibling and walked to its end. Free timestamps
    // are counted by their store's size.
    for (const spanprof::Profile_Node* n = profiler.free_nodes; n != nullptr; n = n->next_sibling) ++free_nodes;
    const size_t unused = free_nodes + profiler.free_timestamps.size();
    // The records of all four stores count as blocks; the used blocks are those on neither free
    // list.
    const size_t records = profiler.node_store.size() + profiler.root_store.size() + profiler.thread_store.size() +
                           profiler.timestamp_store.size();
    // The reserved size is each store's record count times the size of its record, so any spare
    // capacity in a store is not counted.
    const double bytes = double(profiler.node_store.size() * sizeof(spanprof::Profile_Node) +
                                profiler.root_store.size() * sizeof(spanprof::Root) +
                                profiler.thread_store.size() * sizeof(spanprof::Thread_Record) +
                                profiler.timestamp_store.size() * sizeof(spanprof::OpenGL_Timestamp));
    return {
        {"Pool: Total Memory Reserved", fmt::format("{:.3f} KiB", bytes / 1024.0)},
        {"Pool: Used Blocks", fmt::format("{}", records - unused)},
        {"Pool: Unused Blocks", fmt::format("{}", unused)},
        {"Pool: Out Band", "0"},
    };
}

}  // namespace fumorant2
