#pragma once
// The flat scene records that every mesh format exchanges: a scene, its models, their
// meshes with vertex records, skeletons, cameras, lights and animations.
//
// The same layouts are compiled on the other side of the FBX bridge, so every record's
// size, alignment and the size of its trailing `padding` area are fixed (checked below).
// `padding` belongs to the bridge, which keeps there the arrays its slices point into:
// code outside the bridge never reads or writes it, but allocates, copies and frees the
// records at their full size. Producers leave `padding` zero.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace assetry {

// A pointer and a signed 64-bit count; empty is {nullptr, 0}. Consumers treat the
// elements as read-only.
template <typename T>
struct FBX_Slice {
    T* data = nullptr;
    int64_t count = 0;

    bool empty() const { return count <= 0; }
    size_t size() const { return count > 0 ? size_t(count) : 0; }
    T* begin() const { return data; }
    T* end() const { return data + size(); }
    T& operator[](size_t i) const { return data[i]; }
    std::span<T> span() const { return {data, size()}; }
};

// UTF-8 bytes, not terminated.
struct FBX_String : FBX_Slice<char> {
    std::string_view view() const { return {data, size()}; }
};

// Booleans occupy a full 8-byte slot: 0 is false, anything else true.
using FBX_Bool = uint64_t;

struct alignas(16) FBX_Vector {
    float v[4] = {};
};

// `rotation` is a quaternion (x, y, z, w). The w components of `translation` and
// `scale` carry no meaning.
struct FBX_Transform {
    FBX_Vector translation;
    FBX_Vector rotation;
    FBX_Vector scale;
};

inline constexpr FBX_Transform FBX_IDENTITY_TRANSFORM = {
    .translation = {{0, 0, 0, 0}},
    .rotation = {{0, 0, 0, 1}},
    .scale = {{1, 1, 1, 1}},
};

// Seconds.
struct FBX_Range {
    float beg = 0;
    float end = 0;
};

struct FBX_Float2 {
    float v[2] = {};
};

struct FBX_Int4 {
    int32_t v[4] = {};
};

// Length unit of a scene. Every importer produces METRE.
enum class FBX_Unit : uint32_t {
    METRE = 0,
    MILLIMETRE = 1,
    CENTIMETRE = 2,
    KILOMETRE = 3,
    INCH = 4,
    FOOT = 5,
};

enum class FBX_Light_Type : uint32_t {
    POINT = 0,
    DIRECTIONAL = 1,
    SPOT = 2,
};

struct FBX_Vertices;

// One animation take. Every keyframe or vertex animation refers to a take by its index
// in the scene's `animations` and holds `frame_count` frames sampled from
// `time_range.beg` in steps of 1 / `frame_rate`.
struct FBX_Animation {
    FBX_String name;
    float frame_rate = 0;  // frames per second
    uint32_t frame_count = 0;
    FBX_Range time_range;
    float duration = 0;  // time_range.end - time_range.beg
    uint8_t padding[24] = {};
};

struct FBX_Keyframe_Animation {
    FBX_Slice<FBX_Transform> frames;
    uint64_t id = 0;  // index of the take
    uint8_t padding[24] = {};
};

struct FBX_Vertex_Animation {
    FBX_Slice<FBX_Vertices> frames;
    uint64_t id = 0;  // index of the take
    uint8_t padding[24] = {};
};

// Non-empty slices have one entry per position. positions, normals and tangents carry
// x, y, z in v[0..2]; colors r, g, b, a. A uvs channel is present when non-empty.
struct FBX_Vertices {
    FBX_Slice<FBX_Vector> positions;
    FBX_Slice<FBX_Vector> tangents;
    FBX_Slice<FBX_Vector> normals;
    FBX_Slice<FBX_Vector> colors;
    FBX_Slice<FBX_Float2> uvs[4];
    FBX_Slice<FBX_Vector> bone_weights;  // up to four weights in v[0..3]
    FBX_Slice<FBX_Int4> bone_indices;    // into the model skeleton's bones
    uint8_t padding[240] = {};
};

