/*
 * Creates, addresses, resizes and deletes GL texture swap chains. A chain holds either one to
 * max_chain_length textures of one format and size, or a span of external handles, plus a current
 * index that rotation advances. Every accessor goes through storage, which aborts on a chain with
 * no valid length, and through chain_handle, which turns an offset from the current index into a
 * handle with wrap-around. Sampling and wrap state are set once, at creation. A resize
 * re-specifies level 0 in place, falls back to the old size if GL reports failure, then clears
 * every texture.
 */
#include "fumorant2/simulator/texture_chain.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gl_debug/gl_debug.h"
#include "runtime/log.h"

namespace fumorant_simulator {

namespace {

// A chain that was never made has no storage to address: a programming error.
std::span<const Handle> storage(const Texture_Swap_Chain& chain) {
    // External handles take precedence, so a chain that wraps them never has chain_length checked.
    if (!chain.external_handles.empty()) return chain.external_handles;
    if (chain.chain_length < 1 || chain.chain_length > max_chain_length) {
        std::fprintf(stderr, "Incorrect chain: texture chain %s was never made (length %d)\n",
                     std::string(binser::enum_name(chain.name)).c_str(), chain.chain_length);
        std::abort();
    }
    // Only the first chain_length entries of the fixed array are live.
    return {chain.handle_storage.data(), size_t(chain.chain_length)};
}

// The non-const overload reuses the checks of the const one.
std::span<Handle> storage(Texture_Swap_Chain& chain) {
    std::span<const Handle> s = storage(static_cast<const Texture_Swap_Chain&>(chain));
    return {const_cast<Handle*>(s.data()), s.size()};
}

// A true modulo for negative offsets. Index -1 with n = 3 gives ((-1 % 3) + 3) % 3 = 2, where a
// plain % gives -1. storage ensures n is at least 1.
int64_t wrap_index(int64_t index, int64_t n) { return ((index % n) + n) % n; }

std::string handles_text(std::span<const Handle> handles) {
    std::string text;
    for (Handle h : handles) text += fmt::format(" {}", h);
    return text;
}

// Allocates level 0 with no data at the chain's size, on the texture bound to its target.
void specify_level0(const Texture_Swap_Chain& chain) {
    GLenum target = gl_target(chain.target);
    GLint internal = GLint(gl_internal_format(chain.internal));
    GLenum format = gl_format(chain.format);
    GLenum type = gl_type(chain.type);
    auto [w, h, d] = chain.size;
    // These calls act on whatever texture is bound to the target, so the caller must bind it
    // first. A 1D array takes its layer count as height, and a 2D array takes it as depth.
    switch (chain.target) {
        case Texture_Target::Texture_1D: glTexImage1D(target, 0, internal, w, 0, format, type, nullptr); break;
        case Texture_Target::Texture_1D_Array:
        case Texture_Target::Texture_2D: glTexImage2D(target, 0, internal, w, h, 0, format, type, nullptr); break;
        case Texture_Target::Texture_2D_Array:
        case Texture_Target::Texture_3D: glTexImage3D(target, 0, internal, w, h, d, 0, format, type, nullptr); break;
    }
}

// Depends on Collision0 through Collision4 being contiguous in the enum.
bool is_collision_chain(Texture_Name name) {
    return name >= Texture_Name::Collision0 && name <= Texture_Name::Collision4;
}

// A texture with no texels (a 3D size with a zero axis) has nothing to clear.
bool has_texels(const Texture_Swap_Chain& chain) {
    // Axes beyond the target's dimension are ignored, so a 1D chain with zero height still has
    // texels.
    switch (chain.target) {
        case Texture_Target::Texture_1D: return chain.size[0] > 0;
        case Texture_Target::Texture_1D_Array:
        case Texture_Target::Texture_2D: return chain.size[0] > 0 && chain.size[1] > 0;
        case Texture_Target::Texture_2D_Array:
        case Texture_Target::Texture_3D: return chain.size[0] > 0 && chain.size[1] > 0 && chain.size[2] > 0;
    }
    return false;
}

void clear_after_resize(const Texture_Swap_Chain& chain) {
    if (!has_texels(chain)) return;
    // Clears every texture in the chain, not just the current one.
    for (int64_t i = 0; i < int64_t(storage(chain).size()); ++i) {
        // Collision masks are filled with 255; every other chain is filled with zeros.
        if (is_collision_chain(chain.name)) {
            texture_chain_clear_set_u8(chain, i, 255);
        } else {
            texture_chain_clear(chain, i);
        }
    }
}

// Re-specifies every texture at the chain's size; false when GL could not.
bool respecify(Texture_Swap_Chain& chain) {
    gl_debug::begin_allocation_check();
    // Offsets 0 to size-1 from the current index still reach each texture exactly once, because
    // chain_handle wraps.
    for (int64_t i = 0; i < int64_t(storage(chain).size()); ++i) {
        texture_chain_bind_texture(chain, 0, i);
        specify_level0(chain);
    }
    // Leaves the target on unit 0 unbound afterwards.
    glBindTexture(gl_target(chain.target), 0);
    // data_size is recomputed even when GL fails, so the rollback call sets it back to the old
    // size's value.
    chain.data_size = chain_data_size(chain.size, chain.internal, int32_t(storage(chain).size()));
    return gl_debug::allocation_succeeded(fmt::format("texture {} at {} x {} x {}", binser::enum_name(chain.name),
                                               chain.size[0], chain.size[1], chain.size[2]));
}

}  // namespace

// Depth picks 3D or 2D array. Otherwise height decides: {64,4,0} as an array gives a 1D array,
// {64,0,0} as an array gives 1D, {64,8,0} as a plain texture gives 2D, and {64,0,0} as a plain
// texture gives 1D.
Texture_Target chain_target(std::array<uint32_t, 3> size, bool array) {
    if (size[2] != 0) return array ? Texture_Target::Texture_2D_Array : Texture_Target::Texture_3D;
    if (array && size[1] > 0) return Texture_Target::Texture_1D_Array;
    if (array || size[1] < 1) return Texture_Target::Texture_1D;
    return Texture_Target::Texture_2D;
}

int64_t chain_data_size(std::array<uint32_t, 3> size, Internal_Texture_Format internal, int32_t chain_length) {
    Pixel_Layout layout = internal_format_to_format(internal);
    // Zero axes count as one. For example, 16^3 texels of 4 components at 2 bytes each, in 2
    // textures, gives 4096 x 4 x 2 x 2 = 65536 bytes.
    return int64_t(std::max(size[0], 1u)) * std::max(size[1], 1u) * std::max(size[2], 1u) *
           format_to_components(layout.format) * type_to_size(layout.type) * chain_length;
}

std::optional<Texture_Swap_Chain> make_texture_chain(const Chain_Spec& spec) {
    Texture_Swap_Chain chain;
    chain.name = spec.name;
    chain.internal = spec.internal;
    Pixel_Layout layout = internal_format_to_format(spec.internal);
    chain.format = layout.format;
    chain.type = layout.type;
    chain.size = spec.size;
    chain.target = chain_target(spec.size, spec.array);
    chain.chain_length = spec.chain_length;
    // The fields are filled before this check, but on a bad length no GL object is created and
    // nullopt is returned.
    if (spec.chain_length < 1 || spec.chain_length > max_chain_length) {
        runtime::log_error("Texture chain {} cannot hold {} textures", binser::enum_name(spec.name), spec.chain_length);
        return std::nullopt;
    }

    gl_debug::begin_allocation_check();
    // Sets tightly packed unpacking for any row width; this global state stays set for later
    // uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Sized for the maximum length; only the first chain_length names are generated.
    GLuint names[max_chain_length] = {};
    glGenTextures(spec.chain_length, names);
    GLenum target = gl_target(chain.target);
    GLint filter = spec.linear ? GL_LINEAR : GL_NEAREST;
    GLint wrap = GLint(gl_wrap(spec.addressing));
    for (int32_t i = 0; i < spec.chain_length; ++i) {
        chain.handle_storage[i] = names[i];
        glBindTexture(target, names[i]);
        std::string label = fmt::format("FMS Texture: \"{}\" {}", binser::enum_name(spec.name), i);
        gl_debug::set_object_label(names[i], label);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
        // Only wrap axes the target has are set: R for 3D alone, T for every target except the 1D
        // kinds, and S always.
        if (chain.target == Texture_Target::Texture_3D) glTexParameteri(target, GL_TEXTURE_WRAP_R, wrap);
        if (chain.target != Texture_Target::Texture_1D && chain.target != Texture_Target::Texture_1D_Array)
            glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
        glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
        specify_level0(chain);
        glBindTexture(target, 0);
    }
    // A new chain starts at index 0.
    chain.current_index = 0;
    chain.current_handle = chain.handle_storage[0];
    chain.data_size = chain_data_size(chain.size, chain.internal, chain.chain_length);
    if (!gl_debug::allocation_succeeded(fmt::format("texture chain {} at {} x {} x {}", binser::enum_name(spec.name),
                                             spec.size[0], spec.size[1], spec.size[2]))) {
        // On failure the generated names are deleted, so no partial chain is returned.
        glDeleteTextures(spec.chain_length, names);
        return std::nullopt;
    }
    // The solver reads the interiors of the coarse collision masks, which no pass writes:
    // they start entirely open.
    if (is_collision_chain(chain.name)) clear_after_resize(chain);
    runtime::log_debug("{} {} {} {} {} {} {} {} {}{}", binser::enum_name(spec.name), spec.size[0], spec.size[1],
                       spec.size[2], spec.chain_length, binser::enum_name(spec.internal), spec.linear,
                       binser::enum_name(spec.addressing), spec.array, handles_text(storage(chain)));
    return chain;
}

void delete_texture_chain(Texture_Swap_Chain& chain) {
    // A zero current_handle marks a deleted or never-made chain, so a repeated call returns here.
    if (chain.current_handle == 0) return;
    std::span<const Handle> handles = storage(chain);
    GLuint names[16] = {};
    size_t n = std::min<size_t>(handles.size(), 16);
    for (size_t i = 0; i < n; ++i) names[i] = GLuint(handles[i]);
    glDeleteTextures(GLsizei(n), names);
    // chain_length and the handle array are left unchanged; only size and current_handle are
    // reset.
    chain.size = {};
    chain.current_handle = 0;
}

// The offset is taken from the current index. With 2 textures and current index 1, offsets 1 and
// -1 both give index 0.
Handle chain_handle(const Texture_Swap_Chain& chain, int64_t offset) {
    std::span<const Handle> handles = storage(chain);
    return handles[wrap_index(chain.current_index + offset, int64_t(handles.size()))];
}

void texture_chain_bind_texture(const Texture_Swap_Chain& chain, uint32_t unit, int64_t offset) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(gl_target(chain.target), GLuint(chain_handle(chain, offset)));
}

