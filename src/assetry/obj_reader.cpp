/*
 * Parses Wavefront OBJ text into an FBX_Scene that holds one model with one mesh per group.
 * obj_parse splits the text into lines. It sends v, vt and vn to Parser::read_attribute, which
 * appends to three lists shared by the whole file, and f to read_face. read_face resolves each
 * corner's indices against those lists, turns each distinct corner into a vertex of the working
 * mesh and fans the polygon into triangles. A g or o statement, and the end of input, convert the
 * working mesh into an FBX_Mesh with heap-allocated slices, and obj_free releases the whole scene.
 */
#include "assetry/obj_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <unordered_map>
#include <vector>

#include "runtime/log.h"

namespace assetry {

namespace {

// Marks a corner attribute that is absent or whose index named no element.
constexpr uint32_t MISSING = 0xFFFFFFFFu;

// Indices are u32 with MISSING reserved, so no list or mesh may reach that many entries.
constexpr size_t MAX_ELEMENTS = MISSING - 1;

constexpr std::string_view ATTRIBUTE_NAMES[3] = {"positions", "texture coordinates",
                                                  "normals"};

// One "v", "vt" or "vn" statement: up to six numbers, the rest zero.
using Attribute = std::array<float, 6>;

// Identifies a corner by its three resolved indices, so two corners with the same triple share one
// vertex.
struct Corner_Key {
    uint32_t position, coordinate, normal;
    bool operator==(const Corner_Key&) const = default;
};

struct Corner_Key_Hash {
    size_t operator()(const Corner_Key& k) const {
        uint64_t h = k.position * 0x9E3779B97F4A7C15ull;
        h ^= (h >> 29) + k.coordinate * 0xBF58476D1CE4E5B9ull;
        h ^= (h >> 31) + k.normal * 0x94D049BB133111EBull;
        return size_t(h ^ (h >> 32));
    }
};

// The mesh being built. positions, colors, uvs and normals grow together, one entry per vertex,
// and vertex_of maps each distinct corner to its vertex index.
struct Working_Mesh {
    std::string name = "Unnamed";
    std::string node_name = "Unnamed";
    std::unordered_map<Corner_Key, uint32_t, Corner_Key_Hash> vertex_of;
    std::vector<FBX_Vector> positions;
    std::vector<FBX_Vector> colors;
    std::vector<FBX_Float2> uvs;
    std::vector<FBX_Vector> normals;
    std::vector<uint32_t> indices;
    // Cleared by any vertex without a normal, which then makes vertices_convert generate normals
    // for the whole mesh.
    bool every_corner_had_normal = true;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

size_t skip_blanks(std::string_view line, size_t pos) {
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    return pos;
}

// ---------------------------------------------------------------------------------------
// Numbers

// Decimal or hexadecimal ("0x1.8p3") float, or inf, infinity, nan in any case, with an
// optional sign. Values too small for a float become denormals or zero; values too large
// for one are an error, as is text that does not end at a blank or the end of the line.
std::optional<float> parse_float(std::string_view line, size_t& pos) {
    // Signs are taken here because from_chars accepts no '+', and the hex check below must see the
    // digits that follow any sign; a second sign, as in "+-1", is refused.
    size_t p = pos;
    bool negative = false;
    if (p < line.size() && (line[p] == '+' || line[p] == '-')) negative = line[p++] == '-';
    if (p < line.size() && (line[p] == '+' || line[p] == '-')) return std::nullopt;
    auto format = std::chars_format::general;
    // from_chars in hex mode accepts no "0x" prefix, so it is skipped: "0x1.8p3" parses "1.8p3" as
    // 1.5 * 2^3 = 12.
    if (p + 1 < line.size() && line[p] == '0' && (line[p + 1] == 'x' || line[p + 1] == 'X')) {
        format = std::chars_format::hex;
        p += 2;
    }
    const char* first = line.data() + p;
    const char* last = line.data() + line.size();
    float value = 0;
    auto [end, ec] = std::from_chars(first, last, value, format);
    // Float underflow and overflow both report out of range. Rereading as double tells them apart,
    // so 1e-50 becomes a denormal or zero while 1e50 is refused.
    if (ec == std::errc::result_out_of_range) {
        double wide = 0;
        auto r = std::from_chars(first, last, wide, format);
        if (r.ec != std::errc() || std::fabs(wide) > std::numeric_limits<float>::max())
            return std::nullopt;
        value = float(wide);
        end = r.ptr;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    // Text such as "1.5x" is refused rather than read as 1.5.
    if (end != last && !is_blank(*end)) return std::nullopt;
    pos = size_t(end - line.data());
    return negative ? -value : value;
}

// Base-10 integer with optional sign and "_" separators; nullopt when there are no
// digits. Values far beyond any list an index could address stop growing there.
std::optional<int64_t> parse_index(std::string_view line, size_t& pos) {
    // The clamp keeps value * 10 far inside int64_t, and any clamped index is then out of range in
    // resolve.
    constexpr int64_t beyond_any_list = int64_t(1) << 40;
    size_t p = pos;
    bool negative = false;
    if (p < line.size() && (line[p] == '+' || line[p] == '-')) negative = line[p++] == '-';
    int64_t value = 0;
    bool any_digit = false;
    for (; p < line.size() && (is_digit(line[p]) || line[p] == '_'); ++p) {
        // Separators may appear anywhere, so "1_000" is 1000, while a lone "_" still counts as
        // having no digit.
        if (line[p] == '_') continue;
        value = std::min(value * 10 + (line[p] - '0'), beyond_any_list);
        any_digit = true;
    }
    if (!any_digit) return std::nullopt;
    pos = p;
    return negative ? -value : value;
}

// ---------------------------------------------------------------------------------------
// The parser

struct Parser {
    std::string error;
    size_t line_number = 0;
    // Positions, texture coordinates and normals of the whole file, indexed by Attribute_Kind.
    // Every mesh indexes into them, so they are never cleared between groups.
    std::vector<Attribute> lists[3];
    Working_Mesh working;
    std::vector<FBX_Mesh> meshes;

    template <typename... Args>
    bool fail(fmt::format_string<Args...> format, Args&&... args) {
        error = fmt::format("line {}: ", line_number) +
                fmt::format(format, std::forward<Args>(args)...);
        return false;
    }

    bool read_attribute(std::string_view line, size_t letters, Attribute_Kind kind);
    bool read_face(std::string_view line);
    bool read_corner(std::string_view line, size_t& pos, Corner_Key& key);
    bool resolve(std::optional<int64_t> value, Attribute_Kind kind, uint32_t& index);
    bool add_corner(const Corner_Key& key, uint32_t& vertex);
    bool start_mesh(std::string_view line);
    bool finish_mesh();
};

bool Parser::read_attribute(std::string_view line, size_t letters, Attribute_Kind kind) {
    std::vector<Attribute>& list = lists[size_t(kind)];
    if (list.size() >= MAX_ELEMENTS) return fail("too many {}", ATTRIBUTE_NAMES[size_t(kind)]);
    // The element is appended before its values are read; any failure stops the whole parse, so a
    // half-filled entry is never used.
    Attribute& element = list.emplace_back();
    element.fill(0);
    size_t pos = skip_blanks(line, letters);
    if (pos == line.size()) return fail("\"{}\" statement without values", line.substr(0, letters));
    size_t slot = 0;
    while (pos < line.size()) {
        // Seven or more values, e.g. "v 1 2 3 4 5 6 7", are an error; fewer leave the remaining
        // slots at zero.
        if (slot == element.size())
            return fail("\"{}\" statement with more than {} values", line.substr(0, letters),
                        element.size());
        std::optional<float> value = parse_float(line, pos);
        if (!value) {
            size_t end = pos;
            while (end < line.size() && !is_blank(line[end])) ++end;
            return fail("malformed number \"{}\"", line.substr(pos, end - pos));
        }
        element[slot++] = *value;
        pos = skip_blanks(line, pos);
    }
    return true;
}

// An index that names no element leaves its attribute missing for that corner: one bad
// corner should not cost the rest of the file.
bool Parser::resolve(std::optional<int64_t> value, Attribute_Kind kind, uint32_t& index) {
    const std::string_view what = ATTRIBUTE_NAMES[size_t(kind)];
    const int64_t n = int64_t(lists[size_t(kind)].size());
    if (!value) return fail("malformed index of {}", what);
    // Indices count from 1 at the front, or negatively from the end of what has been read so far.
    // With n = 5, 3 resolves to 2 and -1 resolves to 4, while -6 resolves to -1 and is out of
    // range.
    const int64_t resolved = *value > 0 ? *value - 1 : n + *value;
    if (*value == 0) {
        runtime::log_warn("OBJ line {}: index 0 of {} (indices start at 1); the corner has none", line_number, what);
    } else if (resolved < 0 || resolved >= n) {
        runtime::log_warn("OBJ line {}: index {} is outside the {} {} read so far; the corner has none",
                          line_number, *value, n, what);
    } else {
        index = uint32_t(resolved);
    }
    return true;
}

// A corner: v, v/vt, v//vn or v/vt/vn.
bool Parser::read_corner(std::string_view line, size_t& pos, Corner_Key& key) {
    // at returns a zero char past the end, so the lookaheads below need no bounds checks.
    auto at = [&](size_t p) { return p < line.size() ? line[p] : '\0'; };
    auto starts_index = [&](size_t p) { return is_digit(at(p)) || at(p) == '+' || at(p) == '-'; };
    // Every component starts as MISSING, and resolve overwrites only one that names an element.
    key = {MISSING, MISSING, MISSING};

    if (!starts_index(pos)) {
        if (at(pos) == '/') return fail("face corner without a position index");
        return fail("unexpected '{}' in a face", at(pos));
    }
    if (!resolve(parse_index(line, pos), Attribute_Kind::POSITION, key.position)) return false;
    // After a '/', a missing number leaves that component MISSING: in "1//3" the coordinate is
    // skipped and the second '/' leads to the normal.
    if (at(pos) == '/') {
        ++pos;
        if (starts_index(pos) &&
            !resolve(parse_index(line, pos), Attribute_Kind::COORDINATE, key.coordinate))
            return false;
        if (at(pos) == '/') {
            ++pos;
            if (starts_index(pos) &&
                !resolve(parse_index(line, pos), Attribute_Kind::NORMAL, key.normal))
                return false;
        }
    }
    // A corner must end at a blank or at the line end, so "1/2/3/4" fails at the third '/'.
    if (pos < line.size() && !is_blank(line[pos]))
        return fail("unexpected '{}' in a face", line[pos]);
    return true;
}

// Reuses the vertex of an identical corner seen earlier in this mesh. Otherwise it appends one
// entry to each vertex vector, which keeps them the same length.
bool Parser::add_corner(const Corner_Key& key, uint32_t& vertex) {
    Working_Mesh& m = working;
    auto found = m.vertex_of.find(key);
    if (found != m.vertex_of.end()) {
        vertex = found->second;
        return true;
    }
    if (m.positions.size() >= MAX_ELEMENTS) return fail("too many vertices in one mesh");
    vertex = uint32_t(m.positions.size());
    m.vertex_of.emplace(key, vertex);

    if (key.position != MISSING) {
        const Attribute& p = lists[size_t(Attribute_Kind::POSITION)][key.position];
        // The w of the position and the alpha of the colour are 1. The fourth to sixth values of a
        // v statement become the colour, and are zero when absent.
        m.positions.push_back({{p[0], p[1], p[2], 1}});
        m.colors.push_back({{p[3], p[4], p[5], 1}});
    } else {
        // A corner without a position gets an all-zero position and colour.
        m.positions.push_back({});
        m.colors.push_back({});
    }
    if (key.coordinate != MISSING) {
        const Attribute& t = lists[size_t(Attribute_Kind::COORDINATE)][key.coordinate];
        m.uvs.push_back({{t[0], t[1]}});
    } else {
        m.uvs.push_back({});
    }
    if (key.normal != MISSING) {
        const Attribute& n = lists[size_t(Attribute_Kind::NORMAL)][key.normal];
        m.normals.push_back({{n[0], n[1], n[2], 1}});
    } else {
        m.normals.push_back({});
        m.every_corner_had_normal = false;
    }
    return true;
}

// Polygons become triangle fans around their first corner.
bool Parser::read_face(std::string_view line) {
    size_t pos = skip_blanks(line, 1);
    // The third and each later corner close a triangle with first and previous, so corners a b c d
    // give (a, b, c) and (a, c, d). One or two corners add vertices but no triangle.
    uint32_t first = 0, previous = 0;
    size_t corners = 0;
    while (pos < line.size()) {
        Corner_Key key;
        uint32_t vertex = 0;
        if (!read_corner(line, pos, key) || !add_corner(key, vertex)) return false;
        if (corners == 0) {
            first = vertex;
        } else if (corners >= 2) {
            // Checked before inserting, so the index count never passes MAX_ELEMENTS.
            if (working.indices.size() + 3 > MAX_ELEMENTS) return fail("too many triangles in one mesh");
            working.indices.insert(working.indices.end(), {first, previous, vertex});
        }
        previous = vertex;
        ++corners;
        pos = skip_blanks(line, pos);
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Mesh records

template <typename T>
bool copy_to_slice(const T* data, size_t count, FBX_Slice<T>& out) {
    // An empty input gives an empty slice with null data, which delete[] in mesh_delete treats as
    // a no-op.
    out = {};
    if (count == 0) return true;
    // nothrow new turns an allocation failure into a false return instead of an exception.
    T* copy = new (std::nothrow) T[count];
    if (!copy) return false;
    std::copy(data, data + count, copy);
    out = {copy, int64_t(count)};
    return true;
}

template <typename T>
bool copy_to_slice(const std::vector<T>& v, FBX_Slice<T>& out) {
    return copy_to_slice(v.data(), v.size(), out);
}

bool copy_to_string(const std::string& s, FBX_String& out) {
    return copy_to_slice(s.data(), s.size(), out);
}

// Leaves a vector with zero, infinite or NaN length unchanged, so an all-zero normal stays zero.
void normalize3(float v[4]) {
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0 && std::isfinite(length))
        for (int i = 0; i < 3; ++i) v[i] /= length;
}

// Adds each triangle's unit normal to its corners, then normalises. Zero-area
// triangles have no direction and add nothing.
void generate_normals(std::span<const FBX_Vector> positions, std::span<const uint32_t> indices,
                      std::span<FBX_Vector> normals) {
    // Each triangle adds its unit face normal to all three of its corners, so a shared vertex
    // points along the normalised sum of its faces' directions.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const float* p0 = positions[indices[t]].v;
        const float* p1 = positions[indices[t + 1]].v;
        const float* p2 = positions[indices[t + 2]].v;
        const float a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const float b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        float n[4] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                      a[0] * b[1] - a[1] * b[0], 0};
        float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // An infinite or NaN length, as huge coordinates can produce, is skipped too.
        if (!(length > 0) || !std::isfinite(length)) continue;
        for (size_t c = 0; c < 3; ++c)
            for (int i = 0; i < 3; ++i) normals[indices[t + c]].v[i] += n[i] / length;
    }
    for (FBX_Vector& n : normals) normalize3(n.v);
}

// Frees every slice a mesh owns and zeroes the record, so a partly built mesh can be freed and
// nothing is freed twice.
void mesh_delete(FBX_Mesh& mesh) {
    delete[] mesh.name.data;
    delete[] mesh.node_name.data;
    delete[] mesh.indices.data;
    if (FBX_Vertices* v = mesh.vertices) {
        delete[] v->positions.data;
        delete[] v->tangents.data;
        delete[] v->normals.data;
        delete[] v->colors.data;
        delete[] v->uvs[0].data;
        delete v;
    }
    mesh = {};
}

FBX_Vertices* vertices_convert(Working_Mesh& m) {
    FBX_Vertices* v = new (std::nothrow) FBX_Vertices{};
    if (!v) return nullptr;
    // uvs is copied last, so if any copy fails, the three slices freed below are the only ones
    // that can have been allocated.
    bool ok = copy_to_slice(m.positions, v->positions) && copy_to_slice(m.normals, v->normals) &&
              copy_to_slice(m.colors, v->colors) && copy_to_slice(m.uvs, v->uvs[0]);
    if (!ok) {
        delete[] v->positions.data;
        delete[] v->normals.data;
        delete[] v->colors.data;
        delete v;
        return nullptr;
    }
    // Generation runs when even one corner lacked a normal. It works on the copied slices and
    // leaves the working mesh untouched.
    if (!m.every_corner_had_normal)
        generate_normals(v->positions.span(), m.indices, v->normals.span());
    return v;
}

// Turns the working mesh into a record and leaves it empty for the next one; false when
// memory ran out (nothing is kept then).
bool mesh_convert(Working_Mesh& m, FBX_Mesh& mesh) {
    // Every mesh gets the identity transform.
    mesh = {};
    mesh.transform = FBX_IDENTITY_TRANSFORM;
    mesh.vertices = vertices_convert(m);
    bool ok = mesh.vertices && copy_to_string(m.name, mesh.name) &&
              copy_to_string(m.node_name, mesh.node_name) && copy_to_slice(m.indices, mesh.indices);
    if (!ok) mesh_delete(mesh);

    // The names survive the reset, so node_name carries over to the next mesh; start_mesh then
    // replaces name.
    std::string name = std::move(m.name), node_name = std::move(m.node_name);
    m = {};
    m.name = std::move(name);
    m.node_name = std::move(node_name);
    return ok;
}

bool Parser::finish_mesh() {
    // A group that produced no triangle is not recorded, so consecutive g lines, or a file that
    // starts with g, leave no empty meshes.
    if (working.indices.empty()) return true;
    FBX_Mesh mesh;
    // Only memory can fail here, and mesh_convert has already freed the partial record.
    if (!mesh_convert(working, mesh)) return fail("out of memory");
    // The record's pointers now belong to meshes; obj_parse either frees them on failure or hands
    // them to the scene.
    meshes.push_back(mesh);
    return true;
}

// "g" and "o": the rest of the line, trimmed, names the meshes that follow.
bool Parser::start_mesh(std::string_view line) {
    if (!finish_mesh()) return false;
    size_t begin = skip_blanks(line, 1);
    size_t end = line.size();
    while (end > begin && is_blank(line[end - 1])) --end;
    // A bare g or o gets "Unnamed.N", where N is the number of meshes recorded so far, e.g.
    // "Unnamed.2" after two meshes.
    working.name = end > begin ? std::string(line.substr(begin, end - begin))
                               : fmt::format("Unnamed.{}", meshes.size());
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------

FBX_Scene* obj_parse(std::string_view text, std::string& error) {
    Parser parser;
    bool ok = true;
    size_t start = 0;
    // The <= lets the text after the last newline count as a line, so a file without a final
    // newline loses nothing.
    while (ok && start <= text.size()) {
        size_t newline = text.find('\n', start);
        if (newline == std::string_view::npos) newline = text.size();
        std::string_view line = text.substr(start, newline - start);
        start = newline + 1;
        ++parser.line_number;

        // A CRLF line end is trimmed before the leading blanks are removed, so such lines read
        // like plain LF ones.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line.remove_prefix(std::min(skip_blanks(line, 0), line.size()));
        if (line.empty()) continue;

        // Statements are a keyword and a blank; other keywords (comments, materials,
        // smoothing groups, lines, points, "vp" ...) are skipped.
        const char second = line.size() > 1 ? line[1] : '\0';
        switch (line[0]) {
        case 'v':
            // A keyword must be followed by a blank, so vt and vn need line[2] to be blank, and
            // words such as "vp" or "vertex" are skipped without an error.
            if (line.size() == 1) ok = parser.fail("\"v\" statement without values");
            else if (is_blank(second)) ok = parser.read_attribute(line, 1, Attribute_Kind::POSITION);
            else if (line.size() == 2 || is_blank(line[2])) {
                if (second == 't') ok = parser.read_attribute(line, 2, Attribute_Kind::COORDINATE);
                else if (second == 'n') ok = parser.read_attribute(line, 2, Attribute_Kind::NORMAL);
            }
            break;
        case 'f':
            // A bare f is accepted and adds nothing.
            if (line.size() == 1 || is_blank(second)) ok = parser.read_face(line);
            break;
        case 'g':
        case 'o':
            if (line.size() == 1 || is_blank(second)) ok = parser.start_mesh(line);
            break;
        default:
            break;
        }
    }
    // The last mesh is recorded only here, after the final line.
    if (ok && !parser.finish_mesh()) ok = false;
    // A file with vertices but no triangle is an error rather than an empty scene.
    if (ok && parser.meshes.empty()) {
        parser.error = "the file holds no face";
        ok = false;
    }

    FBX_Scene* scene = nullptr;
    FBX_Model* model = nullptr;
    FBX_Mesh* meshes = nullptr;
    if (ok) {
        scene = new (std::nothrow) FBX_Scene{};
        model = new (std::nothrow) FBX_Model[1];
        meshes = new (std::nothrow) FBX_Mesh[parser.meshes.size()];
        // If any of the three allocations fails, the failure path below frees the others along
        // with every recorded mesh.
        if (!scene || !model || !meshes) {
            parser.error = "out of memory";
            ok = false;
        }
    }
    if (!ok) {
        delete scene;
        delete[] model;
        delete[] meshes;
        for (FBX_Mesh& mesh : parser.meshes) mesh_delete(mesh);
        error = std::move(parser.error);
        return nullptr;
    }
    // A shallow copy: the slices now belong to scene->models[0].meshes and are freed by obj_free.
    std::copy(parser.meshes.begin(), parser.meshes.end(), meshes);
    model->meshes = {meshes, int64_t(parser.meshes.size())};
    scene->models = {model, 1};
    return scene;
}

// Reports every stream as not OBJ.
bool obj_test(Context*, vfsys::Stream) { return false; }

// Reads the whole stream into memory; the parse works on views of it and copies whatever it keeps.
bool obj_read(Context*, vfsys::Stream stream, uint64_t, void** data) {
    *data = nullptr;
    std::optional<std::vector<uint8_t>> bytes = vfsys::stream_read_all(stream);
    if (!bytes) return false;
    std::string error;
    FBX_Scene* scene =
        obj_parse({reinterpret_cast<const char*>(bytes->data()), bytes->size()}, error);
    if (!scene) {
        runtime::log_error("Failed to read OBJ file {}: {}", stream->path, error);
        return false;
    }
    *data = scene;
    return true;
}

void obj_free_untyped(Context*, void* data) { obj_free(static_cast<FBX_Scene*>(data)); }

// Walks the models and meshes in the layout obj_parse builds; a null scene is accepted.
void obj_free(FBX_Scene* scene) {
    if (!scene) return;
    for (FBX_Model& model : scene->models) {
        for (FBX_Mesh& mesh : model.meshes) mesh_delete(mesh);
        delete[] model.meshes.data;
    }
    delete[] scene->models.data;
    delete scene;
}

}  // namespace assetry