// `indices` hold three per triangle. Empty indices with a non-empty vertex record mean
// the vertices are listed per triangle corner. With the FBX import's keep-polygons
// option the indices list whole polygons, the last corner of each with bit 31 set.
// The first frame of the first vertex animation may be the record `vertices` points to.
struct FBX_Mesh {
    FBX_Transform transform;
    FBX_String name;
    FBX_String node_name;
    FBX_Slice<uint32_t> indices;
    FBX_Slice<FBX_Keyframe_Animation> keyframe_animations;  // per take, one per frame
    FBX_Slice<FBX_Vertex_Animation> vertex_animations;      // per take, one per frame
    FBX_Vertices* vertices = nullptr;
    FBX_Bool skinned = 0;  // bone_weights and bone_indices are filled
    uint8_t padding[592] = {};
};

inline constexpr uint32_t FBX_POLYGON_END_BIT = 1u << 31;

struct FBX_Bone {
    FBX_String name;
    FBX_Transform bind_transform;
    FBX_Transform link_transform;
    int32_t parent = -1;  // index of the parent bone, -1 for a root
    alignas(16) uint8_t padding[32] = {};
};

// `animations` hold one entry per take whose frames are frame-major: bone b at frame f
// is element f * bone count + b.
struct FBX_Skeleton {
    FBX_Slice<FBX_Bone> bones;
    FBX_Slice<FBX_Keyframe_Animation> animations;
    uint8_t padding[48] = {};
};

// `skeleton` is present only when some mesh of the model is skinned.
struct FBX_Model {
    FBX_Slice<FBX_Mesh> meshes;
    FBX_Skeleton* skeleton = nullptr;
    uint8_t padding[112] = {};
};

// Film size in millimetres, field of view the horizontal angle in degrees. Each
// animation frame f is two elements: 2f the node transform, 2f + 1 the field of view in
// its translation x.
struct FBX_Camera {
    FBX_String name;
    float film_width = 0;
    float film_height = 0;
    float field_of_view = 0;
    float near_plane = 0;
    float far_plane = 0;
    FBX_Transform transform;
    FBX_Slice<FBX_Keyframe_Animation> animations;
    uint8_t padding[48] = {};
};

struct FBX_Light_Point {
    FBX_Vector position;
};

struct FBX_Light_Directional {
    FBX_Vector rotation;  // quaternion
};

struct FBX_Light_Spot {
    FBX_Vector position;
    FBX_Vector rotation;  // quaternion
    float inner_angle = 0;
    float outer_angle = 0;
};

// The 48-byte part of a light that depends on its type.
union FBX_Light_Params {
    FBX_Light_Point point;
    FBX_Light_Directional directional;
    FBX_Light_Spot spot;
    constexpr FBX_Light_Params() : spot{} {}
};

// `color` holds r, g, b.
struct FBX_Light {
    FBX_String name;
    FBX_Vector color;
    float intensity = 0;
    FBX_Light_Type type = FBX_Light_Type::POINT;
    FBX_Light_Params params;
    FBX_Slice<FBX_Keyframe_Animation> animations;  // per take, one transform per frame
    uint8_t padding[48] = {};
};

struct FBX_Scene {
    FBX_Slice<FBX_Model> models;
    FBX_Slice<FBX_Light> lights;
    FBX_Slice<FBX_Camera> cameras;
    FBX_Slice<FBX_Animation> animations;
    FBX_Unit unit = FBX_Unit::METRE;
    // Pending glTF writes that share the scene; touched from several threads, so only
    // through std::atomic_ref.
    uint32_t references = 0;
    uint8_t padding[96] = {};
};

// ---------------------------------------------------------------------------------------
// Layout shared with the FBX bridge

// Size, alignment and padding size of one record, as both sides of the bridge report
// them, in the bridge's order.
struct FBX_Record_Traits {
    uint64_t size;
    uint64_t alignment;
    uint64_t padding;
};

template <typename T>
constexpr FBX_Record_Traits fbx_traits_of() {
    return {sizeof(T), alignof(T), sizeof(T::padding)};
}

inline constexpr size_t FBX_RECORD_COUNT = 11;

inline constexpr std::string_view fbx_record_names[FBX_RECORD_COUNT] = {
    "FBX_Animation", "FBX_Keyframe_Animation", "FBX_Vertex_Animation", "FBX_Camera",
    "FBX_Light",     "FBX_Mesh",               "FBX_Model",            "FBX_Scene",
    "FBX_Bone",      "FBX_Skeleton",           "FBX_Vertices",
};

