/*
 * Loads a backplate image (one file or a numbered sequence) asynchronously through assetry,
 * uploads it to the Backplate_Texture chain and composites it into a target with the
 * Render_Backplate compute program. backplate_render is called per frame. It resolves the frame's
 * path and, when that differs from last_filepath, advances the load, drawing nothing until the
 * load succeeds. ctx.backplate_load carries the pending request and the last failure across calls.
 * backplate_release disposes any pending request.
 */
#include "fumorant2/simulator/render_backplate.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include <fmt/format.h>

#include "assetry/assetry.h"
#include "assetry/image.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/profile_block.h"
#include "runtime/log.h"
#include "vfsys/vfsys.h"

namespace fumorant_simulator {

namespace {

using assetry::Image_Format;

// The file's modification time as its directory lists it; nothing when it is not there.
std::optional<int64_t> file_stamp(vfsys::Context* fs, std::string_view path) {
    if (fs == nullptr) return std::nullopt;
    // Splits at the last slash: "plates/a.png" lists "plates/" for "a.png", and a bare name lists
    // ".".
    size_t slash = path.rfind('/');
    std::string_view folder = slash == std::string_view::npos ? std::string_view(".") : path.substr(0, slash + 1);
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::optional<std::vector<vfsys::Ent>> entries = vfsys::list(fs, folder);
    if (!entries) return std::nullopt;
    for (const vfsys::Ent& e : *entries)
        if (e.name == name) return e.mtime;
    return std::nullopt;
}

void release_request(Backplate_Load& load) {
    if (load.request != nullptr) assetry::dispose(load.request);
    load.request = nullptr;
    load.request_path.clear();
}

void remember_failure(Context& ctx, const std::string& path, std::string_view why) {
    Backplate_Load& load = ctx.backplate_load;
    load.has_failed = true;
    load.failed_path = path;
    // The stamp taken now lets load retry once the file changes. A missing file gives nullopt, so
    // a file that appears later no longer matches.
    load.failed_stamp = file_stamp(ctx.vfsys_ctx, path);
    runtime::log_warn("Backplate {}: {}", path, why);
}

// Uploads the first layer of a completed read; false (logged) when it cannot be shown.
bool take_image(Context& ctx, const std::string& path, const assetry::Image* image) {
    // A read with no layer or no pixels counts as shown, without touching the texture.
    if (image == nullptr || image->layers.empty()) return true;
    const assetry::Image_Layer& layer = *image->layers.front();
    if (layer.pixels.empty()) return true;
    std::optional<Internal_Texture_Format> internal = backplate_internal_format(uint16_t(layer.format));
    if (!internal) {
        remember_failure(ctx, path, fmt::format("pixel format {} is not supported",
                                                assetry::format_info(layer.format).name));
        return false;
    }
    Texture_Swap_Chain& chain = ctx.textures[size_t(Texture_Name::Backplate_Texture)];
    // The chain is recreated only when size or format differ or no texture exists yet. Otherwise,
    // the pixels are uploaded into the existing one.
    if (chain.size[0] != layer.width || chain.size[1] != layer.height || chain.internal != *internal ||
        chain.current_handle == 0) {
        delete_texture_chain(chain);
        std::optional<Texture_Swap_Chain> made = make_texture_chain({Texture_Name::Backplate_Texture, 1, *internal, true,
                                                                     Texture_Addressing_Mode::Border,
                                                                     {layer.width, layer.height, 0}, false});
        if (!made) {
            remember_failure(ctx, path, "no texture could be made");
            return false;
        }
        chain = *made;
    }
    texture_chain_update_data(chain, 0, layer.width, layer.height, 0, std::as_bytes(layer.pixels));
    return true;
}

// Advances the load of `path`. True when the backplate texture holds it now.
bool load(Context& ctx, const std::string& path) {
    Backplate_Load& state = ctx.backplate_load;
    Backplate& backplate = ctx.sim_ctx.backplate;
    // Only the last failure is remembered: another path, or a change of the file, reads again.
    if (state.has_failed) {
        // The same path with an unchanged stamp stays failed. A file still missing compares
        // nullopt with nullopt and also stays failed.
        if (state.failed_path == path && file_stamp(ctx.vfsys_ctx, path) == state.failed_stamp) return false;
        state.has_failed = false;
    }
    // A request for another path is disposed of before a new one starts.
    if (state.request != nullptr && state.request_path != path) release_request(state);
    if (state.request == nullptr) {
        // Without an assetry context, nothing is ever loaded.
        if (ctx.assetry_ctx == nullptr) return false;
        state.request = assetry::read_request(ctx.assetry_ctx, assetry::Read{path}, assetry::IMAGE_READ_GPU, "",
                                              vfsys::Cache_Policy{});
        state.request_path = path;
    }
    assetry::Status status = assetry::poll(state.request);
    // While pending, nothing is drawn; the next call polls the same request.
    if (status == assetry::Status::PENDING) return false;
    bool shown = false;
    if (status != assetry::Status::COMPLETED) {
        remember_failure(ctx, path, "the file is missing, unsupported or malformed");
    } else if (take_image(ctx, path, static_cast<const assetry::Image*>(assetry::wait(state.request)))) {
        backplate.last_filepath = path;
        shown = true;
    }
    // The request is released after success or failure, so the next load starts afresh.
    release_request(state);
    return shown;
}

void draw(Context& ctx, Texture_Swap_Chain& target) {
    const Simulation_Context& sim = ctx.sim_ctx;
    const Texture_Swap_Chain& plate = ctx.textures[size_t(Texture_Name::Backplate_Texture)];
    Program_Type p = Program_Type::Render_Backplate;
    texture_chain_bind_texture(plate, 0, 0);
    texture_chain_bind_texture(target, 1, 0);
    texture_chain_bind_image(target, 0, 0);
    // The camera-to-viewport aspect ratio sets the scale. Camera 2.0 over viewport 1.5 gives {1,
    // 1.333}, and camera 1.5 over viewport 2.0 gives {1.333, 1}.
    std::array<float, 2> scale = sim.cam_aspect > sim.viewport_aspect
                                     ? std::array<float, 2>{1, sim.cam_aspect / sim.viewport_aspect}
                                     : std::array<float, 2>{sim.viewport_aspect / sim.cam_aspect, 1};
    set_uniform_f32(ctx, p, "cam_aspect_ratio", sim.cam_aspect);
    // A plate height of 0 is raised to 1 for the division.
    set_uniform_f32(ctx, p, "tex_aspect_ratio", float(plate.size[0]) / float(std::max(plate.size[1], 1u)));
    set_uniform_f32x2(ctx, p, "scale", scale);
    set_uniform_f32x2(ctx, p, "size", {float(target.size[0]), float(target.size[1])});
    set_uniform_bool(ctx, p, "straight_alpha", sim.backplate.blend_mode == Blend_Mode::Straight_Alpha);
    // One invocation per target pixel.
    execute_compute(ctx, p, {target.size[0], target.size[1], 1}, true);
}

}  // namespace

std::string sequence_frame_path(std::string_view path, int64_t k) {
    // A path without a dot gives an empty string.
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string_view stem = path.substr(0, dot);
    std::string_view extension = path.substr(dot + 1);
    size_t digits = 0;
    // Counts the digits that end the stem.
    while (digits < stem.size() && stem[stem.size() - 1 - digits] >= '0' && stem[stem.size() - 1 - digits] <= '9')
        ++digits;
    std::string_view number = stem.substr(stem.size() - digits);
    int64_t n = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
    // A number too long for 64 bits names no sequence we can count through.
    if (digits == 0 || error != std::errc() || end != number.data() + number.size())
        return fmt::format("{}.{}", stem, extension);
    // The zero padding keeps the digit count as a minimum: "shot_0009.png" with k = 3 gives
    // "shot_0012.png", and "9.png" with k = 1 gives "10.png".
    return fmt::format("{}{:0{}d}.{}", stem.substr(0, stem.size() - digits), n + k, digits, extension);
}

int64_t count_sequence_frames(vfsys::Context* fs, std::string_view path) {
    // A URL counts as a single frame.
    if (path.find("://") != std::string_view::npos) return 1;
    if (fs == nullptr) return 0;
    std::string previous;
    for (int64_t k = 0;; ++k) {
        std::string frame = sequence_frame_path(path, k);
        // A path without a frame number maps every k to the same name, so counting stops at 1 when
        // that file exists.
        if (k > 0 && frame == previous) return k;
        // Frames count from k = 0 up to the first missing one.
        if (!vfsys::query(fs, frame)) return k;
        previous = std::move(frame);
    }
}

std::optional<Internal_Texture_Format> backplate_internal_format(uint16_t image_format) {
    switch (Image_Format(image_format)) {
        case Image_Format::SRGBA:
        case Image_Format::RGBA_UNORM8: return Internal_Texture_Format::RGBA8;
        case Image_Format::R_UNORM8: return Internal_Texture_Format::R8;
        case Image_Format::RG_UNORM8: return Internal_Texture_Format::RG8;
        case Image_Format::R_F16: return Internal_Texture_Format::R16F;
        case Image_Format::RG_F16: return Internal_Texture_Format::RG16F;
        case Image_Format::RGBA_F16: return Internal_Texture_Format::RGBA16F;
        case Image_Format::R_F32: return Internal_Texture_Format::R32F;
        case Image_Format::RG_F32: return Internal_Texture_Format::RG32F;
        case Image_Format::RGBA_F32: return Internal_Texture_Format::RGBA32F;
        default: return std::nullopt;
    }
}

void backplate_render(Context& ctx, Texture_Swap_Chain& target) {
    Profile_Block block("Render: Backplates");
    Backplate& backplate = ctx.sim_ctx.backplate;
    std::string path = backplate.filename;
    if (backplate.animated) {
        int64_t count = count_sequence_frames(ctx.vfsys_ctx, backplate.filename);
        // The frame is clamped to the frames found: with 24 frames, frame 30 shows 23. With none,
        // it shows frame 0.
        path = sequence_frame_path(backplate.filename, std::clamp<int64_t>(backplate.current_frame, 0, std::max<int64_t>(count - 1, 0)));
    }
    // The path already shown is drawn again without reloading.
    if (path != backplate.last_filepath) {
        if (path.empty() || !load(ctx, path)) return;
    }
    draw(ctx, target);
}

// Only the pending request is dropped; the texture and the failure record stay.
void backplate_release(Context& ctx) { release_request(ctx.backplate_load); }

}  // namespace fumorant_simulator
