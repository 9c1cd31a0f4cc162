#pragma once
// Fonts over FreeType, their glyphs in shared atlas pages, and text measuring.
//
//   Font_Library  one per renderer: the FreeType library, faces shared by source, atlas
//                 pages shared by all fonts, and every font ever loaded
//   Font          one per name and pixel size; glyphs by code point and by glyph index
//   Glyph_Data    one rasterised glyph: metrics and its place in an atlas page
//   Font_Atlas    a 4096 x 4096 RGBA page packed with shelves (Font_Line)
//
// Fonts live until the renderer's fini. Single-threaded: the UI thread only.
//
//   auto [font, ok] = internal_load_font(renderer, "fonts", "Roboto-Medium.ttf", 14,
//                                        find_builtin_font("Roboto-Medium.ttf"));
//   float width = measure_text(font, "Hello");

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tessel/renderer/gsub.h"
#include "tessel/renderer/image.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace tessel_renderer {

struct Renderer;
struct Texture;
struct Font;
struct Font_Library;
struct Font_Atlas;

struct Glyph_Data {
    char32_t char_ = 0;     // the code point it was made for; 0 when none is known
    uint16_t glyph_id = 0;  // index in the face; 0 is the missing-glyph box
    float x0 = 0, y0 = 0;   // top-left texel in the atlas page
    float width = 0, height = 0;
    float uv0[2] = {}, uv1[2] = {};
    float horizontal_bearing = 0;
    float horizontal_advance = 0;
    float horizontal_ascent = 0;  // baseline up to the box top
    Font_Atlas* atlas = nullptr;  // nullptr: measured normally but never drawn
};

// A shelf: glyphs of similar height side by side, one empty texel apart.
struct Font_Line {
    Font_Atlas* atlas = nullptr;
    int16_t x = 0;  // first free column
    int16_t y = 0;  // top row
    int32_t height = 0;
};

struct Font_Atlas {
    Font_Library* library = nullptr;
    Texture* texture = nullptr;  // nullptr when the back end made none: its glyphs are not drawn
    Image bitmap;                // RGBA, white with coverage in alpha
    int16_t line_cursor_y = 0;   // where the next shelf starts
    std::vector<std::unique_ptr<Font_Line>> lines;
    bool dirty = false;  // bitmap changed since the last upload
};

struct Font_Fallback_Ranges {
    std::vector<std::pair<char32_t, char32_t>> ranges;  // inclusive
    Font* font = nullptr;
};

struct Font {
    Font_Library* library = nullptr;
    std::span<const uint8_t> file_memory;  // borrowed; kept to load other sizes
    std::string path;
    std::string name;
    Font* latin_font = nullptr;  // companion for Latin runs; none for the fonts we load
    std::unordered_map<char32_t, Glyph_Data*> glyph_lookup_by_rune;
    std::unordered_map<uint16_t, Glyph_Data*> glyph_lookup_by_id;
    std::vector<std::unique_ptr<Glyph_Data>> glyphs;
    FT_Face ft_face = nullptr;  // shared with every font of the same source
    float character_height = 0;
    float default_line_spacing = 0;
    float y_offset_for_latin_characters = 0;
    bool is_big_endian = false;  // of the GSUB table
    bool use_other_font_for_latin_always = false;
    bool glyph_conversion_failed = false;
    std::vector<Font_Fallback_Ranges> fallback_ranges;
    std::vector<uint8_t> gsub_table;  // what the features' tables_data view
    std::vector<Font_Feature> features;
    Font_Feature* feature_small_caps = nullptr;
    Font_Feature* feature_ligatures = nullptr;
    Font_Feature* feature_discretionary_ligatures = nullptr;
    Font_Feature* feature_swashes = nullptr;
    Font_Feature* feature_lining_numbers = nullptr;
    Font_Feature* feature_case_sensitive_forms = nullptr;
    Font_Feature* feature_small_caps_from_caps = nullptr;
    Font_Feature* feature_superscript = nullptr;
    Font_Feature* feature_subscript = nullptr;
    std::vector<Glyph_Data*> temp_glyphs;  // the last conversion's run
    float temp_glyphs_width_in_pixels = 0;
};

struct Font_Library {
    Renderer* renderer = nullptr;  // its back end makes the atlas textures
    FT_Library ft_library = nullptr;
    bool initialized = false;
    std::unordered_map<std::string, FT_Face> loaded_font_faces;  // by "path/name"
    int64_t atlas_width = 0, atlas_height = 0;
    std::vector<std::unique_ptr<Font_Atlas>> atlases;
    std::vector<std::unique_ptr<Font>> fonts;
};

// ---- Library and loading ----------------------------------------------------------------

// Sets FreeType up once; false (logged) when FreeType cannot start.
bool init_font_library(Renderer* renderer);

struct Font_Load_Result {
    Font* font = nullptr;
    bool ok = false;
};
// The font of that name and size, loaded when needed: from file_memory when it is not
// empty, else from the file path + "/" + name. A font that fails after its record was
// made (no face, no GSUB table) comes back with ok = false; it stays in the library's
// fonts and must not be used.
Font_Load_Result internal_load_font(Renderer* renderer, std::string_view path, std::string_view name, int size,
                                    std::span<const uint8_t> file_memory);

// Releases fonts, faces, atlas pages and FreeType; the library is all zero afterwards.
void fini_font_library(Font_Library* library);

// Sets the face's pixel size to the font's, since faces are shared between sizes.
void set_face_size(Font* font);

// ---- Glyphs and atlas -------------------------------------------------------------------

// The glyph that draws a code point: the font's own, a fallback font's, or glyph 0.
Glyph_Data* find_or_create_glyph(Font* font, char32_t rune);
// The record of a glyph index, rasterised on first use. A rune of 0 is looked up in the
// charmap.
Glyph_Data* find_or_create_glyph_from_index(Font* font, uint16_t glyph_index, char32_t rune);
Font_Line* find_line_in_atlas(Font_Atlas* atlas, int32_t width, int32_t height);
// A shelf with room on any page, opening a page when none has; nullptr when the bitmap
// is larger than a page.
Font_Line* get_font_line(Font_Library* library, int32_t width, int32_t height);

// ---- Text ---------------------------------------------------------------------------------

// Decodes one code point at the start of the text; an invalid byte gives U+FFFD and
// length 1.
struct Decoded_Rune {
    char32_t rune = 0;
    int length = 0;
};
Decoded_Rune decode_utf8(std::string_view text);

// Fills the font's temp_glyphs with the text's glyphs (valid until the next conversion).
void convert_to_temp_glyphs(Font* font, std::string_view text);
// Advance width in pixels with kerning: the one width every layout decision uses.
float measure_text(Font* font, std::string_view text);
// Caret x positions: 0, then after each glyph. On the temporary allocator.
std::span<float> string_positions_at_codepoints(Font* font, std::string_view text);
// Byte offset of the caret position nearest to x (ties go left).
int64_t byte_index_at_x(Font* font, std::string_view text, float x);
// Kerning of a glyph pair in pixels (x, y); 0 when the face has none.
struct Kerning {
    float x = 0, y = 0;
};
Kerning glyph_kerning(Font* font, const Glyph_Data* left, const Glyph_Data* right);

}  // namespace tessel_renderer