// This side's layouts, in the same order as fbx_record_names.
inline constexpr FBX_Record_Traits fbx_record_traits[FBX_RECORD_COUNT] = {
    fbx_traits_of<FBX_Animation>(), fbx_traits_of<FBX_Keyframe_Animation>(),
    fbx_traits_of<FBX_Vertex_Animation>(), fbx_traits_of<FBX_Camera>(),
    fbx_traits_of<FBX_Light>(), fbx_traits_of<FBX_Mesh>(),
    fbx_traits_of<FBX_Model>(), fbx_traits_of<FBX_Scene>(),
    fbx_traits_of<FBX_Bone>(), fbx_traits_of<FBX_Skeleton>(),
    fbx_traits_of<FBX_Vertices>(),
};

namespace detail {
// The layouts the bridge is built with.
inline constexpr FBX_Record_Traits fbx_bridge_layouts[FBX_RECORD_COUNT] = {
    {64, 8, 24},   {48, 8, 24},    {48, 8, 24},   {160, 16, 48}, {160, 16, 48}, {736, 16, 592},
    {136, 8, 112}, {168, 8, 96},   {160, 16, 32}, {80, 8, 48},   {400, 8, 240},
};

constexpr bool same_layout(size_t i) {
    return fbx_record_traits[i].size == fbx_bridge_layouts[i].size &&
           fbx_record_traits[i].alignment == fbx_bridge_layouts[i].alignment &&
           fbx_record_traits[i].padding == fbx_bridge_layouts[i].padding;
}
}  // namespace detail

static_assert(detail::same_layout(0), "FBX_Animation layout");
static_assert(detail::same_layout(1), "FBX_Keyframe_Animation layout");
static_assert(detail::same_layout(2), "FBX_Vertex_Animation layout");
static_assert(detail::same_layout(3), "FBX_Camera layout");
static_assert(detail::same_layout(4), "FBX_Light layout");
static_assert(detail::same_layout(5), "FBX_Mesh layout");
static_assert(detail::same_layout(6), "FBX_Model layout");
static_assert(detail::same_layout(7), "FBX_Scene layout");
static_assert(detail::same_layout(8), "FBX_Bone layout");
static_assert(detail::same_layout(9), "FBX_Skeleton layout");
static_assert(detail::same_layout(10), "FBX_Vertices layout");

// Field placements the table alone does not pin down.
static_assert(sizeof(FBX_Vector) == 16 && alignof(FBX_Vector) == 16);
static_assert(sizeof(FBX_Transform) == 48 && alignof(FBX_Transform) == 16);
static_assert(sizeof(FBX_Range) == 8);
static_assert(sizeof(FBX_Slice<FBX_Mesh>) == 16 && sizeof(FBX_String) == 16);
static_assert(offsetof(FBX_Scene, unit) == 64 && offsetof(FBX_Scene, padding) == 72);
static_assert(offsetof(FBX_Model, padding) == 24);
static_assert(offsetof(FBX_Mesh, name) == 48 && offsetof(FBX_Mesh, vertices) == 128 &&
              offsetof(FBX_Mesh, skinned) == 136 && offsetof(FBX_Mesh, padding) == 144);
static_assert(offsetof(FBX_Vertices, uvs) == 64 && offsetof(FBX_Vertices, bone_indices) == 144 &&
              offsetof(FBX_Vertices, padding) == 160);
static_assert(offsetof(FBX_Bone, parent) == 112 && offsetof(FBX_Bone, padding) == 128);
static_assert(offsetof(FBX_Camera, far_plane) == 32 && offsetof(FBX_Camera, transform) == 48 &&
              offsetof(FBX_Camera, padding) == 112);
static_assert(offsetof(FBX_Light, type) == 36 && offsetof(FBX_Light, params) == 48 &&
              sizeof(FBX_Light_Spot) == 48 && offsetof(FBX_Light, animations) == 96);
static_assert(offsetof(FBX_Animation, time_range) == 24 && offsetof(FBX_Animation, duration) == 32);
static_assert(offsetof(FBX_Keyframe_Animation, id) == 16 && offsetof(FBX_Vertex_Animation, id) == 16);

// Records are allocated, copied and freed whole.
static_assert(std::is_trivially_copyable_v<FBX_Mesh> && std::is_trivially_copyable_v<FBX_Scene> &&
              std::is_trivially_copyable_v<FBX_Light> && std::is_trivially_copyable_v<FBX_Vertices>);

}  // namespace assetry
