/*
 * Prepares what the first frame needs once, on a context whose renderer backend already exists:
 * registers the placeholder image at two icon scales, bakes the icon atlas, converts the shadow
 * image to RGBA, uploads both as linear-filtered clamped textures and loads a built-in font into
 * every Font_Id slot at the style's size. Icon and shadow failures end the program through
 * fatal_stop, while a font failure returns false.
 */
#include <string>

#include "runtime/log.h"
#include "tessel/builtin_icons.h"
#include "tessel/context.h"
#include "tessel/icon_atlas.h"
#include "tessel/renderer/backend.h"
#include "tessel/renderer/builtin_fonts.h"
#include "tessel/renderer/font.h"

namespace tessel {

namespace {

// The built-in font file of each Font_Id slot: the mono slots use DejaVu Sans Mono.
std::string_view font_file_of(Font_Id id) {
    switch (id) {
        case Font_Id::Font_Mono: return "DejaVuSansMono.ttf";
        case Font_Id::Font_Mono_Bold: return "DejaVuSansMono-Bold.ttf";
        // Chosen by the slot's enum name: a name ending in "_Bold" gets Roboto-Bold and every
        // other name, e.g. Font_Small, gets Roboto-Medium.
        default: return binser::enum_name(id).ends_with("_Bold") ? "Roboto-Bold.ttf" : "Roboto-Medium.ttf";
    }
}

tessel_renderer::Texture* create_texture(Context* ctx, const tessel_renderer::Image& image, std::string_view label) {
    tessel_renderer::Renderer& r = ctx->renderer;
    return r.backend->texture_create(r.ctx, image, tessel_renderer::Texture_Filter::LINEAR,
                                     tessel_renderer::Texture_Wrap::CLAMP, label, std::source_location::current())
        .texture;
}

}  // namespace

bool first_frame_setup(Context* ctx, First_Frame_Resources* resources) {
    std::span<const uint8_t> placeholder = find_builtin_image("tessel_placeholder.png");
    // The same PNG bytes are registered at both scales so the bake finds the placeholder at either
    // one.
    ctx->icons.png_data[size_t(Icon_Scale::x100)]["tessel_placeholder"] = placeholder;
    ctx->icons.png_data[size_t(Icon_Scale::x250)]["tessel_placeholder"] = placeholder;

    Icon_Bake_Result baked = bake_icons(ctx);
    if (!baked.error.empty()) runtime::fatal_stop(baked.error);

    tessel_renderer::Image decoded = tessel_renderer::decode_image_file(&ctx->renderer, find_builtin_image("tessel_shadow.png"));
    // The blank image takes the decoded size; pixels_to_rgba fills it using a row stride of width
    // times 4 bytes, whatever channel layout was decoded.
    tessel_renderer::Image shadow =
        tessel_renderer::create_image_blank(decoded.width, decoded.height, tessel_renderer::Channel_Kind::RGBA);
    // A NONE channel kind is how a failed decode shows here.
    if (decoded.channels == tessel_renderer::Channel_Kind::NONE ||
        !pixels_to_rgba(decoded, shadow.data.data(), size_t(decoded.width) * 4))
        runtime::fatal_stop("The shadow image tessel_shadow.png does not decode");

    resources->icons_texture = create_texture(ctx, baked.atlas, "TESSEL: Icons");
    resources->shadow_texture = create_texture(ctx, shadow, "TESSEL: Shadow");

    // Each slot from 0 to FONT_ID_COUNT - 1 gets the font file of its id at font_sizes of the same
    // slot.
    for (size_t slot = 0; slot < FONT_ID_COUNT; ++slot) {
        std::string_view file = font_file_of(Font_Id(slot));
        tessel_renderer::Font_Load_Result font =
            tessel_renderer::internal_load_font(&ctx->renderer, "fonts", file, int(ctx->style.font_sizes[slot]),
                                                tessel_renderer::find_builtin_font(file));
        // Stops at the first font that fails to load: slots loaded earlier keep their fonts, later
        // ones stay unset.
        if (!font.ok) return false;
        ctx->style.fonts[slot] = font.font;
    }
    return true;
}

}  // namespace tessel
