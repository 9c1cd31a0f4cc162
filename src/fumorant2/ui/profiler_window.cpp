/*
 * Draws the Profiler window: frame statistics, pause and offset controls, JSON export buttons, and
 * a collapsible CPU section and GPU section for each thread's zone tree. Each frame,
 * add_nodes_to_map rebuilds frame_zones, a map from zone id to node in the shown frame, and the
 * focused zone is looked up there; with a focus, its subtree replaces every thread. The GPU tree
 * is drawn here as bars scaled to the nearest GPU ancestor's span, one row deeper per GPU level,
 * while spanprof draws the CPU tree. One function-static Profiler_Window_State holds the focus,
 * offset and history across frames.
 */
#include "fumorant2/ui/profiler_window.h"

#include <fmt/format.h>

#include <algorithm>

#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/profiler_json.h"
#include "spanprof/panel/zone_panel.h"
#include "tessel/button.h"
#include "tessel/collapsible.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/number_field.h"
#include "tessel/number_text.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/window.h"

namespace fumorant2 {

using spanprof::Node_Kind;
using spanprof::Profile_Node;
using tessel::Color_Id;
using tessel::Rect;
using tessel::Unit;

namespace {

// A thread's root zone is not a recorded zone and has no id of its own; it gets one of
// its thread, so that it can be focused like any other zone.
uint64_t thread_root_id(const spanprof::Root& root) {
    // The + 1 keeps the first argument above zero even for a root with no thread, whose id is
    // taken as 0.
    return spanprof::zone_instance_id(uint64_t(root.thread != nullptr ? root.thread->thread_id : 0) + 1, 0);
}

// Recurses through the whole subtree; if two nodes share an id, the one visited later replaces the
// earlier one in the map.
void add_subtree(std::unordered_map<uint64_t, Profile_Node*>& zones, Profile_Node* z) {
    zones[z->instance_id] = z;
    for (Profile_Node* c = z->first_child; c != nullptr; c = c->next_sibling) add_subtree(zones, c);
}

// 0 when the node has no root or its root has no thread.
uint32_t thread_id_of(const Profile_Node& z) {
    return z.thread != nullptr && z.thread->thread != nullptr ? z.thread->thread->thread_id : 0;
}

bool paused(const spanprof::Profiler& p) { return (p.state_flags.load() & spanprof::PAUSED) != 0; }

void profiler_stat_row(tessel::Context* ctx, std::string_view label, std::string_view value) {
    const tessel::Color text = ctx->style.color(Color_Id::Text);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), label, text, tessel::Font_Id::Font, 0);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), value, text, tessel::Font_Id::Font, 0);
}

// Grows the rect by `by` above and below; for example, {0, 10, 70, 20} by 3 becomes {0, 7, 70,
// 26}.
Rect taller(Rect r, int32_t by) { return {r.x, r.y - by, r.w, r.h + 2 * by}; }

void pause_row(tessel::Context* ctx, Profiler_Window_State* state) {
    const Unit widths[] = {Unit::fill(), Unit::px(70), Unit::px(70)};
    tessel::layout_row(ctx, widths, {}, true);
    tessel::layout_next(ctx);
    const int32_t by = tessel::resolve_unit(ctx, Unit::px(3));
    const Rect reset = taller(tessel::layout_next(ctx), by), pause = taller(tessel::layout_next(ctx), by);
    // Reset exists only while a zone is focused; clicking it clears the focus, so every thread is
    // shown again. Its Widget colour is replaced by an empty colour and a rounded outline is drawn
    // over its enlarged cell.
    if (state->focus_zone != 0) {
        tessel::queue_rect(ctx, reset);
        tessel::push_color(ctx, Color_Id::Widget, {});
        if (tessel::button(ctx, "Reset", "", 0) & tessel::Clicked) state->focus_zone = 0;
        tessel::pop_color(ctx);
        tessel::draw_rect_rounded_outline(ctx, reset, ctx->style.color(Color_Id::Dimmer),
                                          ctx->style.size(tessel::Size_Id::Corner_Radius), tessel_renderer::ALL_CORNERS);
    }
    tessel::queue_rect(ctx, pause);
    std::atomic<uint8_t>& flags = state->profiler->state_flags;
    // The label and the action both use the state read before the click, so one click flips the
    // bit exactly once.
    const bool was_paused = paused(*state->profiler);
    // The recording threads share the byte: only the paused bit changes.
    if (tessel::accent_button(ctx, was_paused ? "Resume" : "Pause", "", 0) & tessel::Clicked) {
        if (was_paused) flags.fetch_and(uint8_t(~spanprof::PAUSED));
        else flags.fetch_or(spanprof::PAUSED);
    }
}

