#pragma once
// The draw list: everything the UI draws in one frame.
//
//   primitive_buffer  byte records (Rect, Circle, Line_AA, clip rectangles, ...), 4-byte
//                     aligned, starting at byte 16 so that a clip offset of 0 means "none"
//   vertex_buffer     32-bit vertex codes, six per quad, naming a record and a corner
//   commands          runs of vertex codes by z-index and texture
//
// The GPU turns each vertex code into a position by reading the record it names, so the
// record layouts below are a contract with the "gl" back end's shaders: their sizes and
// field offsets are pinned by static_asserts and must never change on one side only.
//
// At the end of a frame sort_draw_commands orders the runs by z-index and gathers their
// codes into sorted_vertex_buffer, which the back end draws. Nothing here allocates once
// the list is created.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "tessel/renderer/backend.h"

namespace tessel_renderer {

inline constexpr int64_t VERTEX_BUFFER_LENGTH = 4'194'304;     // vertex codes (16 MiB)
inline constexpr int64_t PRIMITIVE_BUFFER_SIZE = 4'194'304;    // bytes; the GPU buffer has the same size
inline constexpr int64_t FIRST_PRIMITIVE_OFFSET = 16;

// bits 0..5 Prim_Kind, bits 6..7 corner, bits 8..31 record position in 4-byte units.
using Vertex = uint32_t;

enum class Prim_Kind : uint8_t {
    Invalid = 0,
    Rect = 1,
    Rect_Textured = 2,
    Rect_Rounded = 3,
    Rect_Rounded_Outline = 4,
    Circle = 5,
    Vertex = 6,
    Vertex_Textured = 7,
    Vertex_HSV = 8,
    Color_Ring = 16,
    Dashed_Line = 17,
    Line_AA = 18,
    Poly_Line_AA = 19,
};

// Corners of the unit square: 0 = (0,0), 1 = (0,1), 2 = (1,1), 3 = (1,0). A quad's six
// codes walk them as two triangles.
inline constexpr uint32_t QUAD_CORNERS[6] = {0, 1, 2, 2, 3, 0};

inline Vertex vertex_code(int64_t record_offset, uint32_t corner, Prim_Kind kind) {
    return Vertex(uint32_t(record_offset) << 6 | corner << 6 | uint32_t(kind));
}

// Read as a little-endian u32: 0xAABBGGRR.
struct Color {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Vec2 {
    float x = 0, y = 0;
};

enum class Rounded_Corner : uint8_t { Top_Left = 0, Top_Right = 1, Bottom_Right = 2, Bottom_Left = 3 };
using Rounded_Corners = uint8_t;  // bit set of Rounded_Corner
inline constexpr Rounded_Corners ALL_CORNERS = 15;

// ---------------------------------------------------------------------------------------
// Records. "clip" is the clip offset of the clip entry current when the record was
// written: 0 unclipped, else the clip record's position in 4-byte units, bit 31 set for
// a rounded clip. Rounding bytes scale 0..255 to 0..1 of half the shorter side.

struct Clip_Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

struct Rounded_Clip_Record {
    Clip_Rect rect;
    uint8_t rounding = 0;
    Rounded_Corners corners = 0;
    uint8_t padding[2] = {};
};

struct Rect_Record {
    Vec2 position, size;
    Color color;
    uint32_t clip = 0;
};

struct Rect_Textured_Record {
    Vec2 position, size;
    Vec2 uv0, uv1;  // texture coordinates at the top-left and bottom-right corners
    Color color;
    Texture_Id texture = 0;
    uint32_t clip = 0;
};

struct Rect_Rounded_Record {
    Vec2 position, size;
    Color color;
    uint8_t rounding = 0;
    Rounded_Corners corners = 0;
    uint8_t padding[2] = {};
    uint32_t clip = 0;
};

struct Rect_Rounded_Outline_Record {
    Vec2 position, size;
    Color color;
    float thickness = 0;
    uint8_t rounding = 0;
    Rounded_Corners corners = 0;
    uint8_t padding[2] = {};
    uint32_t clip = 0;
};

struct Circle_Record {
    Vec2 center;
    float inner_radius = 0, outer_radius = 0;
    Color color;
    uint32_t clip = 0;
};

// Vertex, Vertex_Textured and Vertex_HSV quads take four records, one per corner.
struct Vertex_Record {
    Vec2 position;
    Color color;
    uint32_t clip = 0;
};

struct Vertex_Textured_Record {
    Vec2 position, uv;
    Color color;
    Texture_Id texture = 0;
    uint32_t clip = 0;
};

struct Vertex_HSV_Record {
    Vec2 position;
    float hue = 0, saturation = 0, value = 0, alpha = 0;  // each 0..1
    uint32_t clip = 0;
};

struct Color_Ring_Record {
    Vec2 center;
    float inner_radius = 0, outer_radius = 0;
    float hue_offset = 0;  // radians
    uint32_t clip = 0;
};

struct Dashed_Line_Record {
    Vec2 start, end;
    float thickness = 0, dash_length = 0, gap_length = 0;
    Color color;
    uint32_t clip = 0;
};

struct Line_AA_Record {
    Vec2 start, end;
    float thickness = 0;
    Color color;
    uint32_t clip = 0;
};

// One per segment, back to back in segment order: the GPU reads the neighbouring
// segments' points 8 words before and after a record.
struct Poly_Line_AA_Record {
    Vec2 a, b;
    float thickness = 0;
    Color color;
    uint32_t clip = 0;
    int32_t place = 0;  // -1 first segment, +1 last, 0 any other
};

#define FUMO_PIN(type, size, ...)                                                   \
    static_assert(sizeof(type) == (size) && alignof(type) <= 4, #type " layout");  \
    static_assert(__VA_ARGS__, #type " field offsets")

FUMO_PIN(Color, 4, offsetof(Color, a) == 3);
FUMO_PIN(Clip_Rect, 16, offsetof(Clip_Rect, h) == 12);
FUMO_PIN(Rounded_Clip_Record, 20, offsetof(Rounded_Clip_Record, rounding) == 16 &&
                                      offsetof(Rounded_Clip_Record, corners) == 17);
FUMO_PIN(Rect_Record, 24, offsetof(Rect_Record, size) == 8 && offsetof(Rect_Record, color) == 16 &&
                              offsetof(Rect_Record, clip) == 20);
FUMO_PIN(Rect_Textured_Record, 44,
         offsetof(Rect_Textured_Record, uv0) == 16 && offsetof(Rect_Textured_Record, uv1) == 24 &&
             offsetof(Rect_Textured_Record, color) == 32 && offsetof(Rect_Textured_Record, texture) == 36 &&
             offsetof(Rect_Textured_Record, clip) == 40);
FUMO_PIN(Rect_Rounded_Record, 28,
         offsetof(Rect_Rounded_Record, color) == 16 && offsetof(Rect_Rounded_Record, rounding) == 20 &&
             offsetof(Rect_Rounded_Record, corners) == 21 && offsetof(Rect_Rounded_Record, clip) == 24);
FUMO_PIN(Rect_Rounded_Outline_Record, 32,
         offsetof(Rect_Rounded_Outline_Record, thickness) == 20 &&
             offsetof(Rect_Rounded_Outline_Record, rounding) == 24 &&
             offsetof(Rect_Rounded_Outline_Record, corners) == 25 &&
             offsetof(Rect_Rounded_Outline_Record, clip) == 28);
FUMO_PIN(Circle_Record, 24, offsetof(Circle_Record, inner_radius) == 8 &&
                                offsetof(Circle_Record, outer_radius) == 12 &&
                                offsetof(Circle_Record, color) == 16 && offsetof(Circle_Record, clip) == 20);
FUMO_PIN(Vertex_Record, 16, offsetof(Vertex_Record, color) == 8 && offsetof(Vertex_Record, clip) == 12);
FUMO_PIN(Vertex_Textured_Record, 28,
         offsetof(Vertex_Textured_Record, uv) == 8 && offsetof(Vertex_Textured_Record, color) == 16 &&
             offsetof(Vertex_Textured_Record, texture) == 20 && offsetof(Vertex_Textured_Record, clip) == 24);
FUMO_PIN(Vertex_HSV_Record, 28, offsetof(Vertex_HSV_Record, hue) == 8 &&
                                    offsetof(Vertex_HSV_Record, alpha) == 20 &&
                                    offsetof(Vertex_HSV_Record, clip) == 24);
FUMO_PIN(Color_Ring_Record, 24, offsetof(Color_Ring_Record, inner_radius) == 8 &&
                                    offsetof(Color_Ring_Record, hue_offset) == 16 &&
                                    offsetof(Color_Ring_Record, clip) == 20);
FUMO_PIN(Dashed_Line_Record, 36,
         offsetof(Dashed_Line_Record, end) == 8 && offsetof(Dashed_Line_Record, thickness) == 16 &&
             offsetof(Dashed_Line_Record, dash_length) == 20 && offsetof(Dashed_Line_Record, gap_length) == 24 &&
             offsetof(Dashed_Line_Record, color) == 28 && offsetof(Dashed_Line_Record, clip) == 32);
FUMO_PIN(Line_AA_Record, 28, offsetof(Line_AA_Record, end) == 8 && offsetof(Line_AA_Record, thickness) == 16 &&
                                 offsetof(Line_AA_Record, color) == 20 && offsetof(Line_AA_Record, clip) == 24);
FUMO_PIN(Poly_Line_AA_Record, 32,
         offsetof(Poly_Line_AA_Record, b) == 8 && offsetof(Poly_Line_AA_Record, thickness) == 16 &&
             offsetof(Poly_Line_AA_Record, color) == 20 && offsetof(Poly_Line_AA_Record, clip) == 24 &&
             offsetof(Poly_Line_AA_Record, place) == 28);
#undef FUMO_PIN

// ---------------------------------------------------------------------------------------
// The list

struct Draw_Command {
    int32_t z_index = 0;
    uint32_t vertex_offset = 0;  // first vertex code of the run
    uint32_t vertex_count = 0;
    Texture_Id texture = 0;
};

struct Clip_Rect_Info {
    Clip_Rect* rect = nullptr;  // the record in the primitive buffer; valid this frame only
    uint32_t offset = 0;        // what primitives under this clip store
    uint8_t rounding = 0;
    Rounded_Corners corners = 0;
};

struct Draw_List {
    std::unique_ptr<Vertex[]> vertex_storage, sorted_vertex_storage;
    std::unique_ptr<uint8_t[]> primitive_storage;
    // Views of the storage above; empty when its allocation failed, so every writer
    // refuses instead of writing.
    std::span<Vertex> vertex_buffer;
    std::span<Vertex> sorted_vertex_buffer;
    int64_t vertex_len = 0;
    std::span<uint8_t> primitive_buffer;
    int64_t primitive_size = FIRST_PRIMITIVE_OFFSET;
    std::vector<Draw_Command> commands;
    std::vector<Clip_Rect_Info> clip_rect_stack;
};

// A buffer whose allocation fails stays empty: the list then refuses every primitive.
std::unique_ptr<Draw_List> create_draw_list();

// Start of a frame: empties the buffers, commands and clip stack and opens the z-index 0
// command.
void reset_draw_list(Draw_List* list);

void add_draw_command_on_change(Draw_List* list, int32_t z_index);
void add_draw_command_on_texture_change(Draw_List* list, Texture_Id texture);

// Whether `vertex_count` codes and `record_bytes` bytes of records still fit. Writers ask
// before they write anything, so a refused primitive leaves no trace.
bool has_room(const Draw_List* list, int64_t vertex_count, int64_t record_bytes);
// The offset of a new record of `size` bytes; primitive_size moves to the next multiple
// of 4. Only after has_room said yes.
int64_t new_prim(Draw_List* list, int64_t size);
// Appends codes to the buffer and to the last command. Only after has_room said yes.
void push_vertices(Draw_List* list, std::span<const Vertex> codes);
// The six codes of a quad whose record lies at `record_offset`.
void push_quad(Draw_List* list, int64_t record_offset, Prim_Kind kind);

template <typename Record>
Record* record_at(Draw_List* list, int64_t offset) {
    return reinterpret_cast<Record*>(list->primitive_buffer.data() + offset);
}

// The clip offset that primitives written now store.
uint32_t current_clip_offset(const Draw_List* list);

// Push a clip rectangle, intersected with the top one when asked. False (and an entry
// that clips nothing) when the primitive buffer is full.
bool _internal_add_clip_rect(Draw_List* list, Clip_Rect rect, bool intersect);
bool _internal_add_clip_rect_rounded(Draw_List* list, Clip_Rect rect, float rounding, Rounded_Corners corners,
                                     bool intersect);

// Orders the frame's runs by z-index (ties in drawing order), gathers their codes into
// sorted_vertex_buffer and merges neighbouring runs of the same texture. Afterwards the
// commands describe sorted_vertex_buffer with z-index 0.
void sort_draw_commands(Draw_List* list);

}  // namespace tessel_renderer