void texture_chain_bind_image(const Texture_Swap_Chain& chain, uint32_t unit, int64_t offset) {
    // Binds level 0 layered, so every slice is visible, for reading and writing in the chain's
    // internal format.
    glBindImageTexture(unit, GLuint(chain_handle(chain, offset)), 0, GL_TRUE, 0, GL_READ_WRITE,
                       gl_internal_format(chain.internal));
}

// index is an absolute slot in b's storage, not an offset from b's current index, and a's slot is
// always 0. Both current handles are refreshed afterwards, because either may point at a slot that
// was swapped.
void swap_texture_chain_handles(Texture_Swap_Chain& a, Texture_Swap_Chain& b, int64_t index) {
    std::span<Handle> sa = storage(a);
    std::span<Handle> sb = storage(b);
    std::swap(sa[0], sb[wrap_index(index, int64_t(sb.size()))]);
    a.current_handle = sa[a.current_index];
    b.current_handle = sb[b.current_index];
}

// With 2 textures the current index alternates 0, 1, 0, and so on.
void rotate_texture_chain(Texture_Swap_Chain& chain) {
    std::span<const Handle> handles = storage(chain);
    int64_t n = int64_t(handles.size());
    chain.current_index = wrap_index(chain.current_index + 1, n);
    chain.current_handle = handles[chain.current_index];
}

