/*
 * Resolves queued pairs of GPU timestamps into per-zone samples with a Gpu_Queries table that
 * holds only an is-ready and a result function. Readiness is asked of the queries on every pass,
 * with no flag cached on the record. Each ready pair leaves the queue, hands its records to
 * expire_timestamp and adds end minus begin to the zone's sample ring.
 */
#include <epoxy/gl.h>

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

int64_t result_of(const Gpu_Queries& queries, const OpenGL_Timestamp* t) {
    // A missing half reads as 0, so its sample is end minus 0 or 0 minus begin.
    return t == nullptr ? 0 : queries.result(t->query);
}

}  // namespace

const Gpu_Queries gl_queries{gl_is_ready, gl_result};

bool opengl_timestamp_is_ready(const Gpu_Queries& queries, const OpenGL_Timestamp* timestamp) {
    // A pair with a missing half still resolves; the missing half counts as 0.
    return timestamp == nullptr || queries.is_ready(timestamp->query);
}

void resolve_gpu_timings(Profiler& p, const Gpu_Queries& queries) {
    for (auto& [key, zone] : p.gpu_zones) {
        // i advances only past pairs still waiting; after an erase the next pair is in slot i.
        for (size_t i = 0; i < zone.pending.size();) {
            const Timing_Pair pair = zone.pending[i];
            if (!opengl_timestamp_is_ready(queries, pair.begin) || !opengl_timestamp_is_ready(queries, pair.end)) {
                ++i;
                continue;
            }
            const int64_t begin = result_of(queries, pair.begin);
            const int64_t end = result_of(queries, pair.end);
            expire_timestamp(p, pair.begin);
            expire_timestamp(p, pair.end);
            zone.pending.erase(zone.pending.begin() + ptrdiff_t(i));
            zone.samples[size_t(zone.write_index)] = end - begin;
            zone.write_index = (zone.write_index + 1) % ZONE_SAMPLES;
            // count saturates at ZONE_SAMPLES while write_index keeps wrapping over the oldest
            // samples.
            zone.count = std::min(zone.count + 1, ZONE_SAMPLES);
        }
    }
}

}  // namespace spanprof
