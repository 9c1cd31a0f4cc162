#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "runtime/duration.h"
#include "runtime/fnv1a.h"
#include "spanprof/spanprof.h"

namespace spanprof {

namespace {

uint32_t this_thread_id() {
    thread_local const uint32_t id = uint32_t(syscall(SYS_gettid));
    return id;
}

}  // namespace

Profiler& global() {
    static Profiler profiler;
    return profiler;
}

void init_global_state(Profiler& p, uint8_t flags) {
    if (!p.initialised) {
        for (auto& half : p.halves) half = std::make_unique<Event[]>(HALF_CAPACITY);
        p.initialised = true;
    }
    p.state_flags.store(flags);
}

void fini_global_state(Profiler& p) {
    p.state_flags.store(0);
    p.initialised = false;
    for (auto& half : p.halves) half.reset();
    p.counter.store(p.active_half << 31);
    p.frames = {};
    p.write_index = p.read_index = p.latest = p.displayed = 0;
    p.threads = nullptr;
    p.thread_count = 0;
    p.free_nodes = nullptr;
    p.free_timestamps.clear();
    p.gpu_zones.clear();
    p.node_store.clear();
    p.root_store.clear();
    p.thread_store.clear();
    p.timestamp_store.clear();
}

Event* push_event(Profiler& p, Event_Kind kind, std::string_view name, const std::source_location& location) {
    if ((p.state_flags.load() & RECORDING) == 0 || !p.initialised) return nullptr;
    const uint32_t word = p.counter.fetch_add(1);
    const uint32_t index = word & 0x7FFF'FFFFu;
    if (index >= HALF_CAPACITY) return nullptr;
    Event& e = p.halves[word >> 31][index];
    e.kind = kind;
    e.clock = runtime::tick_ns();
    e.location = location;
    e.thread_id = this_thread_id();
    e.value = std::monostate{};
    e.name_size = uint16_t(std::min(name.size(), NAME_CAPACITY));
    std::memcpy(e.name_buf.data(), name.data(), e.name_size);
    return &e;
}

OpenGL_Timestamp* take_timestamp(Profiler& p) {
    if (p.free_timestamps.empty()) return &p.timestamp_store.emplace_back();
    OpenGL_Timestamp* t = p.free_timestamps.back();
    p.free_timestamps.pop_back();
    *t = {};
    return t;
}

void expire_timestamp(Profiler& p, OpenGL_Timestamp* timestamp) {
    if (timestamp == nullptr || (timestamp->flags & EXPIRED) != 0) return;
    timestamp->flags |= EXPIRED;
    p.free_timestamps.push_back(timestamp);
}

uint64_t zone_key(std::string_view name) { return runtime::fnv1a_64(name); }

}  // namespace spanprof
