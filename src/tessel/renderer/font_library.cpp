// The font library: FreeType set-up, font loading with faces shared by source, and
// shutdown.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <fmt/format.h>

#include "runtime/log.h"
#include "tessel/renderer/font.h"
#include "tessel/renderer/renderer.h"

namespace tessel_renderer {

namespace {

constexpr int64_t ATLAS_SIZE = 4096;
constexpr FT_ULong GSUB_TAG = FT_MAKE_TAG('G', 'S', 'U', 'B');

const char* freetype_error_text(FT_Error error) {
    const char* text = FT_Error_String(error);  // null unless FreeType keeps its strings
    return text != nullptr ? text : "";
}

// The face of a source, opened once and shared by every size.
FT_Face find_or_open_face(Font_Library* library, const Font& font) {
    std::string key = fmt::format("{}/{}", font.path, font.name);
    auto it = library->loaded_font_faces.find(key);
    if (it != library->loaded_font_faces.end()) return it->second;
    FT_Face face = nullptr;
    FT_Error error = font.file_memory.empty()
                         ? FT_New_Face(library->ft_library, key.c_str(), 0, &face)
                         : FT_New_Memory_Face(library->ft_library, font.file_memory.data(),
                                              FT_Long(font.file_memory.size()), 0, &face);
    if (error != 0) {
        runtime::log_error("Could not load font face: {}", key);
        return nullptr;
    }
    library->loaded_font_faces.emplace(std::move(key), face);
    return face;
}

// The raw GSUB table; empty when the font has none or it cannot be read.
std::vector<uint8_t> load_gsub_table(FT_Face face) {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, GSUB_TAG, 0, nullptr, &length) != 0) return {};
    std::vector<uint8_t> table(length);
    if (FT_Load_Sfnt_Table(face, GSUB_TAG, 0, table.data(), &length) != 0) return {};
    return table;
}

}  // namespace

bool init_font_library(Renderer* renderer) {
    Font_Library* library = &renderer->font_library;
    if (library->initialized) return true;
    library->renderer = renderer;
    library->atlas_width = ATLAS_SIZE;
    library->atlas_height = ATLAS_SIZE;
    FT_Error error = FT_Init_FreeType(&library->ft_library);
    if (error != 0) {
        runtime::log_error("Could not initialize FreeType: {}", freetype_error_text(error));
        library->ft_library = nullptr;
        return false;
    }
    library->loaded_font_faces.reserve(32);
    library->initialized = true;
    library->atlases.reserve(16);
    library->fonts.reserve(4);
    return true;
}

void set_face_size(Font* font) {
    // Fonts of one face at other sizes share it, so the size is set whenever it differs; text
    // is measured far more often than the size changes, and setting it costs a scaler setup.
    const FT_UInt pixels = FT_UInt(font->character_height);
    const FT_Size size = font->ft_face->size;
    if (size != nullptr && size->metrics.x_ppem == pixels && size->metrics.y_ppem == pixels) return;
    FT_Set_Pixel_Sizes(font->ft_face, 0, pixels);
}

Font_Load_Result internal_load_font(Renderer* renderer, std::string_view path, std::string_view name, int size,
                                    std::span<const uint8_t> file_memory) {
    Font_Library* library = &renderer->font_library;
    // The path is not part of a font's identity: a name and size are found wherever
    // they were loaded from.
    // A font whose load failed is found again, and fails again.
    for (const std::unique_ptr<Font>& font : library->fonts)
        if (font->name == name && int(font->character_height) == size)
            return {font.get(), font->ft_face != nullptr && !font->gsub_table.empty()};

    auto owned = std::make_unique<Font>();
    Font* font = owned.get();
    font->library = library;
    font->path = path;
    font->name = name;
    font->file_memory = file_memory;
    font->glyph_lookup_by_rune.reserve(256);
    font->glyph_lookup_by_id.reserve(256);
    font->fallback_ranges.reserve(8);

    FT_Face face = find_or_open_face(library, *font);
    if (face == nullptr) {
        library->fonts.push_back(std::move(owned));
        return {font, false};
    }
    font->ft_face = face;
    font->character_height = float(size);
    font->default_line_spacing = float(face->height >> 6);
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);  // fonts without one keep their default

    std::vector<uint8_t> gsub = load_gsub_table(face);
    if (gsub.empty()) {
        library->fonts.push_back(std::move(owned));
        return {font, false};
    }
    // Not a GSUB table we know: the record is dropped at once, nothing refers to it.
    if (!read_gsub(font, gsub)) return {nullptr, false};

    library->fonts.push_back(std::move(owned));
    // The ASCII range first, so that it sits together in the atlas.
    for (char32_t c = 32; c <= 126; ++c) find_or_create_glyph(font, c);
    return {font, true};
}

void fini_font_library(Font_Library* library) {
    for (auto& [key, face] : library->loaded_font_faces) FT_Done_Face(face);
    library->loaded_font_faces.clear();
    library->fonts.clear();
    const Renderer* renderer = library->renderer;
    for (const std::unique_ptr<Font_Atlas>& atlas : library->atlases)
        if (atlas->texture != nullptr && renderer != nullptr && renderer->backend != nullptr)
            renderer->backend->texture_destroy(renderer->ctx, atlas->texture);
    library->atlases.clear();
    if (library->ft_library != nullptr) FT_Done_FreeType(library->ft_library);
    *library = Font_Library{};
}

}  // namespace tessel_renderer
