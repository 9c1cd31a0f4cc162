/*
 * Draws the debug window as a list of collapsible sections whose open or closed flags persist in a
 * small file. debug_panel_state keeps one state object per context. On first creation it loads the
 * flags from the path given by debug_ui_path, and registers write_section_flags to save them.
 * ui_debug sets up the panel and its styles, resets the section index and lets sections draw each
 * part. It then records the frame time that the UI rows use for the frame rate.
 */
#include "fumorant2/ui/debug_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "fumorant2/project/config_path.h"
#include "fumorant2/project/project.h"
#include "fumorant2/ui/debug_rows.h"
#include "fumorant2/ui/debug_simulation.h"
#include "runtime/log.h"
#include "spanprof/spanprof.h"
#include "taskpool/taskpool.h"
#include "tessel/control_text.h"
#include "tessel/ids.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/panel.h"
#include "tessel/slider.h"
#include "tessel/state.h"
#include "tessel/string_conversion/string_conversion.h"
#include "tessel/style_stack.h"
#include "tessel/text_utils.h"
#include "vfsys/dialog_provider.h"
#include "vfsys/stream.h"
#include "vfsys/vfsys.h"

namespace fumorant2 {

namespace {

namespace dp = tessel_debug_panel;
using tessel::Color_Id;
using tessel::Font_Id;
using tessel::Size_Id;
using tessel::Unit;

constexpr uint64_t DEBUG_PANEL_FLAGS = 512;

// Called through the pointer registered in debug_panel_state. It does nothing while no path was
// set, which happens when read_section_flags found no filesystem. The file holds one byte per
// section, 1 for open.
void write_section_flags(tessel::Context* ctx, void* object) {
    auto* state = static_cast<Debug_Panel_State*>(object);
    if (state->file_path.empty() || ctx->vfsys_ctx == nullptr) return;
    std::array<uint8_t, dp::SECTION_COUNT> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = state->sections.open[i] ? 1 : 0;
    if (!vfsys::write_entire_file(ctx->vfsys_ctx, state->file_path, bytes))
        runtime::log_warn("Could not write the debug window's sections to {}", state->file_path);
}

void read_section_flags(tessel::Context* ctx, Debug_Panel_State* state) {
    if (ctx->vfsys_ctx == nullptr) return;
    state->file_path = debug_ui_path(ctx->vfsys_ctx);
    const std::optional<std::vector<uint8_t>> bytes = vfsys::read_entire_file(ctx->vfsys_ctx, state->file_path);
    if (!bytes) return;
    // Flags are matched by position only: a short file leaves the remaining sections as they were,
    // and extra bytes are ignored.
    const size_t n = std::min(bytes->size(), state->sections.open.size());
    for (size_t i = 0; i < n; ++i) state->sections.open[i] = (*bytes)[i] != 0;
}

void rows(tessel::Context* ctx, const std::vector<Debug_Row>& list) {
    for (const Debug_Row& row : list) dp::value_row_text(ctx, row.label, row.value);
}

void scheduler_section(tessel::Context* ctx, Debug_Panel_State* state) {
    taskpool::Context* pool = ctx->taskpool_ctx;
    if (pool == nullptr) return;
    // The slider value is seeded from the pool once, then kept in the state so that dragging is
    // not reset each frame.
    if (!state->thread_count) state->thread_count = double(pool->threads.size());
    const Unit widths[] = {Unit::px(120), Unit::fill()};
    tessel::layout_row(ctx, widths, {}, true);
    tessel::push_color(ctx, Color_Id::Text, ctx->style.color(Color_Id::Text_Dim));
    tessel::dotted_label(ctx, "Threads", {});
    tessel::pop_color(ctx);
    tessel::slider(ctx, "#threads", &*state->thread_count, 1, 128, 1,
                   string_conversion::runtime_format_converter("%.0f", ""), 0);

    const taskpool::Statistics stats = taskpool::statistics(pool);
    dp::value_row(ctx, "Tasks", "{}", stats.queue_length);
    dp::separator(ctx);
    for (size_t i = 0; i < stats.workers.size(); ++i) {
        const taskpool::Worker_Statistics& w = stats.workers[i];
        dp::value_row_text(ctx, fmt::format("{:2}:", i), fmt::format("{:.1f}% ({})", w.load, w.idle ? "idle" : "running"));
    }
    // The slider's value is rounded, so 7.6 asks for 8 threads. The resize runs after the worker
    // rows, so those rows show the old pool for this frame.
    const int64_t wanted = int64_t(std::lround(*state->thread_count));
    if (wanted != int64_t(pool->threads.size())) taskpool::resize(pool, wanted);
}

void profiler_section(tessel::Context* ctx) {
    spanprof::Profiler& profiler = spanprof::global();
    rows(ctx, debug_profiler_rows(profiler));
    const uint8_t flags = profiler.state_flags.load();
    bool paused = (flags & spanprof::PAUSED) != 0, recording = (flags & spanprof::RECORDING) != 0;
    dp::checkbox(ctx, "Paused", &paused);
    dp::checkbox(ctx, "Event Recording", &recording);
    // Every profiler zone on every thread tests the byte, so it changes in one step.
    const uint8_t changed = uint8_t((paused ? spanprof::PAUSED : 0) | (recording ? spanprof::RECORDING : 0)) ^
                            uint8_t(flags & (spanprof::PAUSED | spanprof::RECORDING));
    if (changed != 0) profiler.state_flags.exchange(uint8_t(flags ^ changed));
}

void filesystem_section(tessel::Context* ctx) {
    vfsys::Context* vfs = ctx->vfsys_ctx;
    if (vfs == nullptr) return;
    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, fill, {}, true);
    tessel::label_colored(ctx, "Dialog Providers", Color_Id::Text_Dim, 0);
    const vfsys::Dialog_Provider_Names providers = vfsys::dialog_providers(vfs);
    for (size_t i = 0; i < providers.names.size(); ++i) {
        tessel::layout_row(ctx, fill, {}, true);
        // The provider at index providers.current is highlighted; the others use the normal text
        // colour.
        tessel::label_colored(ctx, providers.names[i],
                              int64_t(i) == providers.current ? Color_Id::Text_Highlight : Color_Id::Text, 0);
    }
    for (const vfsys::Mount_Info& mount : vfsys::mounts(vfs)) {
        dp::separator(ctx);
        dp::value_row_text(ctx, "Mount", mount.label);
        dp::value_row(ctx, "Total Files", "{}", mount.total_files);
        dp::value_row(ctx, "Opened Files", "{}", mount.opened_files);
        dp::value_row_text(ctx, "Reads", tessel::format_byte_size(mount.rd_bytes));
        dp::value_row_text(ctx, "Writes", tessel::format_byte_size(mount.wr_bytes));
    }
}

const tessel_renderer::Font_Library* font_library(const tessel::Context* ctx) {
    // The library is found through the first style font; with no font it is null and the Fonts
    // section shows no rows.
    const tessel_renderer::Font* font = ctx->style.fonts[0];
    return font == nullptr ? nullptr : font->library;
}

void sections(tessel::Context* ctx, Main_Ui* ui, Debug_Panel_State* state) {
    dp::Section_State* s = &state->sections;
    Project* project = current_project;
    // The sections are drawn in a fixed order every frame after sections.index is reset, and the
    // saved flags are matched to sections.open only by position. Moving, adding or removing a
    // section therefore changes which saved flag it gets. The Simulation section adds its nested
    // sections to the same state.
    if (dp::section(ctx, s, "UI")) rows(ctx, debug_ui_rows(*ctx, state->last_time));
    if (dp::section(ctx, s, "Fonts")) rows(ctx, debug_font_rows(font_library(ctx)));
    if (dp::section(ctx, s, "Project") && project != nullptr) rows(ctx, debug_project_rows(*project));
    if (dp::section(ctx, s, "Scheduler")) scheduler_section(ctx, state);
    if (dp::section(ctx, s, "Simulation"))
        ui_debug_simulation(ctx, s, project == nullptr ? nullptr : project->graph, ui->simulator);
    if (dp::section(ctx, s, "Undo/Redo") && project != nullptr) rows(ctx, debug_undo_rows(project->undo));
    if (dp::section(ctx, s, "Graph") && project != nullptr && project->graph != nullptr)
        rows(ctx, debug_graph_rows(*project->graph));
    if (dp::section(ctx, s, "Profiler")) profiler_section(ctx);
    if (dp::section(ctx, s, "Filesystem")) filesystem_section(ctx);
}

}  // namespace