void offset_row(tessel::Context* ctx, Profiler_Window_State* state) {
    const Unit widths[] = {Unit::px(270), Unit::px(100)};
    tessel::layout_row(ctx, widths, {}, true);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), "Viewing Frame Offset", ctx->style.color(Color_Id::Text),
                              tessel::Font_Id::Font, 0);
    // The offset is edited as a wide integer and stored back as uint32_t only after a change,
    // within the field's clamp bounds.
    __int128 offset = state->view_offset;
    // The value is shown with a trailing space, and parse strips trailing spaces before reading,
    // so "5 " reads back as 5.
    const auto format = [](const __int128* v, void*) { return std::string(tessel::format_i128("%v ", *v)); };
    const auto parse = [](std::string_view text, void*) {
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        return tessel::parse_i128(text);
    };
    // The field clamps what it shows too: only an edit stores, so an offset of 0 stays.
    if (tessel::number_textbox(ctx, "#viewing-frame-offset", &offset, PROFILER_MIN_OFFSET, PROFILER_MAX_OFFSET, format,
                               parse, nullptr, 0) &
        tessel::Changed)
        state->view_offset = uint32_t(offset);
}

void counter_rows(tessel::Context* ctx, const spanprof::Frame& frame, const spanprof::Profiler& p) {
    const Unit widths[] = {Unit::px(270), Unit::fill()};
    tessel::layout_row(ctx, widths, {}, true);
    const auto created = int64_t(p.timestamp_store.size()), expired = int64_t(p.free_timestamps.size());
    profiler_stat_row(ctx, "Elapsed (CPU)", fmt::format("{:.3f} ms", spanprof::milliseconds(frame.duration)));
    profiler_stat_row(ctx, "OpenGL Timestamp Query Used", fmt::format("{}", created - expired));
    profiler_stat_row(ctx, "OpenGL Timestamp Query Created", fmt::format("{}", created));
    profiler_stat_row(ctx, "OpenGL Timestamp Query Expired", fmt::format("{}", expired));
}

void export_frame(tessel::Context* ctx, Main_Ui* ui, Profiler_Window_State* state, int mode) {
    std::string path;
    // A missing vfsys context counts as a failed export. With no ui, the export still runs but no
    // dialog is shown.
    const bool ok = ctx->vfsys_ctx != nullptr && profiler_export_to_json(ctx->vfsys_ctx, "", mode, &path, state);
    if (ui == nullptr) return;
    if (ok)
        dialog_box::show_dialog(&ui->dialog, "Export to JSON Success", "Export to JSON Success",
                                fmt::format("Export to JSON Successful, Path: \"{}\"", path), "popup_success", {"OK"},
                                nullptr, ui);
    else
        dialog_box::show_dialog(&ui->dialog, "Export to JSON Error", "Export to JSON Error", "Failed to export to JSON",
                                "popup_error", {"OK"}, nullptr, ui);
    ui->dialog_shown_frame = ctx->current_frame;
}

void export_row(tessel::Context* ctx, Main_Ui* ui, Profiler_Window_State* state) {
    const Unit widths[] = {Unit::px(270), Unit::px(270), Unit::fill()};
    tessel::layout_row(ctx, widths, {}, true);
    // Mode 2 writes GPU trees only; mode 3 writes the CPU tree ahead of the GPU tree for each
    // thread.
    if (tessel::accent_button(ctx, "Export Frame to JSON (GPU)", "", 0) & tessel::Clicked)
        export_frame(ctx, ui, state, PROFILER_JSON_GPU);
    if (tessel::accent_button(ctx, "Export Frame to JSON (CPU+GPU)", "", 0) & tessel::Clicked)
        export_frame(ctx, ui, state, PROFILER_JSON_CPU_GPU);
}

