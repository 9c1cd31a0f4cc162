/*
 * Creates and releases the simulator's GPU resources. This covers the storage buffers listed in a
 * size table, the sampler objects, every texture chain from the texture table, two framebuffers
 * sharing the context's depth renderbuffer, and the voxelization framebuffer.
 * check_and_fix_textures creates them in order: buffers, then programs, samplers, textures,
 * framebuffers, GPU particles and vorticles. Buffer or program failures stop start-up at once.
 * Later failures are gathered into a single result, so every step still runs and reports.
 * release_resources deletes the same objects and zeroes every handle it frees.
 */
#include "fumorant2/simulator/resources.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <string>

#include "gl_debug/gl_debug.h"
#include "fumorant2/simulator/gpu_particles_pool.h"
#include "fumorant2/simulator/program_build.h"
#include "fumorant2/simulator/render_backplate.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_table.h"
#include "fumorant2/simulator/vorticles.h"
#include "runtime/log.h"

namespace fumorant_simulator {

namespace {

// Given to the External chain so it never reads as empty. report_uninitialized_textures lists only
// chains whose current_handle is 0.
constexpr Handle all_ones = ~Handle(0);

// Installed as the yield hook during start-up.
void do_nothing() {}

// Pairs a member pointer to a buffer handle with its creation size, so creation and deletion walk
// the same table.
struct Buffer_Size {
    uint32_t Simulation_Context::*field;
    uint64_t size;
};

// Sizes are those passed to create_ssbo. The two zero-size entries start empty; the
// transformed-vertices buffer is later remade by resize_transformed_vertices_ssbo.
constexpr Buffer_Size startup_buffers[] = {
    {&Simulation_Context::ssbo_debug, 1'048'576},
    {&Simulation_Context::ssbo_particles, 65'536},
    {&Simulation_Context::ssbo_particles_feedback, 49'152},
    {&Simulation_Context::ssbo_distance_fields, 32'768},
    {&Simulation_Context::ssbo_distance_fields_collider, 32'768},
    {&Simulation_Context::ssbo_distance_fields_particles, 32'768},
    {&Simulation_Context::ssbo_distance_fields_masks, 32'768},
    {&Simulation_Context::ssbo_bounds_reduction, 112},
    {&Simulation_Context::ssbo_forces, 4'608},
    {&Simulation_Context::ssbo_voxelization_vertices, 0},
    {&Simulation_Context::ssbo_vorticles, vorticles_pool_size * 48},
    {&Simulation_Context::ssbo_transformed_vertices, 0},
    {&Simulation_Context::ssbo_soit_volume, 64},
    {&Simulation_Context::ssbo_vector_grid, 16},
};

// Stops at the first buffer that cannot be made. Handles made before that point stay stored, so
// delete_buffers can still free them.
bool create_buffers(Simulation_Context& b) {
    for (const Buffer_Size& s : startup_buffers) {
        std::optional<uint32_t> handle = create_ssbo(s.size);
        if (!handle) return false;
        b.*(s.field) = *handle;
    }
    b.ssbo_vector_grid_size = 4;
    b.ssbo_transformed_vertices_size = 0;
    std::optional<uint32_t> model = create_ssbo(initial_model_storage_size);
    if (!model) return false;
    b.ssbo_model = *model;
    b.ssbo_model_size = initial_model_storage_size;
    b.model_arena = {};
    return true;
}

// Skips zero handles and zeroes every field. A second call therefore deletes nothing.
void delete_buffers(Simulation_Context& b) {
    for (const Buffer_Size& s : startup_buffers) {
        if (b.*(s.field) != 0) delete_ssbo(b.*(s.field));
        b.*(s.field) = 0;
    }
    if (b.ssbo_model != 0) delete_ssbo(b.ssbo_model);
    b.ssbo_model = 0;
    // Made by the debug window's statistics on first use.
    if (b.ssbo_stats != 0) delete_ssbo(b.ssbo_stats);
    b.ssbo_stats = 0;
    b.ssbo_model_size = 0;
    b.model_arena = {};
    b.ssbo_transformed_vertices_size = 0;
    b.ssbo_vector_grid_size = 0;
}

// Slot 0 holds no sampler (handle 0). Every other slot applies one wrap mode to all three axes and
// one filter to both minification and magnification.
void create_samplers(Context& ctx) {
    static constexpr struct {
        GLint wrap;
        GLint filter;
    } modes[sampler_mode_count] = {
        {0, 0},
        {GL_REPEAT, GL_NEAREST},
        {GL_REPEAT, GL_LINEAR},
        {GL_MIRRORED_REPEAT, GL_NEAREST},
        {GL_MIRRORED_REPEAT, GL_LINEAR},
        {GL_CLAMP_TO_EDGE, GL_NEAREST},
        {GL_CLAMP_TO_EDGE, GL_LINEAR},
        {GL_CLAMP_TO_BORDER, GL_NEAREST},
        {GL_CLAMP_TO_BORDER, GL_LINEAR},
    };
    ctx.sampler_handles[0] = 0;
    for (int i = 1; i < sampler_mode_count; ++i) {
        GLuint sampler = 0;
        glGenSamplers(1, &sampler);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, modes[i].wrap);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, modes[i].wrap);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, modes[i].wrap);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, modes[i].filter);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, modes[i].filter);
        ctx.sampler_handles[i] = sampler;
    }
}

// Every chain of the table at its start-up size, installed as a whole.
bool init_textures(Context& ctx) {
    // The chains are built in a local array and installed with a single assignment. A chain that
    // fails leaves its default entry, and the loop continues so every failing chain is attempted.
    std::array<Texture_Swap_Chain, texture_name_count> textures = {};
    textures[size_t(Texture_Name::External)].name = Texture_Name::External;
    textures[size_t(Texture_Name::External)].current_handle = all_ones;
    bool ok = true;
    for (const Chain_Spec& spec : texture_table) {
        if (spec.name == Texture_Name::Invalid || spec.name == Texture_Name::External) continue;
        std::optional<Texture_Swap_Chain> chain = make_texture_chain(spec);
        if (chain) {
            textures[size_t(spec.name)] = *chain;
        } else {
            ok = false;
        }
    }
    ctx.textures = textures;
    return ok;
}

// Lists the chains that hold no textures; start-up goes on.
void report_uninitialized_textures(const Context& ctx) {
    std::string names;
    // Index 0 is never listed.
    for (size_t i = 1; i < ctx.textures.size(); ++i)
        if (ctx.textures[i].current_handle == 0) names += "\n    " + std::string(binser::enum_name(Texture_Name(i)));
    if (names.empty()) return;
    std::printf("There are uninitialized textures:%s\n\nMake sure they are all properly initialized.", names.c_str());
    std::fflush(stdout);
}

bool framebuffer_complete(const char* what) {
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    // The status is logged in hexadecimal, for example 0x8CD6.
    runtime::log_error("Framebuffer {} is not complete: status 0x{:X}", what, status);
    return false;
}

// A framebuffer with `draw_buffers` colour draw buffers and a new 4 x 4 depth renderbuffer,
// which becomes the context's depthbuffer.
bool init_framebuffer_with(Context& ctx, GLuint& framebuffer, int draw_buffers, const char* what) {
    // At most five colour attachments are listed, so draw_buffers must be 5 or less.
    static constexpr GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
                                             GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4};
    gl_debug::begin_allocation_check();
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glDrawBuffers(draw_buffers, attachments);
    glGenRenderbuffers(1, &ctx.depthbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, ctx.depthbuffer);
    // The renderbuffer's handle is written over ctx.depthbuffer. A second call therefore leaves
    // the first renderbuffer attached only to its own framebuffer.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, 4, 4);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, ctx.depthbuffer);
    // Completeness is checked while the framebuffer is still bound; the binding is then reset
    // before the result is returned.
    bool complete = framebuffer_complete(what);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return gl_debug::allocation_succeeded(what) && complete;
}

// Creates a framebuffer with draw buffer 0 and no attachments, and hands its ownership to the
// context.
bool framebuffer_create(Context& ctx) {
    auto fb = std::make_unique<Framebuffer>();
    gl_debug::begin_allocation_check();
    glGenFramebuffers(1, &fb->handle);
    glBindFramebuffer(GL_FRAMEBUFFER, fb->handle);
    GLenum attachment = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &attachment);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ctx.voxelization_multiview_framebuffer = std::move(fb);
    return gl_debug::allocation_succeeded("the voxelization framebuffer");
}

}  // namespace

// When the size is unchanged, the existing buffer is kept. Otherwise the old buffer is deleted
// first and the recorded size is set to 0 until a new buffer exists. A failed create therefore
// makes the next call try again.
std::optional<Transformed_Vertices_Layout> resize_transformed_vertices_ssbo(
    Simulation_Context& buffers, const std::array<std::optional<uint64_t>, 4>& vertex_counts) {
    Transformed_Vertices_Layout layout = transformed_vertices_layout(vertex_counts);
    if (int64_t(layout.size) == buffers.ssbo_transformed_vertices_size) return layout;
    if (buffers.ssbo_transformed_vertices != 0) delete_ssbo(buffers.ssbo_transformed_vertices);
    buffers.ssbo_transformed_vertices_size = 0;
    std::optional<uint32_t> made = create_ssbo(layout.size);
    if (!made) return std::nullopt;
    buffers.ssbo_transformed_vertices = *made;
    buffers.ssbo_transformed_vertices_size = int64_t(layout.size);
    return layout;
}

double texture_memory_mib(const Context& ctx) {
    int64_t total = 0;
    // Example: chains totalling 3,145,728 bytes give 3.0.
    for (const Texture_Swap_Chain& chain : ctx.textures) total += chain.data_size;
    return double(total) / (1024.0 * 1024.0);
}

bool check_and_fix_textures(Context& ctx, Splash_Progress* splash) {
    gl_debug::enable();
    // Start-up work that yields calls this function, which does nothing.
    ctx.yield = &do_nothing;
    ctx.splash_ctx = splash;
    // The setup's imports read through the same registry as the rest of the simulator.
    ctx.sim_ctx.assetry_ctx = ctx.assetry_ctx;
    // Buffers and programs must exist before anything else, so a failure in either returns at
    // once.
    if (!create_buffers(ctx.sim_ctx)) return false;
    // Matches the 64 given to the soit volume buffer in startup_buffers.
    ctx.ssbo_soit_volume_size = 64;

    publish_splash_progress(splash, 0.0);
    if (!init_programs(ctx)) return false;

    create_samplers(ctx);
    // From here on each step runs even if an earlier one failed, and ok gathers all the results.
    bool ok = init_textures(ctx);
    ok &= framebuffer_create(ctx);
    report_uninitialized_textures(ctx);
    runtime::log_debug("size = {}", texture_memory_mib(ctx));
    // The sky palette is cleared only when its chain holds a texture.
    if (ctx.textures[size_t(Texture_Name::Render_Sky_Palette)].current_handle != 0)
        texture_chain_clear(ctx.textures[size_t(Texture_Name::Render_Sky_Palette)], 0);
    GLuint framebuffer = 0;
    GLuint framebuffer5 = 0;
    ok &= init_framebuffer_with(ctx, framebuffer, 1, "framebuffer");
    ctx.framebuffer = framebuffer;
    // framebuffer keeps its first depth attachment; the new renderbuffer becomes
    // depthbuffer, which passes attach where they draw.
    ok &= init_framebuffer_with(ctx, framebuffer5, 5, "framebuffer5");
    ctx.framebuffer5 = framebuffer5;
    ok &= create_gpu_particles(ctx);
    init_vorticles(ctx);
    return ok;
}

void release_resources(Context& ctx) {
    // Releases the backplate before the textures and framebuffers it may use.
    backplate_release(ctx);
    // The depth renderbuffer that framebuffer was made with, unless passes attached
    // depthbuffer there since.
    if (ctx.framebuffer != 0) {
        GLint first_depth = 0;
        glGetNamedFramebufferAttachmentParameteriv(ctx.framebuffer, GL_DEPTH_ATTACHMENT,
                                                   GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &first_depth);
        GLuint name = GLuint(first_depth);
        // Skipped when the attachment is the context's depthbuffer, so that the delete just below
        // does not free the same name twice.
        if (name != 0 && name != ctx.depthbuffer) glDeleteRenderbuffers(1, &name);
    }
    if (ctx.depthbuffer != 0) glDeleteRenderbuffers(1, &ctx.depthbuffer);
    if (ctx.framebuffer != 0) glDeleteFramebuffers(1, &ctx.framebuffer);
    if (ctx.framebuffer5 != 0) glDeleteFramebuffers(1, &ctx.framebuffer5);
    ctx.depthbuffer = ctx.framebuffer = ctx.framebuffer5 = 0;
    for (Texture_Swap_Chain& chain : ctx.textures)
        if (chain.name != Texture_Name::Invalid && chain.name != Texture_Name::External) delete_texture_chain(chain);
    ctx.textures = {};
    if (ctx.voxelization_multiview_framebuffer) glDeleteFramebuffers(1, &ctx.voxelization_multiview_framebuffer->handle);
    ctx.voxelization_multiview_framebuffer.reset();
    for (Handle& sampler : ctx.sampler_handles) {
        GLuint name = GLuint(sampler);
        if (name != 0) glDeleteSamplers(1, &name);
        sampler = 0;
    }
    fini_gpu_particles(ctx);
    release_programs(ctx);
    delete_buffers(ctx.sim_ctx);
    // These dispatch buffers are not created at start-up, so only non-zero handles are deleted.
    for (uint32_t& buffer : ctx.ssbo_advection_full_dispatch) {
        if (buffer != 0) delete_ssbo(buffer);
        buffer = 0;
    }
    ctx.ssbo_soit_volume_size = 0;
}

}  // namespace fumorant_simulator
