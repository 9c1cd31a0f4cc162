/*
 * Builds the overlay's GPU programs from a fixed table of vertex and fragment source names and
 * keeps them current. Each source is expanded through the simulator's shader preprocessor, by
 * default against the built-in library, and the program goes into the `overlay.programs` slot its
 * table row names. A program whose text the expansion changed is created with no file names, so it
 * watches no files. `update_overlay_programs` first updates every built program and then hands
 * those unwatched ones to `reload_expanded_programs`, which expands them again and rebuilds only
 * when the FNV-1a hash of a text moved. The Shape slot has no row in the table, so creation leaves
 * it empty.
 */
#include "fumorant2/overlay/overlay_programs.h"

#include <array>
#include <tuple>
#include <utility>

#include "fumorant2/overlay/overlay_context.h"
#include "fumorant2/renderer/renderer_state.h"
#include "fumorant2/simulator/shader_preprocess.h"

namespace overlay {

namespace {

// One table row: the slot it fills in `overlay.programs` and the built-in names of its two
// sources.
struct Program_Source {
    Overlay_Program slot;
    const char* vs;
    const char* fs;
};

// The field preview, box and shape programs join this table with their drawing.
constexpr std::array<Program_Source, 16> sources = {{
    {Overlay_Program::Move, "shaders/Overlay/overlay_move_vs.glsl", "shaders/Overlay/overlay_move_fs.glsl"},
    {Overlay_Program::Rotate, "shaders/Overlay/overlay_rotate_vs.glsl", "shaders/Overlay/overlay_rotate_fs.glsl"},
    {Overlay_Program::Scale, "shaders/Overlay/overlay_scale_vs.glsl", "shaders/Overlay/overlay_scale_fs.glsl"},
    {Overlay_Program::Manipdot, "shaders/Overlay/overlay_manipdot_vs.glsl", "shaders/Overlay/overlay_manipdot_fs.glsl"},
    {Overlay_Program::Point_Light, "shaders/Overlay/overlay_point_light_vs.glsl",
     "shaders/Overlay/overlay_point_light_fs.glsl"},
    {Overlay_Program::Dir_Light, "shaders/Overlay/overlay_dir_light_vs.glsl", "shaders/Overlay/overlay_dir_light_fs.glsl"},
    {Overlay_Program::Ambient_Light, "shaders/Overlay/overlay_ambient_light_vs.glsl",
     "shaders/Overlay/overlay_ambient_light_fs.glsl"},
    {Overlay_Program::Spot_Light, "shaders/Overlay/overlay_spot_light_vs.glsl",
     "shaders/Overlay/overlay_spot_light_fs.glsl"},
    {Overlay_Program::Point_Force, "shaders/Overlay/overlay_point_force_vs.glsl",
     "shaders/Overlay/overlay_point_force_fs.glsl"},
    {Overlay_Program::Line_Force, "shaders/Overlay/overlay_line_force_vs.glsl", "shaders/Overlay/overlay_line_force_fs.glsl"},
    {Overlay_Program::Torus_Force, "shaders/Overlay/overlay_torus_force_vs.glsl",
     "shaders/Overlay/overlay_torus_force_fs.glsl"},
    {Overlay_Program::Vector_Force, "shaders/Overlay/overlay_vector_force_vs.glsl",
     "shaders/Overlay/overlay_vector_force_fs.glsl"},
    {Overlay_Program::Vector_Force_Arrow, "shaders/Overlay/overlay_vector_force_arrow_vs.glsl",
     "shaders/Overlay/overlay_vector_force_arrow_fs.glsl"},
    {Overlay_Program::Vector_Force_2d, "shaders/Overlay/overlay_vector_force_2d_vs.glsl",
     "shaders/Overlay/overlay_vector_force_2d_fs.glsl"},
    {Overlay_Program::Vector_Force_3d, "shaders/Overlay/overlay_vector_force_3d_vs.glsl",
     "shaders/Overlay/overlay_vector_force_3d_fs.glsl"},
    {Overlay_Program::Bbox, "shaders/Overlay/overlay_bbox_vs.glsl", "shaders/Overlay/overlay_bbox_fs.glsl"},
}};

}  // namespace

// The same expansion against the built-in shader library.
std::string expanded_overlay_source(const char* name) {
    return expanded_overlay_source(fumorant_simulator::builtin_shader_library(), name);
}

std::string expanded_overlay_source(const fumorant_simulator::Shader_Library& library, const char* name) {
    fumorant_simulator::Include_Set includes;
    fumorant_simulator::Local_Size local_size;
    // No defines and fresh include and local-size records; only the text and the success flag are
    // used. A failed expansion yields an empty string, which the callers read as a missing source.
    fumorant_simulator::Preprocessed p = fumorant_simulator::shader_preprocess(library, name, {}, includes, local_size);
    return p.ok ? std::move(p.text) : std::string();
}

std::string create_overlay_programs(Context& overlay) {
    for (const Program_Source& s : sources) {
        const std::string vs = expanded_overlay_source(s.vs), fs = expanded_overlay_source(s.fs);
        // The first row with a missing source stops the loop. The programs already built stay in
        // their slots for `destroy_overlay_programs`, and the message names only the vertex file.
        if (vs.empty() || fs.empty()) return std::string("the overlay program ") + s.vs + " has no source";
        // A reloaded file would come without its includes expanded: the file watch stays
        // off for sources that have them, and `reload_expanded_programs` expands them again.
        const bool expanded = vs != renderer::builtin_shader_text(s.vs) || fs != renderer::builtin_shader_text(s.fs);
        overlay.programs[size_t(s.slot)] =
            shader::render_program_create(vs, fs, expanded ? "" : s.vs, expanded ? "" : s.fs);
    }
    // An empty string tells the caller that every row was built.
    return {};
}

void destroy_overlay_programs(Context& overlay) {
    // Empty slots are skipped, such as the Shape slot or rows after a failed creation.
    for (auto& program : overlay.programs)
        if (program != nullptr) shader::render_program_destroy(std::move(program));
}

void update_overlay_programs(Context& overlay) {
    for (const std::unique_ptr<shader::Render_Program>& program : overlay.programs)
        if (program != nullptr) shader::render_program_update(*program);
    // Runs after the per-program update, so the programs that watch their own files have already
    // taken their changes.
    reload_expanded_programs(overlay, fumorant_simulator::builtin_shader_library());
}

void reload_expanded_programs(Context& overlay, const fumorant_simulator::Shader_Library& library) {
    // Without an override directory, or with overrides turned off, the included sources are never
    // expanded again.
    if (library.override_directory.empty() || !shader::shader_file_override_enabled()) return;
    for (const Program_Source& s : sources) {
        std::unique_ptr<shader::Render_Program>& program = overlay.programs[size_t(s.slot)];
        // A source without includes watches its own files.
        if (program == nullptr || program->hot_reload) continue;
        const std::string vs = expanded_overlay_source(library, s.vs), fs = expanded_overlay_source(library, s.fs);
        if (vs.empty() || fs.empty()) continue;
        // Unchanged text costs two hashes and no build, which keeps this cheap enough to run
        // before every pass.
        if (shader::fnv1a_64(vs) == program->vs_hash && shader::fnv1a_64(fs) == program->fs_hash) continue;
        std::unique_ptr<shader::Render_Program> rebuilt = shader::render_program_create(vs, fs, "", "");
        // A failed build keeps the program that worked; the same text is not tried again.
        if (rebuilt->valid) std::swap(program, rebuilt);
        else std::tie(program->vs_hash, program->fs_hash) = std::pair{rebuilt->vs_hash, rebuilt->fs_hash};
        // Either way `rebuilt` now holds the program that is not kept: the old one after a swap,
        // or the failed build.
        shader::render_program_destroy(std::move(rebuilt));
    }
}

}  // namespace overlay
