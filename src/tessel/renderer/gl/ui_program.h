#pragma once
// The UI program, built from the GLSL texts of shaders/UI: each stage is the shared
// prelude (version, primitive kinds, storage block of records) followed by its own file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessel_renderer_gl {

inline constexpr std::string_view UI_VERTEX_STAGE = "shaders/UI/vs_ui.glsl";
inline constexpr std::string_view UI_FRAGMENT_STAGE = "shaders/UI/fs_ui.glsl";

// The whole text of a stage; nullopt after logging when a built-in text is missing.
std::optional<std::string> ui_stage_text(std::string_view stage);

// The linked program, or 0 after logging why (missing text, compile or link error).
uint32_t create_ui_program();

}  // namespace tessel_renderer_gl
