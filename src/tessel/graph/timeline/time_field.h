#pragma once
// Times in the timeline's fields: seconds everywhere, shown in frames when the host's
// "use_frame_units" is on. The fields edit seconds in place.
//
//   time_field(ctx, state, "#key_time", &key->position, false, 0);

#include <cstdint>
#include <string>
#include <string_view>

#include "tessel/context.h"
#include "tessel/graph/timeline/timeline.h"

namespace tessel_graph_timeline {

// Times and frame counts a field holds at most.
inline constexpr double MAX_FIELD_TIME = 1000000;

// A field's number format and unit: frames or seconds, the long unit word in a cell wider
// than 80 logical pixels. `adaptive` makes the seconds' digits follow the size of `shown`.
struct Time_Format {
    std::string format;
    std::string_view unit;
    bool frames = false;
};
Time_Format time_field_format(const Timeline_Host& host, int32_t cell_width, double scale, bool adaptive, double shown);

// Fewer decimals for larger times, so that the text keeps its width.
std::string_view adaptive_seconds_format(double seconds);

// The time in the unit the main field does not show ("100.00 s", "6000 f").
std::string alternate_time_text(const Timeline_Host& host, double seconds);

// A time number field in the next layout cell; the flags go to the number field.
uint32_t time_field(tessel::Context* ctx, Timeline_State* state, std::string_view id, double* time,
                    bool adaptive_precision, uint64_t flags);

}  // namespace tessel_graph_timeline

namespace tessel {

// A 60-pixel label and a 120-pixel time field in one row.
void labeled_time_field(Context* ctx, tessel_graph_timeline::Timeline_State* state, std::string_view label,
                        double* time);

}  // namespace tessel
