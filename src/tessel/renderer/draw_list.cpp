// Draw list storage, commands, clip rectangles and the end-of-frame sort.

#include "tessel/renderer/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace tessel_renderer {

namespace {

template <typename T>
std::span<T> allocate(std::unique_ptr<T[]>& storage, int64_t count) {
    // Non-throwing new gives null on failure; the span is then empty, so has_room refuses
    // everything.
    storage.reset(new (std::nothrow) T[count]);
    return storage ? std::span<T>(storage.get(), size_t(count)) : std::span<T>();
}

// Rounds up to a multiple of 4: 17 and 20 both give 20.
int64_t round_up_4(int64_t v) { return (v + 3) & ~int64_t(3); }

}  // namespace

std::unique_ptr<Draw_List> create_draw_list() {
    auto list = std::make_unique<Draw_List>();
    list->vertex_buffer = allocate(list->vertex_storage, VERTEX_BUFFER_LENGTH);
    list->sorted_vertex_buffer = allocate(list->sorted_vertex_storage, VERTEX_BUFFER_LENGTH);
    list->primitive_buffer = allocate(list->primitive_storage, PRIMITIVE_BUFFER_SIZE);
    // The bytes below FIRST_PRIMITIVE_OFFSET are zeroed once. primitive_size restarts at that
    // offset each frame, so no record is ever written there.
    if (!list->primitive_buffer.empty()) std::memset(list->primitive_buffer.data(), 0, FIRST_PRIMITIVE_OFFSET);
    list->commands.reserve(64);
    list->clip_rect_stack.reserve(1024);
    return list;
}

void reset_draw_list(Draw_List* list) {
    list->vertex_len = 0;
    list->primitive_size = FIRST_PRIMITIVE_OFFSET;
    list->commands.clear();
    list->clip_rect_stack.clear();
    add_draw_command_on_change(list, 0);
}

void add_draw_command_on_change(Draw_List* list, int32_t z_index) {
    // A new command starts only when the z-index differs from the last one, and it goes back to
    // texture 0.
    if (!list->commands.empty() && list->commands.back().z_index == z_index) return;
    list->commands.push_back({z_index, uint32_t(list->vertex_len), 0, 0});
}

void add_draw_command_on_texture_change(Draw_List* list, Texture_Id texture) {
    if (!list->commands.empty() && list->commands.back().texture == texture) return;
    // A texture change keeps the current z-index, or 0 when there is no command yet.
    int32_t z_index = list->commands.empty() ? 0 : list->commands.back().z_index;
    list->commands.push_back({z_index, uint32_t(list->vertex_len), 0, texture});
}

bool has_room(const Draw_List* list, int64_t vertex_count, int64_t record_bytes) {
    return list->vertex_len + vertex_count <= int64_t(list->vertex_buffer.size()) &&
           list->primitive_size + record_bytes <= int64_t(list->primitive_buffer.size());
}

int64_t new_prim(Draw_List* list, int64_t size) {
    int64_t offset = list->primitive_size;
    // Offsets stay 4-byte aligned: an 18-byte record at 16 leaves primitive_size at 36.
    list->primitive_size = round_up_4(offset + size);
    return offset;
}

void push_vertices(Draw_List* list, std::span<const Vertex> codes) {
    // A run always belongs to a command, so that the counts add up to vertex_len.
    if (list->commands.empty()) add_draw_command_on_texture_change(list, 0);
    // There is no bounds check here; the caller's has_room guarantees that the codes fit.
    std::copy(codes.begin(), codes.end(), list->vertex_buffer.begin() + list->vertex_len);
    list->vertex_len += int64_t(codes.size());
    list->commands.back().vertex_count += uint32_t(codes.size());
}

void push_quad(Draw_List* list, int64_t record_offset, Prim_Kind kind) {
    Vertex codes[6];
    // All six codes name the same record and differ only in corner.
    for (int i = 0; i < 6; ++i) codes[i] = vertex_code(record_offset, QUAD_CORNERS[i], kind);
    push_vertices(list, codes);
}

uint32_t current_clip_offset(const Draw_List* list) {
    // An empty stack, or an entry pushed when the buffer was full (null rect), gives 0, so
    // primitives draw unclipped.
    if (list->clip_rect_stack.empty() || list->clip_rect_stack.back().rect == nullptr) return 0;
    return list->clip_rect_stack.back().offset;
}