// A focus found among the frame's zones moves to its parent; one picked in a GPU section
// moves to the nearest GPU block above it, else to the topmost zone.
void up_parent(tessel::Context* ctx, Profiler_Window_State* state) {
    // Acts only on frames where the up-parent command was performed.
    if (!tessel::shortcut_performed(ctx, spanprof::UP_PARENT_COMMAND)) return;
    const auto it = state->frame_zones.find(state->focus_zone);
    // A focus the shown frame lacks is cleared rather than kept.
    if (it == state->frame_zones.end()) {
        state->focus_zone = 0;
        return;
    }
    Profile_Node* parent = it->second->parent;
    if (state->focus_gpu)
        while (parent != nullptr && parent->kind != Node_Kind::GPU && parent->parent != nullptr) parent = parent->parent;
    // With no parent, the focus becomes 0 and all threads are shown.
    state->focus_zone = parent != nullptr ? parent->instance_id : 0;
}

void gpu_tooltip(tessel::Context* ctx, const Profile_Node& z, const Profiler_Window_State& state) {
    const bool shown = tessel::begin_tooltip(ctx, {}, false, false);
    if (!shown) return;
    const auto it = state.zone_history.find(z.instance_id);
    // A fixed buffer of seven rows; count tells how many zone_tooltip_rows filled.
    std::array<spanprof::Tooltip_Row, 7> rows;
    const size_t count =
        spanprof::zone_tooltip_rows(z, it != state.zone_history.end() ? &it->second : nullptr, rows);
    // The GPU tree's figures only: its CPU times are the CPU section's.
    for (size_t i = 0; i < count; ++i)
        if (rows[i].label != "CPU" && rows[i].label != "Mean CPU") spanprof::tooltip_row(ctx, rows[i].label, rows[i].value);
    tessel::end_tooltip(ctx, shown);
}

}  // namespace

// Returns the greatest row top among the zone and its descendants, never below 0. The zone's own
// click is checked before its children's, so it wins over them.
int32_t profiler_gpu_zone_tree(tessel::Context* ctx, Profiler_Window_State* state, Profile_Node* z, Rect r,
                               int32_t depth, spanprof::Span parent_span, uint64_t* clicked_id) {
    *clicked_id = 0;
    // The GPU times are resolved before gpu_start, gpu_stop and gpu_duration are read below.
    spanprof::resolve_node_gpu_times(*state->profiler, z, *state->queries);
    const bool gpu = z->kind == Node_Kind::GPU;
    // Depth -1 is the invisible thread root. Non-GPU zones draw nothing, but their GPU descendants
    // are still laid out at the same depth and rect.
    if (depth >= 0 && gpu) {
        if (depth == 0) spanprof::up_parent_button(ctx, r, state->focus_zone != 0);
        tessel::queue_rect(ctx, r);
        if (spanprof::zone_button(ctx, *z) & tessel::Clicked) *clicked_id = z->instance_id;
        gpu_tooltip(ctx, *z, *state);
    }
    // A non-GPU zone passes its parent's span down, so GPU children are placed within the nearest
    // GPU ancestor's span.
    const spanprof::Span span = gpu ? spanprof::Span{z->gpu_start, z->gpu_stop} : parent_span;
    // At least 1, so an empty span cannot divide by zero.
    const double length = double(std::max<int64_t>(profiler_span_length(span), 1));
    const int32_t divider = ctx->style.size(tessel::Size_Id::Divider);
    int32_t bottom = std::max(r.y, 0);
    for (Profile_Node* c = z->first_child; c != nullptr; c = c->next_sibling) {
        Rect child = r;
        int32_t child_depth = depth;
        if (c->kind == Node_Kind::GPU) {
            child_depth = depth + 1;
            // Example: span 1000..2000 (length 1000), child start 1250 and duration 500, r.x 10
            // and r.w 400 give start 0.25 and width 0.5, so the child is x 110 and w 200, one row
            // plus a divider lower. The clamps keep each bar inside its parent.
            const double start = std::clamp(double(c->gpu_start - span.begin) / length, 0.0, 1.0);
            const double width = std::clamp(double(c->gpu_duration) / length, 0.0, 1.0);
            child = {r.x + int32_t(start * r.w), r.y + r.h + divider, int32_t(width * r.w), r.h};
        }
        uint64_t child_clicked = 0;
        bottom = std::max(bottom, profiler_gpu_zone_tree(ctx, state, c, child, child_depth, span, &child_clicked));
        // The first non-zero click among the children is kept.
        if (*clicked_id == 0) *clicked_id = child_clicked;
    }
    return bottom;
}