void texture_chain_clear(const Texture_Swap_Chain& chain, int64_t offset) {
    // GL reads one texel's worth of the given format and type from this array, so any texel up to
    // 128 bytes clears to zero.
    static const unsigned char zeros[128] = {};
    glClearTexImage(GLuint(chain_handle(chain, offset)), 0, gl_format(chain.format), gl_type(chain.type), zeros);
}

void texture_chain_clear_set_u8(const Texture_Swap_Chain& chain, int64_t offset, uint8_t value) {
    // GL reads one texel of the chain's format and type starting at &value, which is a single
    // byte.
    glClearTexImage(GLuint(chain_handle(chain, offset)), 0, gl_format(chain.format), gl_type(chain.type), &value);
}

void texture_chain_copy3D(const Texture_Swap_Chain& source, int64_t source_offset,
                          const Texture_Swap_Chain& destination, int64_t destination_offset) {
    // Copies level 0 from origin to origin, using the source's size on all three axes.
    glCopyImageSubData(GLuint(chain_handle(source, source_offset)), gl_target(source.target), 0, 0, 0, 0,
                       GLuint(chain_handle(destination, destination_offset)), gl_target(destination.target), 0, 0,
                       0, 0, source.size[0], source.size[1], source.size[2]);
}

Size_Change texture_chain_change_size(Texture_Swap_Chain& chain, uint32_t w, uint32_t h, uint32_t d,
                                      const std::source_location& caller) {
    std::array<uint32_t, 3> wanted = {w, h, d};
    // An equal size returns Unchanged with no GL work and no clear.
    if (chain.size == wanted) return Size_Change::Unchanged;
    std::array<uint32_t, 3> old = chain.size;
    runtime::log_debug("Changing {} from {} {} {} to {} {} {} from {} line {}{}", binser::enum_name(chain.name),
                       old[0], old[1], old[2], w, h, d, caller.function_name(), caller.line(),
                       handles_text(storage(chain)));
    chain.size = wanted;
    // If GL reports failure, the old size is restored and the textures are re-specified at it.
    bool ok = respecify(chain);
    if (!ok) {
        chain.size = old;
        respecify(chain);
    }
    // Re-specified textures have undefined contents, so every texture is cleared whether or not
    // the resize succeeded, and the old data is lost either way.
    clear_after_resize(chain);
    return ok ? Size_Change::Changed : Size_Change::Failed;
}