std::string debug_ui_path(vfsys::Context* vfsys_ctx) {
    const std::string config = config_path(vfsys_ctx);
    const size_t slash = config.rfind('/');
    // Puts the file next to the config file: a config at dir/sub/name gives dir/sub/.debug_ui.
    // With no slash it gives just ".debug_ui".
    return (slash == std::string::npos ? std::string() : config.substr(0, slash + 1)) + ".debug_ui";
}

Debug_Panel_State* debug_panel_state(tessel::Context* ctx) {
    const uint64_t id = tessel::hash_label(tessel::FNV_OFFSET_BASIS, "#debug_obj");
    const tessel::Basic before = tessel::get_state(ctx, id, {});
    // The pointer must be checked before get_state_object_by_id, which creates the object. A
    // non-null pointer under this id means it exists from an earlier frame, so the file is read
    // only once.
    const bool made = std::holds_alternative<void*>(before) && std::get<void*>(before) != nullptr;
    Debug_Panel_State* state = tessel::get_state_object_by_id<Debug_Panel_State>(ctx, id, write_section_flags);
    if (!made) read_section_flags(ctx, state);
    return state;
}

void ui_debug(tessel::Context* ctx, Main_Ui* ui) {
    // Each push here is matched by a pop in reverse order below; the padding size is popped only
    // after end_panel.
    tessel::push_size(ctx, Size_Id::Content_Padding_Y, Unit::px(0));
    tessel::begin_panel(ctx, "#debug", DEBUG_PANEL_FLAGS);
    tessel::push_font(ctx, Font_Id::Font, ctx->style.font(Font_Id::Font_Small));
    tessel::push_font(ctx, Font_Id::Font_Bold, ctx->style.font(Font_Id::Font_Small_Bold));
    tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(6));

    Debug_Panel_State* state = debug_panel_state(ctx);
    state->sections.index = 0;
    sections(ctx, ui, state);

    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, fill, {}, true);
    tessel::layout_next(ctx);
    tessel::layout_next(ctx);
    tessel::pop_size(ctx);
    tessel::pop_font(ctx);
    tessel::pop_font(ctx);
    tessel::end_panel(ctx, DEBUG_PANEL_FLAGS);
    tessel::pop_size(ctx);
    // Stored at the end so that the next frame's UI rows see this frame's time.
    state->last_time = ctx->current_time;
}

}  // namespace fumorant2
