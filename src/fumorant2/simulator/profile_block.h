#pragma once
// A named GPU pass: a profiler GPU block, so the profiler measures the pass's GPU time and
// GL debuggers and driver messages name the pass it happened in.

#include <string_view>

#include "spanprof/spanprof.h"

namespace fumorant_simulator {

using Profile_Block = spanprof::Gpu_Block;

// A block whose GPU time the viewport's statistics show continuously: it also keeps a
// delayed query under its name. Only while the profiler records, as only then does the
// frame fold resolve and recycle the queries.
class Timed_Profile_Block {
public:
    explicit Timed_Profile_Block(std::string_view name) : block_(name) {
        spanprof::Profiler& p = spanprof::global();
        if ((p.state_flags.load() & spanprof::RECORDING) != 0) query_ = spanprof::begin_delayed_gpu_query(p, name);
    }
    ~Timed_Profile_Block() {
        if (query_.begin != nullptr) spanprof::end_delayed_gpu_query(spanprof::global(), query_);
    }
    Timed_Profile_Block(const Timed_Profile_Block&) = delete;
    Timed_Profile_Block& operator=(const Timed_Profile_Block&) = delete;

private:
    Profile_Block block_;
    spanprof::Delayed_Gpu_Query query_;
};

}  // namespace fumorant_simulator
