/*
 * Time fields for the timeline, which keep seconds as the stored value and show either seconds or
 * frames. The format is picked from the host's unit flag and the cell width, with fewer decimals
 * for large times. For frames, time_field edits a local frame count and converts it back to
 * seconds only when the field reports a change. Conversion callbacks may be null, in which case
 * the number passes through unchanged.
 */
#include "tessel/graph/timeline/time_field.h"

#include <algorithm>
#include <cmath>

#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/number_field.h"
#include "tessel/options.h"
#include "tessel/string_conversion/string_conversion.h"
#include "tessel/style_stack.h"

namespace tessel_graph_timeline {

namespace {

// Frames are shown only when the flag pointer is set and true.
bool frames_shown(const Timeline_Host& host) { return host.use_frame_units != nullptr && *host.use_frame_units; }

double to_frames(const Timeline_Host& host, double seconds) {
    // Without a callback the value is returned as is, so frames equal seconds.
    return host.seconds_to_frames != nullptr ? host.seconds_to_frames(seconds, host.user_data) : seconds;
}

double to_seconds(const Timeline_Host& host, double frames) {
    return host.frames_to_seconds != nullptr ? host.frames_to_seconds(frames, host.user_data) : frames;
}

}  // namespace

// Compares the absolute value, so -50 gives "%.3f" and 1234.5 gives "%.1f".
std::string_view adaptive_seconds_format(double seconds) {
    const double t = std::abs(seconds);
    if (t >= 10000) return "%.0f";
    if (t >= 1000) return "%.1f";
    if (t >= 100) return "%.2f";
    return "%.3f";
}

Time_Format time_field_format(const Timeline_Host& host, int32_t cell_width, double scale, bool adaptive, double shown) {
    // 80 logical pixels scaled and rounded, never below 1. At scale 1.5 a cell must be wider than
    // 120 pixels for "seconds" or "frames".
    const int32_t threshold = std::max(int32_t(std::lround(80 * scale)), 1);
    const bool long_unit = cell_width > threshold;
    if (frames_shown(host)) return {"%.0f", long_unit ? "frames" : "f", true};
    return {std::string(adaptive ? adaptive_seconds_format(shown) : "%.3f"), long_unit ? "seconds" : "s", false};
}

// Shows seconds (adaptive) when the field shows frames, and a whole frame count otherwise.
std::string alternate_time_text(const Timeline_Host& host, double seconds) {
    const bool frames = frames_shown(host);
    const string_conversion::Converter converter =
        string_conversion::runtime_format_converter(frames ? adaptive_seconds_format(seconds) : "%.0f", frames ? "s" : "f");
    return std::string(converter.format(converter.data, frames ? seconds : to_frames(host, seconds)));
}

uint32_t time_field(tessel::Context* ctx, Timeline_State* state, std::string_view id, double* time,
                    bool adaptive_precision, uint64_t flags) {
    const Timeline_Host& host = *state->host;
    const tessel::Rect cell = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, cell);
    // Precision follows the host's playhead when host.time is set, and the edited value otherwise.
    const double shown = host.time != nullptr ? *host.time : *time;
    const Time_Format f = time_field_format(host, cell.w, ctx->style.scale, adaptive_precision, shown);
    const string_conversion::Converter converter = string_conversion::runtime_format_converter(f.format, f.unit);
    // In seconds the field edits *time directly, over 0 to MAX_FIELD_TIME.
    if (!f.frames) return tessel::number_field(ctx, id, time, 0, MAX_FIELD_TIME, converter, flags);
    double frames = to_frames(host, *time);
    const uint32_t result = tessel::number_field(ctx, id, &frames, 0, MAX_FIELD_TIME, converter, flags);
    // Writing back only on Changed keeps an untouched time from being replaced by its rounded
    // frame count converted back to seconds.
    if (result & tessel::Changed) *time = to_seconds(host, frames);
    return result;
}

}  // namespace tessel_graph_timeline

namespace tessel {

void labeled_time_field(Context* ctx, tessel_graph_timeline::Timeline_State* state, std::string_view label,
                        double* time) {
    const Unit widths[] = {Unit::px(60), Unit::px(120)};
    layout_row(ctx, widths, {}, true);
    tessel::label(ctx, label, "");
    // The label text is also used as the field's id.
    tessel_graph_timeline::time_field(ctx, state, label, time, false, 0);
}

}  // namespace tessel
