#include "fumorant2/simulator/profile_block.h"

#include <epoxy/gl.h>

#include <vector>

#include "spanprof/spanprof.h"

namespace fumorant_simulator {

namespace {

// Timestamp queries made once and handed out in turn: a block's pair is read within a few
// frames, long before the ring comes round. Made again when the context that made them
// is gone.
GLuint next_query() {
    static std::vector<GLuint> ring(8192, 0);
    static size_t next = 0;
    if (glIsQuery(ring[0]) == GL_FALSE) {
        glCreateQueries(GL_TIMESTAMP, GLsizei(ring.size()), ring.data());
        next = 0;
    }
    const GLuint query = ring[next];
    next = (next + 1) % ring.size();
    return query;
}

void push_gpu_event(spanprof::Event_Kind kind, std::string_view name) {
    spanprof::Profiler& p = spanprof::global();
    spanprof::Event* event = spanprof::push_event(p, kind, name);
    if (event == nullptr) return;
    spanprof::OpenGL_Timestamp* timestamp = spanprof::take_timestamp(p);
    timestamp->cpu = event->clock;
    timestamp->query = next_query();
    glQueryCounter(timestamp->query, GL_TIMESTAMP);
    event->value = timestamp;
}

}  // namespace

Profile_Block::Profile_Block(std::string_view name) {
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, GLsizei(name.size()), name.data());
    push_gpu_event(spanprof::Event_Kind::Begin_OpenGL_Block, name);
}

Profile_Block::~Profile_Block() {
    push_gpu_event(spanprof::Event_Kind::End_OpenGL_Block, {});
    glPopDebugGroup();
}

}  // namespace fumorant_simulator
