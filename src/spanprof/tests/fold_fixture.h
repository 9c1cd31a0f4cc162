#pragma once
// A private profiler that records, frames folded as the main loop folds them, and a fake
// query table whose ready queries and results the test sets.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <utility>

#include "spanprof/spanprof.h"

namespace spanprof_test {

using spanprof::Event_Kind;

// Queries by number: ready ones and their results; removed ones.
inline std::map<uint32_t, int64_t> ready_queries;
inline std::vector<uint32_t> removed_queries;
inline const spanprof::Gpu_Queries fake_queries{
    [](uint32_t q) { return ready_queries.contains(q); },
    [](uint32_t q) { return ready_queries.at(q); },
    [](uint32_t q) { removed_queries.push_back(q); },
};

struct Recorder {
    std::unique_ptr<spanprof::Profiler> owner = std::make_unique<spanprof::Profiler>();
    spanprof::Profiler& p = *owner;

    Recorder() {
        spanprof::init_global_state(p, spanprof::RECORDING);
        ready_queries.clear();
        removed_queries.clear();
    }

    // One frame: its blocks, then the marker, folded as the main loop does (the marker
    // lands in the half that the next fold reads).
    void frame(std::initializer_list<std::pair<Event_Kind, const char*>> events) {
        for (auto [kind, name] : events) spanprof::push_event(p, kind, name);
        marker();
    }
    void marker() {
        if (spanprof::Event* e = spanprof::push_event(p, Event_Kind::Frame_Marker, "Frame Marker"))
            e->value = spanprof::Duration{1000};
        spanprof::fold_frame(p);
    }
    const spanprof::Frame& at(int32_t index) const { return p.frames[size_t(index)]; }
    spanprof::Frame& latest() { return p.frames[size_t(p.latest)]; }
    spanprof::OpenGL_Timestamp* stamp(uint32_t query) {
        spanprof::OpenGL_Timestamp* t = spanprof::take_timestamp(p);
        t->query = query;
        return t;
    }
};

struct Fold : ::testing::Test, Recorder {};

}  // namespace spanprof_test