namespace {

Clip_Rect intersect_with_top(const Draw_List* list, Clip_Rect r) {
    if (list->clip_rect_stack.empty()) return r;
    const Clip_Rect_Info& top = list->clip_rect_stack.back();
    // An entry that clips nothing is not intersected with, so the new rectangle is taken as given.
    if (top.rect == nullptr || top.offset == 0) return r;
    const Clip_Rect& t = *top.rect;
    float x = std::max(t.x, r.x), y = std::max(t.y, r.y);
    float right = std::min(t.x + t.w, r.x + r.w), bottom = std::min(t.y + t.h, r.y + r.h);
    return {x, y, right - x, bottom - y};  // disjoint rectangles give a size that clips all
}

bool push_clip(Draw_List* list, Clip_Rect rect, uint8_t rounding, Rounded_Corners corners) {
    // A rounded record is written only when both the rounding and the corner set are non-zero;
    // otherwise a plain 16-byte Clip_Rect is written.
    bool rounded = rounding != 0 && corners != 0;
    int64_t size = rounded ? int64_t(sizeof(Rounded_Clip_Record)) : int64_t(sizeof(Clip_Rect));
    if (!has_room(list, 0, size)) {
        // A refused clip still pushes an empty entry, keeping one stack entry per call; its null
        // rect makes current_clip_offset give 0.
        list->clip_rect_stack.push_back({});
        return false;
    }
    int64_t offset = new_prim(list, size);
    if (rounded) {
        *record_at<Rounded_Clip_Record>(list, offset) = {rect, rounding, corners, {}};
    } else {
        *record_at<Clip_Rect>(list, offset) = rect;
    }
    // The position is stored in 4-byte units, with bit 31 marking rounding: a rounded record at
    // byte 64 stores 0x80000010.
    uint32_t stored = uint32_t(offset / 4) | (rounded ? 0x8000'0000u : 0u);
    list->clip_rect_stack.push_back({record_at<Clip_Rect>(list, offset), stored, rounded ? rounding : uint8_t(0),
                                     rounded ? corners : Rounded_Corners(0)});
    return true;
}

}  // namespace

bool _internal_add_clip_rect(Draw_List* list, Clip_Rect rect, bool intersect) {
    if (intersect) rect = intersect_with_top(list, rect);
    return push_clip(list, rect, 0, 0);
}

bool _internal_add_clip_rect_rounded(Draw_List* list, Clip_Rect rect, float rounding, Rounded_Corners corners,
                                     bool intersect) {
    if (intersect) rect = intersect_with_top(list, rect);
    // NaN clamps to 0 here, which makes a plain clip.
    float clamped = rounding > 0 ? std::min(rounding, 1.0f) : 0.0f;
    // The 0..1 rounding is scaled to a byte: 0.5 becomes 127.
    return push_clip(list, rect, uint8_t(clamped * 255.0f), corners);
}

void sort_draw_commands(Draw_List* list) {
    std::vector<Draw_Command>& commands = list->commands;
    // A trailing command with no codes, such as the one reset opens, is dropped before sorting.
    if (!commands.empty() && commands.back().vertex_count == 0) commands.pop_back();
    std::sort(commands.begin(), commands.end(), [](const Draw_Command& a, const Draw_Command& b) {
        // Ties break by vertex_offset, which keeps drawing order inside one z-index even though
        // std::sort is not stable.
        return a.z_index != b.z_index ? a.z_index < b.z_index : a.vertex_offset < b.vertex_offset;
    });

    // Merged commands are written over the sorted ones in place: the merged list never
    // runs ahead of the command being read.
    size_t merged = 0;
    int64_t q = 0;
    const int64_t capacity = int64_t(list->sorted_vertex_buffer.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        Draw_Command c = commands[i];
        if (c.vertex_count == 0) continue;
        // A run is cut to what still fits in sorted_vertex_buffer.
        int64_t count = std::min<int64_t>(c.vertex_count, capacity - q);
        std::copy_n(list->vertex_buffer.begin() + c.vertex_offset, count, list->sorted_vertex_buffer.begin() + q);
        // A run extends the previous merged command when the textures match, whatever its z-index.
        // Merged commands carry z-index 0 and offsets into sorted_vertex_buffer.
        if (merged > 0 && commands[merged - 1].texture == c.texture) {
            commands[merged - 1].vertex_count += uint32_t(count);
        } else {
            commands[merged++] = {0, uint32_t(q), uint32_t(count), c.texture};
        }
        q += count;
    }
    commands.resize(merged);
}

}  // namespace tessel_renderer
