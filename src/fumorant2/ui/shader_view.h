#pragma once
// A live image of one of the simulator's compute programs: every frame the widget is
// shown, the program writes every texel of a texture of the given pixel size from a time
// and ten parameters, and the texture is drawn over a checkerboard at the UI's scale.

#include <array>
#include <cstdint>
#include <string_view>

#include "fumorant2/simulator/program_type.h"
#include "tessel/context.h"

namespace fumorant_simulator {
struct Context;
}

namespace fumorant2 {

using Shader_View_Params = std::array<double, 10>;

// `width` and `height` are pixel sizes (other units draw nothing); without a simulator
// the checkerboard shows alone.
void shader_view_widget(tessel::Context* ctx, std::string_view label, tessel::Unit width, tessel::Unit height,
                        fumorant_simulator::Program_Type program, fumorant_simulator::Context* simulator,
                        double time_in_seconds, const Shader_View_Params& params);

// Runs `program` over the texture (GL name `texture_name`, width × height texels): the
// simulator's curve rows on texture unit 0, the texture as image unit 0, the uniforms
// "time_in_seconds", "width", "height" and "p0" to "p9".
void update_shader_view_texture(fumorant_simulator::Context& simulator, fumorant_simulator::Program_Type program,
                                uint32_t texture_name, int32_t width, int32_t height, double time_in_seconds,
                                const Shader_View_Params& params);

}  // namespace fumorant2
