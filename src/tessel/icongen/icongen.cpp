// Build-time tool: draws the built-in icon set from the icon font and the icon table, writes
// the PNG files with "aliases.txt" and the toolkit's other images, and checks the set the
// way start-up does, so that a faulty table fails the build instead of the program.
//
//   icongen <icon table> <aliases.txt> <font> <scss variables> <output folder>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fmt/format.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tessel/icons.h"

namespace {

// One table line: icon name, colour alias, and a glyph name or "shape:" entry.
struct Row {
    std::string name, alias, glyph;
};

// Pixels of one channel count, rows from the top.
struct Picture {
    int width = 0, height = 0, channels = 4;
    std::vector<uint8_t> pixels;
    // Pixels are zero-filled, so each drawing routine must write every channel it needs.
    Picture(int w, int h, int c) : width(w), height(h), channels(c), pixels(size_t(w) * size_t(h) * size_t(c)) {}
    uint8_t* at(int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels)]; }
};

std::optional<std::string> read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Blank lines and '#' lines are skipped. A line with fewer than three fields is dropped, and
// fields past the third are ignored.
std::vector<Row> parse_table(const std::string& text) {
    std::vector<Row> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream items(line);
        Row row;
        if (items >> row.name >> row.alias >> row.glyph) rows.push_back(row);
    }
    return rows;
}

// "name": codepoint lines of the font's scss map.
std::map<std::string, uint32_t> parse_codepoints(const std::string& text) {
    std::map<std::string, uint32_t> codepoints;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Example: a line `"name": 1f,` maps "name" to 31. from_chars reads hexadecimal and stops
        // at the comma. Lines without a quoted key and colon, or without a hex value, are skipped.
        size_t open = line.find('"'), close = line.find("\":");
        if (open == std::string::npos || close == std::string::npos || close <= open) continue;
        const size_t value = line.find_first_not_of(" \t", close + 2);
        if (value == std::string::npos) continue;
        uint32_t codepoint = 0;
        if (std::from_chars(line.data() + value, line.data() + line.size(), codepoint, 16).ec != std::errc()) continue;
        codepoints[line.substr(open + 1, close - open - 1)] = codepoint;
    }
    return codepoints;
}

// Maps a signed distance inside the edge to alpha: 0 gives 127, half a pixel or more inside gives
// 255, and half a pixel or more outside gives 0.
uint8_t coverage(double distance_inside) { return uint8_t(std::clamp(distance_inside + 0.5, 0.0, 1.0) * 255); }

// White with the shape's coverage as alpha; the toolkit tints it.
Picture draw_shape(std::string_view shape, int size) {
    Picture picture(size, size, 4);
    const double centre = size / 2.0, outer = size * 0.38, inner = size * 0.22;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            uint8_t a = 0;
            // A shape name other than circle or ring leaves every pixel transparent.
            if (shape == "shape:circle") a = coverage(outer - d);
            else if (shape == "shape:ring") a = std::min(coverage(outer - d), coverage(d - inner));
            uint8_t* p = picture.at(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = a;
        }
    return picture;
}

std::optional<Picture> draw_glyph(FT_Face face, uint32_t codepoint, int size) {
    Picture picture(size, size, 4);
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0) return std::nullopt;
    if (FT_Load_Char(face, codepoint, FT_LOAD_RENDER) != 0) return std::nullopt;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // The bitmap is centred. A bitmap larger than `size` gets a negative offset and is cropped by
    // the bounds test below.
    const int left = (size - int(bitmap.width)) / 2, top = (size - int(bitmap.rows)) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int bx = x - left, by = y - top;
            uint8_t* p = picture.at(x, y);
            p[0] = p[1] = p[2] = 255;
            bool inside = bx >= 0 && by >= 0 && bx < int(bitmap.width) && by < int(bitmap.rows);
            p[3] = inside ? bitmap.buffer[by * bitmap.pitch + bx] : 0;
        }
    return picture;
}

// 12 x 12 grey-alpha: a grey frame around a lighter checker, plainly a stand-in.
Picture placeholder() {
    Picture picture(12, 12, 2);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            bool frame = x == 0 || y == 0 || x == 11 || y == 11;
            uint8_t* p = picture.at(x, y);
            // The edge pixels are grey 128, and the inside is a checker of 2x2 cells in 230 and
            // 180. Alpha is fully opaque throughout.
            p[0] = frame ? 128 : (((x / 2 + y / 2) % 2) ? 230 : 180);
            p[1] = 255;
        }
    return picture;
}

// 65 x 62 grey-alpha: black whose alpha falls off from the top-left corner, the corner piece
// that windows stretch their shadow from.
Picture shadow() {
    Picture picture(65, 62, 2);
    for (int y = 0; y < 62; ++y)
        for (int x = 0; x < 65; ++x) {
            // The distance is measured from the bottom-right pixel (64,61), normalised per axis.
            // Alpha falls from 96 there to 0 at a normalised distance of 1, squared for a softer
            // edge.
            double d = std::hypot(std::max(64.0 - x, 0.0) / 64.0, std::max(61.0 - y, 0.0) / 61.0);
            double fall = 1.0 - std::clamp(d, 0.0, 1.0);
            uint8_t* p = picture.at(x, y);
            p[0] = 0;
            p[1] = uint8_t(std::lround(fall * fall * 96));
        }
    return picture;
}