uint64_t profiler_thread_section(tessel::Context* ctx, Profiler_Window_State* state, Profile_Node* z,
                                 uint32_t thread_id, bool gpu, int32_t depth) {
    // The headers' open state is shared by every thread.
    tessel::push_id_int(ctx, gpu ? 1 : 0);
    uint64_t clicked = 0;
    // With a focus, only the section of the focus's kind is drawn; the other returns no click.
    if (state->focus_zone == 0 || state->focus_gpu == gpu) {
        const spanprof::Span span = gpu ? spanprof::gpu_span(z) : spanprof::cpu_span(z);
        const int64_t duration = profiler_span_length(span);
        // The GPU duration is shown only while paused, and a span shorter than 1 shows no
        // duration.
        const bool show_duration = duration >= 1 && (!gpu || paused(*state->profiler));
        Rect header = tessel::layout_next(ctx);
        const Rect clip = ctx->clip_stack.back();
        // The header spans the full clip width rather than the layout cell.
        header.x = clip.x, header.w = clip.w;
        tessel::draw_rect(ctx, header, ctx->style.color(Color_Id::Widget));
        tessel::queue_rect(ctx, header);
        if (tessel::begin_collapsible(ctx, gpu ? "GPU" : "CPU", gpu ? "profiler_gpu" : "profiler_cpu", true, {}, header,
                                      "", 0)) {
            if (show_duration) {
                const int32_t x = header.x + tessel::resolve_unit(ctx, Unit::px(310));
                tessel::draw_control_text(ctx, {x, header.y, header.x + header.w - x, header.h},
                                          fmt::format("{:.3f} ms    ID: {}", spanprof::milliseconds(duration), thread_id),
                                          ctx->style.color(Color_Id::Text_Dim), tessel::Font_Id::Font, 0);
            }
            // A 4 px gap row, then one row of the standard height for the tree's first level.
            const Unit fill[] = {Unit::fill()}, gap[] = {Unit::px(4)}, height[] = {Unit::of(tessel::Size_Id::Height)};
            tessel::layout_row(ctx, fill, gap, true);
            tessel::layout_next(ctx);
            tessel::layout_row(ctx, fill, height, true);
            Rect row = tessel::layout_next(ctx);
            // The invisible root would take the first row.
            if (depth < 0) row.y -= row.h;
            if (gpu) {
                profiler_gpu_zone_tree(ctx, state, z, row, depth, span, &clicked);
            } else {
                const spanprof::Zone_View view{&state->zone_history, state->focus_zone != 0, state->profiler,
                                               state->queries};
                // Dims unfocused zones only while something is focused; spanprof draws the CPU
                // tree.
                spanprof::draw_zone_tree(ctx, {z, row, depth}, view, &clicked);
            }
            tessel::end_collapsible(ctx);
        }
    }
    tessel::pop_id(ctx);
    return clicked;
}

namespace {

// The clicked zone id and whether it was clicked in a GPU section.
struct Click {
    uint64_t id = 0;
    bool gpu = false;
};

Click sections(tessel::Context* ctx, Profiler_Window_State* state, spanprof::Frame& frame) {
    Click click;
    // Keeps the first non-zero click; each thread's CPU section is asked before its GPU section,
    // in root order.
    const auto take = [&](uint64_t id, bool gpu) {
        if (click.id == 0 && id != 0) click = {id, gpu};
    };
    if (state->focus_zone != 0) {
        const auto it = state->frame_zones.find(state->focus_zone);
        if (it == state->frame_zones.end()) return click;  // the focus waits for a frame that has it
        Profile_Node* z = it->second;
        // The focused zone is drawn at depth 0 in both sections, labelled with its own thread's
        // id.
        take(profiler_thread_section(ctx, state, z, thread_id_of(*z), false, 0), false);
        take(profiler_thread_section(ctx, state, z, thread_id_of(*z), true, 0), true);
        return click;
    }
    for (spanprof::Root* r = frame.roots; r != nullptr; r = r->next) {
        take(profiler_thread_section(ctx, state, &r->top, thread_id_of(r->top), false, -1), false);
        take(profiler_thread_section(ctx, state, &r->top, thread_id_of(r->top), true, -1), true);
    }
    return click;
}

void section_ground(tessel::Context* ctx) {
    const Unit fill[] = {Unit::fill()}, padding[] = {Unit::of(tessel::Size_Id::Content_Padding_Y)},
               height[] = {Unit::of(tessel::Size_Id::Height)};
    tessel::layout_row(ctx, fill, padding, true);
    tessel::layout_next(ctx);
    tessel::layout_row(ctx, fill, height, true);
    const Rect row = tessel::layout_next(ctx);
    // A 10000 px square from x 0 at the first row's top gives everything below the header the
    // Background2 colour.
    tessel::draw_rect(ctx, {0, row.y, 10000, 10000}, ctx->style.color(Color_Id::Background2));
}

}  // namespace

