/*
 * Builds a glTF 2.0 JSON text from an FBX_Scene and writes it to a stream. Each mesh that has
 * positions becomes one mesh and one node, and each of its attributes and its index list gets its
 * own accessor, buffer view and buffer, with the bytes embedded as base64 data URIs. Document
 * gathers the JSON of every array while add_mesh walks the meshes; gltf_document then wraps the
 * arrays in the top-level object. Points and directions are turned from Z-up to Y-up on the way
 * out. Cloning and freeing only raise and lower the scene's shared reference count.
 */
#include "assetry/gltf_writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "assetry/stream_io.h"
#include "runtime/log.h"

namespace assetry {

namespace {

// Initial reservation for the output text, one MiB.
constexpr size_t FIRST_BLOCK = 1 << 20;

constexpr int COMPONENT_FLOAT = 5126;
constexpr int COMPONENT_UNSIGNED_INT = 5125;
constexpr int TARGET_ARRAY_BUFFER = 34962;
constexpr int TARGET_ELEMENT_ARRAY_BUFFER = 34963;

void append_base64(std::string& out, const uint8_t* data, size_t size) {
    static constexpr char ALPHABET[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Every three input bytes, or part of three, become four characters: 5 bytes reserve 8.
    out.reserve(out.size() + (size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        // Packs three bytes into 24 bits; each 6-bit slice, from the top, indexes the alphabet.
        const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        out += ALPHABET[v >> 18];
        out += ALPHABET[(v >> 12) & 63];
        out += ALPHABET[(v >> 6) & 63];
        out += ALPHABET[v & 63];
    }
    // One leftover byte gives 8 bits, enough for two characters, so "==" pads the group to four;
    // two leftover bytes give three characters and one "=".
    if (size - i == 1) {
        const uint32_t v = uint32_t(data[i]) << 16;
        out += ALPHABET[v >> 18];
        out += ALPHABET[(v >> 12) & 63];
        out += "==";
    } else if (size - i == 2) {
        const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8;
        out += ALPHABET[v >> 18];
        out += ALPHABET[(v >> 12) & 63];
        out += ALPHABET[(v >> 6) & 63];
        out += '=';
    }
}

// Shortest text that reads back as the same float; JSON has no text for the
// non-finite ones, which never reach here.
void append_json_float(std::string& out, float value) {
    // With no format given, to_chars writes the shortest round-trip form, which is far shorter
    // than 32 characters for any float.
    char digits[32];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// The arrays of the document, each holding its elements' JSON separated by ",\n".
struct Document {
    std::string nodes, meshes, accessors, buffer_views, buffers;
    size_t node_count = 0;
    // add_block appends one accessor, one view and one buffer together, so one index names all
    // three.
    size_t block_count = 0;  // accessors, buffer views and buffers go in step
};

void append_element(std::string& array, std::string_view element) {
    if (!array.empty()) array += ",\n    ";
    array += element;
}

// One accessor on its own buffer view and buffer; returns the accessor's index.
struct Block {
    const uint8_t* bytes;
    size_t byte_length;
    size_t count;
    int component_type;
    const char* type;
    int target;
    size_t byte_stride;  // 0: tightly packed, no "byteStride"
    const float* min = nullptr;  // per component, only for POSITION
    const float* max = nullptr;
    int components = 0;
};

// The second block gets index 1, so its view holds "buffer": 1 and its accessor holds
// "bufferView": 1; the byte offset is always 0 because each buffer holds one block.
size_t add_block(Document& doc, const Block& b) {
    const size_t index = doc.block_count++;

    std::string buffer = fmt::format("{{\"byteLength\": {}, \"uri\": \"data:application/octet-stream;base64,",
                                     b.byte_length);
    append_base64(buffer, b.bytes, b.byte_length);
    buffer += "\"}";
    append_element(doc.buffers, buffer);

    std::string view = fmt::format("{{\"buffer\": {}, \"byteLength\": {}", index, b.byte_length);
    if (b.byte_stride) view += fmt::format(", \"byteStride\": {}", b.byte_stride);
    view += fmt::format(", \"target\": {}}}", b.target);
    append_element(doc.buffer_views, view);

    std::string accessor = fmt::format(
        "{{\"bufferView\": {}, \"byteOffset\": 0, \"componentType\": {}, \"count\": {}, \"type\": \"{}\"",
        index, b.component_type, b.count, b.type);
    // Bounds are written only when both pointers are given, which only POSITION does.
    if (b.min && b.max) {
        for (const auto& [key, values] : {std::pair{"min", b.min}, std::pair{"max", b.max}}) {
            accessor += fmt::format(", \"{}\": [", key);
            for (int c = 0; c < b.components; ++c) {
                if (c) accessor += ", ";
                append_json_float(accessor, values[c]);
            }
            accessor += ']';
        }
    }
    accessor += '}';
    append_element(doc.accessors, accessor);
    return index;
}

// The bytes of a vertex attribute: `count` elements of `stride` bytes, taken from the
// list and padded with zeros (or cut) to the position count.
template <typename T>
std::vector<uint8_t> attribute_bytes(const FBX_Slice<T>& list, size_t count, const char* name) {
    // A mismatch is only logged: with 4 positions and 3 UVs the fourth UV is zeros, and with 5 UVs
    // the fifth is dropped.
    if (list.size() != count)
        runtime::log_warn("Mesh has {} positions but {} {}", count, list.size(), name);
    std::vector<uint8_t> bytes(count * sizeof(T), 0);
    std::memcpy(bytes.data(), list.data, std::min(count, list.size()) * sizeof(T));
    return bytes;
}

// The scene is Z-up and glTF is Y-up: points and directions turn as the OBJ writer turns
// them, (x, y, z) to (x, z, -y). Elements are four floats; the fourth stays.
void turn_to_y_up(std::vector<uint8_t>& bytes) {
    // The loop stops at the last whole element, so trailing bytes that do not fill one are left as
    // they are.
    for (size_t at = 0; at + sizeof(FBX_Vector) <= bytes.size(); at += sizeof(FBX_Vector)) {
        float v[4];
        std::memcpy(v, bytes.data() + at, sizeof v);
        // For example (1, 2, 3, w) becomes (1, 3, -2, w).
        const float turned[4] = {v[0], v[2], -v[1], v[3]};
        std::memcpy(bytes.data() + at, turned, sizeof turned);
    }
}

std::vector<uint8_t> y_up_bytes(const FBX_Slice<FBX_Vector>& list, size_t count, const char* name) {
    std::vector<uint8_t> bytes = attribute_bytes(list, count, name);
    turn_to_y_up(bytes);
    return bytes;
}

struct Attribute {
    const char* name;
    const char* type;
    int components;
    size_t stride;
};

// Appends `"NAME": accessor` for one attribute.
void add_attribute(Document& doc, std::string& attributes, const Attribute& a,
                   const std::vector<uint8_t>& bytes, size_t count, const float* min = nullptr,
                   const float* max = nullptr) {
    const size_t accessor = add_block(doc, {.bytes = bytes.data(),
                                            .byte_length = bytes.size(),
                                            .count = count,
                                            .component_type = COMPONENT_FLOAT,
                                            .type = a.type,
                                            .target = TARGET_ARRAY_BUFFER,
                                            .byte_stride = a.stride,
                                            .min = min,
                                            .max = max,
                                            .components = a.components});
    if (!attributes.empty()) attributes += ", ";
    attributes += fmt::format("\"{}\": {}", a.name, accessor);
}

void add_mesh(Document& doc, const FBX_Mesh& mesh) {
    const FBX_Vertices* v = mesh.vertices;
    // A mesh without positions adds nothing, neither a mesh nor a node.
    if (!v || v->positions.empty()) return;
    const size_t P = v->positions.size();

    std::string primitive = "{\"attributes\": {";
    std::string attributes;
    std::string indices_member;
    // Indices go out as unsigned 32-bit scalars with no stride; without them the primitive is
    // drawn as points.
    if (!mesh.indices.empty()) {
        const size_t accessor = add_block(doc, {.bytes = reinterpret_cast<const uint8_t*>(mesh.indices.data),
                                                .byte_length = mesh.indices.size() * sizeof(uint32_t),
                                                .count = mesh.indices.size(),
                                                .component_type = COMPONENT_UNSIGNED_INT,
                                                .type = "SCALAR",
                                                .target = TARGET_ELEMENT_ARRAY_BUFFER,
                                                .byte_stride = 0});
        indices_member = fmt::format(", \"indices\": {}", accessor);
    }

    // glTF asks POSITION accessors for their bounds.
    const std::vector<uint8_t> positions = y_up_bytes(v->positions, P, "positions");
    // Starting from max and lowest lets the first finite value win; non-finite coordinates are
    // skipped.
    float min[3], max[3];
    for (int c = 0; c < 3; ++c) {
        min[c] = std::numeric_limits<float>::max();
        max[c] = std::numeric_limits<float>::lowest();
    }
    for (size_t k = 0; k < P; ++k) {
        float p[3];
        std::memcpy(p, positions.data() + k * sizeof(FBX_Vector), sizeof p);
        for (int c = 0; c < 3; ++c)
            if (std::isfinite(p[c])) {
                min[c] = std::min(min[c], p[c]);
                max[c] = std::max(max[c], p[c]);
            }
    }
    // An axis with no finite value keeps min above max, and is then written as 0 to 0.
    for (int c = 0; c < 3; ++c)
        if (min[c] > max[c]) min[c] = max[c] = 0;
    // Each position occupies four floats while VEC3 reads three, so a stride of 16 skips the
    // fourth.
    add_attribute(doc, attributes, {"POSITION", "VEC3", 3, 16}, positions, P, min, max);

    if (!v->normals.empty())
        add_attribute(doc, attributes, {"NORMAL", "VEC3", 3, 16}, y_up_bytes(v->normals, P, "normals"), P);
    // Eight bytes is two floats, so UVs are tightly packed, but byteStride is still written
    // because it is not zero.
    if (!v->uvs[0].empty())
        add_attribute(doc, attributes, {"TEXCOORD_0", "VEC2", 2, 8}, attribute_bytes(v->uvs[0], P, "UVs"), P);
    if (!v->uvs[1].empty())
        add_attribute(doc, attributes, {"TEXCOORD_1", "VEC2", 2, 8}, attribute_bytes(v->uvs[1], P, "UVs"), P);
    if (!v->tangents.empty()) {
        // The fourth component is the bitangent's sign, which glTF wants as exactly 1 or -1.
        std::vector<uint8_t> bytes = y_up_bytes(v->tangents, P, "tangents");
        // w is set from its sign bit alone, so 0.3 becomes 1 and -0.0 becomes -1.
        for (size_t k = 0; k < P; ++k) {
            float w;
            std::memcpy(&w, bytes.data() + k * 16 + 12, 4);
            w = std::signbit(w) ? -1.0f : 1.0f;
            std::memcpy(bytes.data() + k * 16 + 12, &w, 4);
        }
        add_attribute(doc, attributes, {"TANGENT", "VEC4", 4, 16}, bytes, P);
    }
    // Colors are not turned, since they are not directions.
    if (!v->colors.empty())
        add_attribute(doc, attributes, {"COLOR_0", "VEC4", 4, 16}, attribute_bytes(v->colors, P, "colors"), P);

    primitive += attributes;
    primitive += '}';
    primitive += indices_member;
    if (mesh.indices.empty()) primitive += ", \"mode\": 0";  // points; triangles are the default
    primitive += '}';

    append_element(doc.meshes, fmt::format("{{\"primitives\": [{}]}}", primitive));
    // The node's mesh index is the count of nodes so far, which equals this mesh's index because
    // each call appends one of each.
    append_element(doc.nodes, fmt::format("{{\"mesh\": {}}}", doc.node_count));
    ++doc.node_count;
}

void append_array(std::string& out, const char* name, const std::string& elements) {
    // Empty arrays are left out, since glTF arrays hold at least one element.
    if (elements.empty()) return;  // glTF arrays hold at least one element
    out += fmt::format(",\n  \"{}\": [\n    ", name);
    out += elements;
    out += "\n  ]";
}

}  // namespace

std::string gltf_document(const FBX_Scene& scene) {
    Document doc;
    for (const FBX_Model& model : scene.models)
        for (const FBX_Mesh& mesh : model.meshes) add_mesh(doc, mesh);

    std::string out;
    out.reserve(FIRST_BLOCK);
    out += "{\n  \"asset\": {\"generator\": \"Orvanta\", \"version\": \"2.0\"},\n  \"scene\": 0,\n  \"scenes\": [{";
    // The one scene lists every node, 0 through node_count - 1; with no nodes it is an empty
    // object.
    if (doc.node_count) {
        out += "\"nodes\": [";
        for (size_t i = 0; i < doc.node_count; ++i) {
            if (i) out += ", ";
            out += std::to_string(i);
        }
        out += ']';
    }
    out += "}]";
    append_array(out, "nodes", doc.nodes);
    append_array(out, "meshes", doc.meshes);
    append_array(out, "accessors", doc.accessors);
    append_array(out, "bufferViews", doc.buffer_views);
    append_array(out, "buffers", doc.buffers);
    out += "\n}\n";
    return out;
}

// The flags are ignored; the result is that of the stream write alone.
bool convert_to_gltf(Context*, vfsys::Stream stream, void* data, uint64_t) {
    const std::string text = gltf_document(*static_cast<const FBX_Scene*>(data));
    return stream_write_here(stream, text.data(), text.size());
}

void* gltf_clone(Context*, void* data, uint64_t flags) {
    // With bit 1 of flags clear, or with no scene, nothing is cloned; otherwise the same scene is
    // returned with one more reference.
    if (!(flags & 1) || !data) return nullptr;
    std::atomic_ref(static_cast<FBX_Scene*>(data)->references).fetch_add(1);
    return data;
}

void gltf_free(Context*, void* data) {
    if (!data) return;
    // Only the count drops; nothing is released here.
    std::atomic_ref(static_cast<FBX_Scene*>(data)->references).fetch_sub(1);
}

}  // namespace assetry