// 256 x 256 RGBA: the flame glyph in the accent orange on a dark rounded square.
std::optional<Picture> app_icon(FT_Face face, uint32_t flame) {
    std::optional<Picture> glyph = draw_glyph(face, flame, 200);
    if (!glyph) return std::nullopt;
    Picture picture(256, 256, 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Distances past 88 from the centre, rounded with a radius of 40, give a square that
            // fills the 256 image with round corners.
            double dx = std::max(std::abs(x + 0.5 - 128) - 88, 0.0), dy = std::max(std::abs(y + 0.5 - 128) - 88, 0.0);
            uint8_t* p = picture.at(x, y);
            const uint8_t background[4] = {32, 32, 36, coverage(40 - std::hypot(dx, dy))};
            std::copy_n(background, 4, p);
            // The 200-pixel glyph sits at offset 28, centred. Its alpha blends the flame colour
            // over the background colour, and the background's alpha is kept.
            if (x >= 28 && y >= 28 && x < 228 && y < 228) {
                double a = glyph->at(x - 28, y - 28)[3] / 255.0;
                const double flame_colour[3] = {255, 120, 30};
                for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::lround(p[c] * (1 - a) + flame_colour[c] * a));
            }
        }
    return picture;
}

std::vector<uint8_t> encode_png(const Picture& picture) {
    std::vector<uint8_t> file;
    // The stb writer passes the PNG in chunks; each is appended to `file`. The row stride is width
    // times channels, because rows are packed.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<uint8_t>*>(context);
            out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &file, picture.width, picture.height, picture.channels, picture.pixels.data(), picture.width * picture.channels);
    return file;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// Base size at 100 %: node-type "large" icons are the bigger ones, logos bigger still.
int base_size(std::string_view name) {
    if (name.starts_with("logo")) return 32;
    if (name.find("_large") != std::string_view::npos) return 24;
    return 16;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "icongen: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) return fail("usage: icongen <icon table> <aliases.txt> <font> <scss variables> <output folder>");
    const std::string out_dir = argv[5];
    // The font path is opened later through FreeType, so only the three text inputs are read here.
    std::optional<std::string> table_text = read_text(argv[1]), aliases = read_text(argv[2]), scss = read_text(argv[4]);
    if (!table_text || !aliases || !scss) return fail("cannot read the icon table, aliases.txt or the scss variables");
    const std::vector<Row> rows = parse_table(*table_text);
    const std::map<std::string, uint32_t> codepoints = parse_codepoints(*scss);

    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[3], 0, &face) != 0)
        return fail(fmt::format("cannot open the icon font {}", argv[3]));

    // Every file is kept in memory as well, for the same checks start-up makes.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    // aliases.txt is written out unchanged, and also joins the in-memory table that
    // register_icon_table requires.
    files.emplace_back("aliases.txt", std::vector<uint8_t>(aliases->begin(), aliases->end()));
    for (const Row& row : rows) {
        // Each row yields two files, named name.alias.100.png and name.alias.250.png: the
        // four-part form that the check expects.
        for (auto [scale, factor] : {std::pair{"100", 1.0}, std::pair{"250", 2.5}}) {
            const int size = int(std::lround(base_size(row.name) * factor));
            std::optional<Picture> picture;
            if (row.glyph.starts_with("shape:")) {
                picture = draw_shape(row.glyph, size);
            } else {
                auto codepoint = codepoints.find(row.glyph);
                // A glyph name missing from the scss map stops the build with the row's name.
                if (codepoint == codepoints.end()) return fail(fmt::format("{}: no glyph {}", row.name, row.glyph));
                picture = draw_glyph(face, codepoint->second, size);
            }
            if (!picture) return fail(fmt::format("{}: glyph {} does not render", row.name, row.glyph));
            files.emplace_back(fmt::format("{}.{}.{}.png", row.name, row.alias, scale), encode_png(*picture));
        }
    }

    std::vector<tessel::Icon_File> table;
    // Table entries view the names and bytes held in `files`.
    for (const auto& [name, bytes] : files) table.push_back({name, bytes});
    tessel::Icons icons;
    // Runs the same checks that start-up makes, so duplicates, unknown aliases or bad scales fail
    // here with the same message.
    if (std::optional<std::string> error = tessel::register_icon_table(&icons, table)) return fail(*error);

    // The app icon needs the "local_fire_department" codepoint. Without it the tool fails.
    auto flame = codepoints.find("local_fire_department");
    std::optional<Picture> icon = flame == codepoints.end() ? std::nullopt : app_icon(face, flame->second);
    if (!icon) return fail("the app icon does not render");
    files.emplace_back("tessel_placeholder.png", encode_png(placeholder()));
    files.emplace_back("tessel_shadow.png", encode_png(shadow()));
    files.emplace_back("app_icon.png", encode_png(*icon));
    // The first file that cannot be written stops the run. The files after it are not written.
    for (const auto& [name, bytes] : files)
        if (!write_file(out_dir + "/" + name, bytes)) return fail(fmt::format("cannot write {}/{}", out_dir, name));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
