#pragma once
// The viewport overlay's one record: the gizmo meshes and programs (made at start-up),
// the manipulators of the manipulated node (rebuilt every frame), the manipulator mode
// and a copy of the viewing camera taken every frame.
//
// The manipulator arrays are resized in place every frame: records below the old length
// keep their state, new ones start zeroed, so a drag stays with its record's index.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "fumorant2/overlay/overlay_programs.h"
#include "fumorant2/overlay/vec_math.h"
#include "fumorant2/shader/render_program.h"
#include "tessel/rect.h"

namespace overlay {

using Quat = std::array<double, 4>;  // x, y, z, w

enum class Manip_Mode : int64_t { Move, Rotate, Scale, Hidden };

enum class Manip_Kind : int64_t {
    Transform,
    Point_Light,
    Dir_Light,
    Ambient_Light,
    Spot_Light,
    Point_Force,
    Line_Force,
    Torus_Force,
    Vector_Force_Grid,
    Noise_Force_Grid,
    Point_Force_Grid,
    Line_Force_Grid,
    Torus_Force_Grid,
    Vorticles_Grid,
    Simulation_Grid,
    Camera,
    Domain_Box,
    Shape
};

// Kinds whose Move gizmo has two target dots (a light's position and target, a camera).
inline bool has_target_dots(Manip_Kind kind) {
    return kind == Manip_Kind::Dir_Light || kind == Manip_Kind::Spot_Light || kind == Manip_Kind::Camera;
}

struct Manip {
    Vec3 position{};
    double screen_scale = 0;  // world length of one gizmo unit at `position`
    std::array<bool, 3> axis_hot{};  // a plane handle sets two
    std::array<int64_t, 3> hot_index{};
    bool center_hot = false;  // the centre dot; with target dots, the active dot
    bool handle_hot = false;
    bool hovered = false;
    bool modifier_held = false;  // Shift alone: the drag snaps to whole units
    bool dragging = false;
    std::array<double, 2> mouse_anchor{};
    std::array<double, 2> mouse_travel{};  // window pixels since the press, y down
    Vec3 start_position{};                 // `position` while idle: the drag's reference
    Vec3 offset{};
    Quat rotation{};
    Quat drag_rotation{};
    std::array<double, 2> start_ndc{};
    std::array<double, 2> drag_tangent{};
    Vec3 values{};
    Vec3 start_values{};
    std::array<bool, 3> full_ring{};
    Vec3 size{};
    Vec3 scale{};
    Manip_Kind kind = Manip_Kind::Transform;
    int64_t part = 0;  // with target dots: 0 the position's dot, 1 the target's
    Vec3 point_a{};
    Vec3 point_b{};
    Vec3 point_c{};
    Mat4 matrix{};
    double max_magnitude = 0;
    bool heatmap = false;
    double angle = 0;
    int64_t display_mode = 0;
    int64_t arrow_type = 0;
    int64_t axis = 0;
    int64_t color_mode = 0;
    int64_t max_index = 0;
    uint32_t grid_texture = 0;
};

// A Move result still to be written into the node: a drag under way, or one that ended
// this frame. The builders keep `position` equal to `start_position` while idle.
inline bool move_to_write(const Manip& m) { return m.dragging || m.position != m.start_position; }

// A GL storage buffer and the bytes it holds.
struct Ssbo {
    uint32_t name = 0;
    int64_t size = 0;
};

struct Mesh_Range {
    int64_t first = 0;
    int64_t count = 0;
};

// Indexes `Context::mesh_ranges`.
enum class Gizmo_Mesh : int64_t {
    Arrow_Normals = 5,
    Plane = 22,
    Bbox = 26,
    Shape = 27,
    Move = 28,
    Rotate = 29,
    Scale = 30,
    Point_Light = 31,
    Dir_Light = 32,
    Ambient_Light = 33,
    Spot_Light = 34,
    Point_Force = 35,
    Line_Force = 36,
    Torus_Force = 37,
    Vector_Force = 38,
    Vector_Force_Line = 39,
};
inline constexpr size_t GIZMO_MESH_COUNT = 41;

struct Context {
    uint32_t vao = 0;
    Ssbo vertices_ssbo;
    Ssbo line_vertices_ssbo;
    std::array<std::unique_ptr<shader::Render_Program>, OVERLAY_PROGRAM_COUNT> programs;  // by `Overlay_Program`
    std::vector<Manip> manips;           // the transform gizmos of the manipulated node
    std::vector<Manip> specific_manips;  // the node's own handles
    Manip_Mode mode = Manip_Mode::Move;
    // The viewing camera of this frame.
    Mat4 view_projection{};
    Vec3 camera_position{};
    Vec3 camera_forward{};
    Vec3 camera_right{};
    Vec3 camera_up{};
    double field_of_view = 0;  // horizontal, degrees, of the camera frame fitted into the viewport
    bool camera_moving = false;
    bool orthographic = false;
    double orthographic_width = 0;
    double aspect = 0;
    std::array<double, 2> ortho_extent{1, 1};  // NDC to the camera's orthographic offsets
    std::array<float, 3> ground_offset{};
    double size_factor = 1;
    double voxel_size = 0;
    uint32_t vector_grid_ssbo = 0;
    bool hovered = false;  // kept while the left button is held
    bool transform_hovered = false;
    std::array<int32_t, 2> max_size{};
    double ui_scale = 1;  // the UI scale the last picking used, for the drawing's screen scales
    std::vector<std::array<float, 4>> vertices;
    std::array<Mesh_Range, GIZMO_MESH_COUNT> mesh_ranges{};
};

// Resizes a manipulator array in place: the kept records keep their state, new ones are
// zero.
void set_manip_count(std::vector<Manip>& manips, size_t count);

// No handle of any record hovered or held: a new mode starts afresh.
void reset_manip_interaction(Context& overlay);

// Every record's `screen_scale`: a gizmo unit spans 140 pixels of the viewport's diagonal
// at a 60° field of view, whatever its distance, times the preference and the UI scale.
void update_manip_scale(Context& overlay, tessel::Rect viewport, double ui_scale);

}  // namespace overlay
