#include "fumorant2/simulator/profile_block.h"

#include <epoxy/gl.h>

namespace fumorant_simulator {

Profile_Block::Profile_Block(std::string_view name) {
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, GLsizei(name.size()), name.data());
}

Profile_Block::~Profile_Block() { glPopDebugGroup(); }

}  // namespace fumorant_simulator
