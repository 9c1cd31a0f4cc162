/*
 * Holds the process's profiler, its setup and teardown, the event push that producers call from
 * any thread, and the timestamp free list. init_global_state must run first: until it has
 * allocated both halves and set RECORDING, push_event returns null. A push reserves a slot with
 * one atomic add on the counter, whose top bit names the half and whose low 31 bits the index,
 * then fills the event and marks it published. take_timestamp and expire_timestamp share the free
 * list, and a timestamp's query object stays with its record across reuse.
 */
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "runtime/duration.h"
#include "spanprof/spanprof.h"

namespace spanprof {

namespace {

constexpr uint32_t COUNT_MASK = 0x7FFF'FFFFu;

// gettid is asked once per thread; later calls read the cached thread_local.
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
    // A second init keeps the allocated halves and only replaces the flags.
    if (!p.initialised) {
        for (auto& half : p.halves) half = std::make_unique<Event[]>(HALF_CAPACITY);
        for (auto& flags_of_half : p.published) flags_of_half = std::make_unique<std::atomic<bool>[]>(HALF_CAPACITY);
        p.initialised = true;
    }
    p.state_flags.exchange(flags);
}

void fini_global_state(Profiler& p, const Gpu_Queries& queries) {
    // Flags are cleared first, so push_event returns null from here on.
    p.state_flags.store(0);
    p.initialised = false;
    for (OpenGL_Timestamp& t : p.timestamp_store) {
        if (t.query != 0) queries.remove(t.query);
        t.query = 0;
    }
    for (auto& half : p.halves) half.reset();
    for (auto& flags_of_half : p.published) flags_of_half.reset();
    // The count goes back to 0 but the half bit is kept, so it still matches active_half.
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
    // A full half stays full: without this look the counter would keep climbing with
    // every lost event.
    if ((p.counter.load(std::memory_order_relaxed) & COUNT_MASK) >= HALF_CAPACITY) return nullptr;
    // Several pushers can pass the check above together, so the add may still overshoot; the index
    // test below drops those. Example: word 0x80000002 is slot 2 of half 1.
    const uint32_t word = p.counter.fetch_add(1);
    const uint32_t index = word & COUNT_MASK;
    if (index >= HALF_CAPACITY) return nullptr;
    const uint32_t half = word >> 31;
    Event& e = p.halves[half][index];
    e.kind = kind;
    e.duration = 0;
    e.clock = runtime::tick_ns();
    e.location = location;
    e.id = word;
    e.thread_id = this_thread_id();
    e.core_index = 0;
    e.value = std::monostate{};
    e.name_size = uint16_t(std::min(name.size(), NAME_CAPACITY));
    if (e.name_size > 0) std::memcpy(e.name_buf.data(), name.data(), e.name_size);
    // The release store comes after every field is written, so the fold, which reads only
    // published slots, sees a whole event.
    p.published[half][index].store(true, std::memory_order_release);
    return &e;
}

Zone::Zone(std::string_view name, const std::source_location& location) : location_(location) {
    push_event(global(), Event_Kind::Begin_Block, name, location_);
}

Zone::~Zone() { push_event(global(), Event_Kind::End_Block, {}, location_); }

OpenGL_Timestamp* take_timestamp(Profiler& p) {
    if (p.free_timestamps.empty()) return &p.timestamp_store.emplace_back();
    OpenGL_Timestamp* t = p.free_timestamps.back();
    p.free_timestamps.pop_back();
    const uint32_t query = t->query;
    *t = {};
    t->query = query;
    return t;
}

void expire_timestamp(Profiler& p, OpenGL_Timestamp* timestamp) {
    if (timestamp == nullptr || (timestamp->flags & EXPIRED) != 0) return;
    timestamp->flags |= EXPIRED;
    p.free_timestamps.push_back(timestamp);
}

}  // namespace spanprof
