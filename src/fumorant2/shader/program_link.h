#pragma once
// Compiles a vertex and a fragment stage and links them into one GL program.

#include <cstdint>
#include <string>
#include <string_view>

namespace shader {

struct Program_Link {
    uint32_t handle = 0;  // 0 on failure
    std::string compile_messages;  // both stages' compile logs, when a stage failed
    std::string link_message;
};

Program_Link link_render_program(std::string_view vs_text, std::string_view fs_text);

}  // namespace shader