bool texture_chain_update_data(const Texture_Swap_Chain& chain, uint32_t row, uint32_t w, uint32_t h, uint32_t d,
                               std::span<const std::byte> pixels) {
    // Counts the bytes of a full w x h x d box, with zero axes as one. For example, 8 x 4 x 1
    // texels of 4 one-byte components needs 128 bytes.
    uint64_t needed = uint64_t(std::max(w, 1u)) * std::max(h, 1u) * std::max(d, 1u) *
                      format_to_components(chain.format) * type_to_size(chain.type);
    if (pixels.size() < needed) {
        runtime::log_error("Upload into {} needs {} bytes, got {}", binser::enum_name(chain.name), needed,
                           pixels.size());
        return false;
    }
    // Uploads go to the current texture, bound on unit 0. Unbinding the pixel unpack buffer makes
    // pixels a client memory pointer.
    texture_chain_bind_texture(chain, 0, 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    GLenum target = gl_target(chain.target);
    GLenum format = gl_format(chain.format);
    GLenum type = gl_type(chain.type);
    switch (chain.target) {
        case Texture_Target::Texture_1D: glTexSubImage1D(target, 0, 0, w, format, type, pixels.data()); break;
        case Texture_Target::Texture_1D_Array:
        // row is the y offset; for a 1D array it is the first layer written.
        case Texture_Target::Texture_2D: glTexSubImage2D(target, 0, 0, row, w, h, format, type, pixels.data()); break;
        case Texture_Target::Texture_2D_Array:
        case Texture_Target::Texture_3D:
            glTexSubImage3D(target, 0, 0, row, 0, w, h, d, format, type, pixels.data());
            break;
    }
    return true;
}

}  // namespace fumorant_simulator
