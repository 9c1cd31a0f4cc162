// Cameras of an archive as scene records: lens values from ".core", placement from
// the parent's transforms, and per-frame placement and field of view as a take.

#include <cmath>

#include "assetry/abc/scene_building.h"
#include "assetry/abc/scene_lookup.h"
#include "assetry/abc/scene_xform.h"

namespace alembic {

namespace {

constexpr double radians_to_degrees = 57.29577951308232;

struct Lens {
    float film_width = 0;
    float film_height = 0;
    float field_of_view = 0;
    float near_plane = 0;
    float far_plane = 0;
};

// Lens values from a ".core" sample: apertures in centimetres, clipping planes in
// centimetres (zero or less means none).
Lens lens_of(const Matrix44& k) {
    Lens lens;
    lens.film_width = float(k[1] * 10);
    lens.film_height = float(k[3] * 10);
    lens.field_of_view = float(2 * std::atan2(k[1] * 10, k[0] * 2) * radians_to_degrees);
    lens.near_plane = k[14] > 0 ? float(std::max(k[14], 0.1) * 0.01) : 0.1f;
    lens.far_plane = k[15] > 0 ? float(std::max(k[15], 0.1) * 0.01) : 1000.0f;
    return lens;
}

assetry::FBX_Transform field_of_view_frame(float field_of_view) {
    return {.translation = {{field_of_view, 0, 0, 0}}, .rotation = {{0, 0, 0, 1}}, .scale = {{1, 1, 1, 0}}};
}

}  // namespace

assetry::FBX_Camera read_camera(const Import_State& state, const Object_Header& header) {
    assetry::FBX_Camera camera;
    const Scalar_Property_Data* core =
        get_scalar_property(get_compound_property(&header.object->properties, ".geom"), ".core");
    std::optional<Matrix44> first_core = read_matrix_sample(core, 0);
    Lens lens = first_core ? lens_of(*first_core) : Lens{};
    camera.film_width = lens.film_width;
    camera.film_height = lens.film_height;
    camera.field_of_view = lens.field_of_view;
    camera.near_plane = lens.near_plane;
    camera.far_plane = lens.far_plane;

    const Object* parent = header.object->parent;
    std::vector<Matrix44> matrices = parent ? read_global_xform(parent) : std::vector<Matrix44>{};
    camera.transform = matrices.empty() ? identity_transform : decompose_matrix(matrices[0], true);
    camera.name = make_string(header.name);
    if (state.take_count == 0) return camera;

    const uint64_t take = core ? state.take_of(core->header->header.time_sampling) : 0;
    const size_t core_samples = core ? core->samples.size() : 0;
    const size_t frame_count = std::max(core_samples, matrices.size());
    std::vector<assetry::FBX_Transform> frames;
    frames.reserve(2 * frame_count);
    for (size_t f = 0; f < frame_count; ++f) {
        // A list shorter than the frames holds its last placement.
        frames.push_back(matrices.size() > 1 ? decompose_matrix(matrices[std::min(f, matrices.size() - 1)], true)
                                             : camera.transform);
        float field_of_view = camera.field_of_view;
        if (core_samples > 1) {
            std::optional<Matrix44> k = read_matrix_sample(core, f);
            field_of_view = k ? lens_of(*k).field_of_view : 0;
        }
        frames.push_back(field_of_view_frame(field_of_view));
    }
    std::vector<assetry::FBX_Keyframe_Animation> animations(state.take_count);
    animations[take].id = take;
    animations[take].frames = make_slice(frames);
    camera.animations = make_slice(animations);
    if (camera.animations.empty()) delete[] animations[take].frames.data;
    return camera;
}

}  // namespace alembic
