#include "fumorant2/simulator/mip_pyramid.h"

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/texture_access.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;
using P = Program_Type;

std::array<uint32_t, 3> size_of(const Context& ctx, Texture_Name name) { return ctx.textures[size_t(name)].size; }

void reduce(Context& ctx, const char* block_name, Texture_Name source, Texture_Name target) {
    Profile_Block block(block_name);
    texture_bind_texture(ctx, source, 0, 0);
    texture_bind_image(ctx, target, 0, 0);
    execute_compute(ctx, P::Mip_Reduction, size_of(ctx, target), true);
}

void blur(Context& ctx, Program_Type program, Texture_Name level, int64_t from, int64_t to) {
    texture_bind_texture(ctx, level, 0, from);
    texture_bind_image(ctx, level, 0, to);
    execute_compute(ctx, program, size_of(ctx, level), true);
}

}  // namespace

void do_mip1(Context& ctx) { reduce(ctx, "Render: Mip1", N::Mip0, N::Mip1); }
void do_mip2(Context& ctx) { reduce(ctx, "Render: Mip2", N::Mip1, N::Mip2); }
void do_mip2_shadow(Context& ctx) { reduce(ctx, "Render: Mip2 Shadow", N::Mip1, N::Mip2_Shadow); }
void do_mip3(Context& ctx) { reduce(ctx, "Render: Mip3", N::Mip2, N::Mip3); }

void do_mip_fill_accelerator(Context& ctx) {
    Profile_Block block("Mip Accelerator Fill");
    const bool upscaled = ctx.sim_ctx.upscaling != Upscaler_Setting::None;
    const Texture_Name source = upscaled ? N::Advection_Upscaled : N::Advection;
    const Texture_Name target = upscaled ? N::Mip_Adv_Upscale : N::Mip0_Adv;
    texture_bind_texture(ctx, source, 0, 1);
    texture_bind_image(ctx, target, 0, 0);
    execute_compute(ctx, P::Mip_Fill_Accelerator, size_of(ctx, upscaled ? N::Mip_Adv_Upscale : N::Mip0), true);
}

void do_mip_bloom(Context& ctx) {
    const Shading_Context& shading = ctx.shading_ctx;
    {
        Profile_Block block("Render: Mip Bloom Blur");
        const std::array<float, 3> occlusion = {shading.scattering_occlusion * (1 - shading.scattering_tinting[0]),
                                                shading.scattering_occlusion * (1 - shading.scattering_tinting[1]),
                                                shading.scattering_occlusion * (1 - shading.scattering_tinting[2])};
        for (P program : {P::Mip_X_Blur, P::Mip_Y_Blur, P::Mip_Z_Blur}) {
            set_uniform_f32(ctx, program, "radius", shading.scattering_radius);
            set_uniform_f32(ctx, program, "distance_attenuation", 1 - shading.scattering_attenuation);
            set_uniform_f32x3(ctx, program, "occlusion", occlusion);
        }
        texture_bind_texture(ctx, N::Advection, 1, 1);
        texture_bind_texture(ctx, N::Mip0_Ext, 2, 0);
        for (N level : {N::Mip0, N::Mip1, N::Mip2, N::Mip3}) {
            blur(ctx, P::Mip_X_Blur, level, 0, 1);
            blur(ctx, P::Mip_Y_Blur, level, 1, 0);
            blur(ctx, P::Mip_Z_Blur, level, 0, 1);
        }
    }
    Profile_Block block("Render: Mip Bloom Mixing");
    uint32_t unit = 0;
    for (N level : {N::Mip0, N::Mip1, N::Mip2, N::Mip3}) texture_bind_texture(ctx, level, unit++, 1);
    texture_bind_image(ctx, N::Mip0, 0, 0);
    execute_compute(ctx, P::Mip_Mixing, size_of(ctx, N::Mip0), true);
}

}  // namespace fumorant_simulator
