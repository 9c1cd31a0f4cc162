/*
 * Times GPU work with OpenGL timestamp queries. Block begins and ends push events whose payload is
 * a timestamp record from opengl_timestamp_create, which reuses a pooled record, creates its GL
 * query once and issues a GL_TIMESTAMP counter. Gpu_Block ties both ends to a scope and pops a
 * debug group only when its constructor pushed one. Delayed queries queue begin/end pairs under a
 * named zone. resolve_gpu_timings polls each pair, turns the ready ones into samples in a ring of
 * ZONE_SAMPLES, and average_delayed_gpu_query reads that ring. Every GL query call goes through a
 * Gpu_Queries table, so callers can pass another one in place of gl_queries.
 */
#include <epoxy/gl.h>

#include <algorithm>

#include "runtime/duration.h"
#include "spanprof/spanprof.h"

namespace spanprof {

namespace {

bool gl_is_ready(uint32_t query) {
    GLint available = 0;
    glGetQueryObjectiv(query, GL_QUERY_RESULT_AVAILABLE, &available);
    return available != 0;
}

int64_t gl_result(uint32_t query) {
    GLint64 value = 0;
    glGetQueryObjecti64v(query, GL_QUERY_RESULT, &value);
    return value;
}

// Takes a copy of the query name because glDeleteQueries needs an array pointer.
void gl_remove(uint32_t query) { glDeleteQueries(1, &query); }

// A delayed query's pair with a missing half still resolves; the missing half counts as 0.
bool half_ready(const Gpu_Queries& queries, OpenGL_Timestamp* timestamp) {
    return timestamp == nullptr || opengl_timestamp_is_ready(queries, timestamp);
}

void push_timed_event(Profiler& p, Event_Kind kind, std::string_view name, const std::source_location& location) {
    // Nothing is pushed and no query is issued unless recording. When push_event returns null, no
    // timestamp record is taken either.
    if ((p.state_flags.load() & RECORDING) == 0) return;
    if (Event* e = push_event(p, kind, name, location)) e->value = opengl_timestamp_create(p);
}

}  // namespace

const Gpu_Queries gl_queries{gl_is_ready, gl_result, gl_remove};

OpenGL_Timestamp* opengl_timestamp_create(Profiler& p) {
    OpenGL_Timestamp* t = take_timestamp(p);
    // Records the frame the timestamp belongs to and the CPU time beside the GPU one.
    t->frame_index = p.frame_counter;
    t->cpu = runtime::tick_ns();
    // Clearing flags drops READY left from the record's previous use.
    t->flags = 0;
    t->expire_frames = TIMESTAMP_EXPIRE_FRAMES;
    // A reused record keeps its GL query name; a new query is generated only for a record holding
    // 0.
    if (t->query == 0) glGenQueries(1, &t->query);
    glQueryCounter(t->query, GL_TIMESTAMP);
    return t;
}

bool opengl_timestamp_is_ready(const Gpu_Queries& queries, OpenGL_Timestamp* timestamp) {
    if (timestamp == nullptr) return false;
    // READY caches the first positive answer, so later checks skip the GL call.
    if ((timestamp->flags & READY) != 0) return true;
    if (!queries.is_ready(timestamp->query)) return false;
    timestamp->flags |= READY;
    return true;
}

int64_t opengl_timestamp_result(const Gpu_Queries& queries, const OpenGL_Timestamp* timestamp) {
    return timestamp == nullptr ? 0 : queries.result(timestamp->query);
}

bool begin_opengl_block(Profiler& p, std::string_view name, const std::source_location& location) {
    // The event is pushed whether or not debug groups are on.
    push_timed_event(p, Event_Kind::Begin_OpenGL_Block, name, location);
    // The return value tells the matching end whether there is a group to pop.
    if ((p.state_flags.load() & GL_DEBUG_GROUPS) == 0) return false;
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, GLsizei(name.size()), name.data());
    return true;
}

void end_opengl_block(Profiler& p, std::string_view name, const std::source_location& location, bool pop_group) {
    // The group is popped before the end event is pushed, the reverse of the order at begin.
    if (pop_group) glPopDebugGroup();
    push_timed_event(p, Event_Kind::End_OpenGL_Block, name, location);
}

Gpu_Block::Gpu_Block(std::string_view name, const std::source_location& location)
    : location_(location), pop_group_(begin_opengl_block(global(), name, location)) {}

// The end event carries an empty name and the constructor's location.
Gpu_Block::~Gpu_Block() { end_opengl_block(global(), {}, location_, pop_group_); }

Delayed_Gpu_Query begin_delayed_gpu_query(Profiler& p, std::string_view name) {
    return {std::string(name), opengl_timestamp_create(p)};
}

void end_delayed_gpu_query(Profiler& p, const Delayed_Gpu_Query& query) {
    OpenGL_Timestamp* end = opengl_timestamp_create(p);
    // operator[] creates the zone on its first query. The pair waits in pending until both halves
    // are ready.
    p.gpu_zones[query.name].pending.push_back({query.begin, end});
}

int64_t average_delayed_gpu_query(const Profiler& p, std::string_view name) {
    auto it = p.gpu_zones.find(std::string(name));
    // An unknown zone, or one with no samples yet, yields 0 because the divisor is at least 1.
    if (it == p.gpu_zones.end()) return 0;
    const Gpu_Zone& zone = it->second;
    double sum = 0;
    for (int32_t i = 0; i < zone.count; ++i) sum += double(zone.samples[size_t(i)]);
    return int64_t(sum / double(std::max(zone.count, 1)));
}

void resolve_gpu_timings(Profiler& p, const Gpu_Queries& queries) {
    for (auto& [name, zone] : p.gpu_zones) {
        for (size_t i = 0; i < zone.pending.size();) {
            const Timing_Pair pair = zone.pending[i];
            // Pairs that are not ready stay queued in their order; only ready pairs are taken out.
            if (!half_ready(queries, pair.begin) || !half_ready(queries, pair.end)) {
                ++i;
                continue;
            }
            const int64_t begin = opengl_timestamp_result(queries, pair.begin);
            const int64_t end = opengl_timestamp_result(queries, pair.end);
            expire_timestamp(p, pair.begin);
            expire_timestamp(p, pair.end);
            // i is not advanced after erase because the next pair has shifted into slot i.
            zone.pending.erase(zone.pending.begin() + ptrdiff_t(i));
            zone.samples[size_t(zone.write_index)] = end - begin;
            // The ring wraps. For example, a write_index of ZONE_SAMPLES - 1 goes to 0, and count
            // stops at ZONE_SAMPLES, so averages cover the latest samples.
            zone.write_index = (zone.write_index + 1) % ZONE_SAMPLES;
            zone.count = std::min(zone.count + 1, ZONE_SAMPLES);
        }
    }
}

}  // namespace spanprof
