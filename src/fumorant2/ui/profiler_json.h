#pragma once
// The shown profiler frame as a JSON file: the frame's CPU time, the GPU timestamp-query
// counters and, per thread, the zone trees (GPU only in mode 2, CPU and GPU in mode 3)
// with their durations, their recent mean and deviation, and their source locations.

#include <string>
#include <string_view>

#include "fumorant2/ui/profiler_window.h"

namespace vfsys {
struct Context;
}

namespace fumorant2 {

inline constexpr int PROFILER_JSON_GPU = 2, PROFILER_JSON_CPU_GPU = 3;

// The whole text of one frame; mode bit 0 adds the CPU trees.
std::string profiler_json_text(const spanprof::Frame& frame, const spanprof::Zone_History_Map& history, int mode,
                               const spanprof::Profiler& p);

// Writes the shown frame; an empty path names "profiler-fumorant-utms-<ms since 1970>.json",
// relative to the working directory. False, with nothing written and `out_path` empty, when
// no frame is recorded or the write failed; otherwise `out_path` is the absolute path.
bool profiler_export_to_json(vfsys::Context* fs, std::string_view path, int mode, std::string* out_path,
                             Profiler_Window_State* state);

}  // namespace fumorant2