Profiler_Window_State& profiler_window_state() {
    // One instance for the whole program, made on the first call.
    static Profiler_Window_State state;
    return state;
}

spanprof::Frame* profiler_shown_frame(spanprof::Profiler& p, uint32_t offset) {
    int32_t i = p.latest;
    // Steps back offset frames from the latest in the ring, wrapping from 0 to FRAME_COUNT - 1,
    // and stops at read_index. For example, with latest 1, offset 3 and read_index 0, it stops at
    // frame 0.
    for (uint32_t step = 0; step < offset && i != p.read_index; ++step) i = i == 0 ? spanprof::FRAME_COUNT - 1 : i - 1;
    spanprof::Frame& frame = p.frames[size_t(i)];
    // A slot numbered 0 has never held a frame.
    return frame.number != 0 ? &frame : nullptr;
}

// Besides filling the map, this gives each root its id and a back-pointer to its root, which
// thread_id_of reads; it must run before the sections are drawn.
void add_nodes_to_map(Profiler_Window_State* state, spanprof::Frame& frame) {
    state->frame_zones.clear();
    spanprof::update_zone_history(state->zone_history, frame, *state->profiler, *state->queries);
    for (spanprof::Root* r = frame.roots; r != nullptr; r = r->next) {
        r->top.instance_id = thread_root_id(*r);
        r->top.thread = r;
        add_subtree(state->frame_zones, &r->top);
    }
}

void profiler_window(tessel::Context* ctx, Main_Ui* ui, Profiler_Window_State* state) {
    const auto px = [&](int32_t v) { return tessel::resolve_unit(ctx, Unit::px(v)); };
    // Only "toggle-profiler" makes the window: a first begin would make it open.
    if (tessel::get_window_by_id(ctx, tessel::get_id(ctx, "Profiler"), tessel::No_Create) == nullptr) return;
    // Returning before push_event keeps the profiler's begin and end blocks paired.
    if (!tessel::begin_window(ctx, "Profiler", {px(240), px(240), px(640), px(640)}, tessel::Resizable)) return;
    spanprof::push_event(*state->profiler, spanprof::Event_Kind::Begin_Block, "UI: Profiler");
    // Reserved once, on the first open.
    if (state->zone_history.empty()) state->zone_history.reserve(2048);
    const int32_t inset = ctx->style.size(tessel::Size_Id::Padding_X);
    const Rect body = ctx->layout_stack.back().body;
    // Insets the body by Padding_X on both sides; popped before end_window.
    tessel::push_layout(ctx, {body.x + inset, body.y, body.w - 2 * inset, body.h}, {0, 0});

    spanprof::Frame* frame = profiler_shown_frame(*state->profiler, state->view_offset);
    if (frame != nullptr) {
        add_nodes_to_map(state, *frame);
        const Unit widths[] = {Unit::px(270), Unit::fill()}, height[] = {Unit::px(16)};
        tessel::layout_row(ctx, widths, height, true);
        profiler_stat_row(ctx, "Frame", fmt::format("{}", frame->number));
        pause_row(ctx, state);
        offset_row(ctx, state);
        counter_rows(ctx, *frame, *state->profiler);
        export_row(ctx, ui, state);
        // Runs before the sections, so a focus moved to a parent is drawn in the same frame.
        up_parent(ctx, state);

        tessel::push_size(ctx, tessel::Size_Id::Spacing_Y, Unit::px(0));
        section_ground(ctx);
        const Click click = sections(ctx, state, *frame);
        if (click.id != 0) {
            // A click on an id missing from the frame clears the focus, and focus_gpu is set only
            // for a known zone clicked in a GPU section.
            const bool known = state->frame_zones.contains(click.id);
            state->focus_zone = known ? click.id : 0;
            state->focus_gpu = known && click.gpu;
        }
        tessel::pop_size(ctx);
    }
    tessel::pop_layout(ctx);
    tessel::end_window(ctx);
    spanprof::push_event(*state->profiler, spanprof::Event_Kind::End_Block, "UI: Profiler");
}

}  // namespace fumorant2
