#pragma once
// A named GPU pass: a profiler GPU block, so the profiler measures the pass's GPU time and
// GL debuggers and driver messages name the pass it happened in.

#include "spanprof/spanprof.h"

namespace fumorant_simulator {

using Profile_Block = spanprof::Gpu_Block;

}  // namespace fumorant_simulator
