/*
 * Imports an Ogawa-packed Alembic archive as one scene record, and releases such a scene again.
 * The archive is loaded into a local Archive. The takes are derived first, because they fill the
 * Import_State from which the camera and mesh readers take their take ids and the take count.
 * Cameras and meshes are then found by schema and converted. Every string and array placed in the
 * scene is an owned copy made through make_string or make_slice, so the archive can go when the
 * import returns, and abc_free_scene releases those copies.
 */
#include "assetry/abc/scene_import.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "assetry/abc/reader.h"
#include "assetry/abc/scene_building.h"
#include "assetry/abc/scene_lookup.h"
#include "runtime/log.h"

namespace alembic {

namespace {

// Frames per second of acyclic sample times: one over the median step between them, 1
// when they never advance.
double median_step_rate(const std::vector<Chrono>& times) {
    std::vector<double> steps;
    for (size_t i = 1; i < times.size(); ++i) steps.push_back(times[i] - times[i - 1]);
    // Fewer than two times give no step, so the rate falls back to 1.
    if (steps.empty()) return 1;
    std::sort(steps.begin(), steps.end());
    const size_t middle = steps.size() / 2;
    // E.g. times 0, 0.04, 0.08, 0.2 give sorted steps 0.04, 0.04, 0.12, a median of 0.04 and so 25
    // per second; with an even number of steps the two middle ones are averaged.
    const double median = steps.size() % 2 == 1 ? steps[middle] : (steps[middle - 1] + steps[middle]) / 2;
    // A median of zero or less, from times that stay put or go back, gives 1 instead of being
    // divided by.
    return median > 0 ? 1 / median : 1;
}

// One take per time sampling from index 1 on; the map says which take a sampling is.
std::vector<assetry::FBX_Animation> find_all_animations(const Archive& archive, double frame_rate,
                                                        Import_State* state) {
    std::vector<assetry::FBX_Animation> takes;
    // Time sampling 0 is skipped, so take k-1 comes from sampling k.
    for (size_t k = 1; k < archive.time_samplings.size(); ++k) {
        const Time_Sampling& sampling = archive.time_samplings[k];
        const double per_cycle = sampling.type.num_samples_per_cycle;
        const double time_per_cycle = sampling.type.time_per_cycle;
        const double first = sampling.sample_times.empty() ? 0 : sampling.sample_times.front();
        const double last = sampling.sample_times.empty() ? 0 : sampling.sample_times.back();

        assetry::FBX_Animation take;
        take.name = make_string(fmt::format("animation{}", k));
        // The frame count comes from max_samples at the same index as the sampling.
        take.frame_count = uint32_t(archive.max_samples[k]);
        take.time_range.beg = float(first);
        if (sampling.type.num_samples_per_cycle == acyclic_samples_per_cycle) {
            // No cycle to take a rate from (samples per cycle over the acyclic marker is
            // 0): the stored times give the range.
            take.frame_rate = float(frame_rate > 0 ? frame_rate : median_step_rate(sampling.sample_times));
            take.time_range.end = float(last);
        } else {
            // Cyclic samplings take samples per cycle over time per cycle; e.g. 1 sample per 1/24
            // s gives 24.
            take.frame_rate = float(time_per_cycle > 0 ? per_cycle / time_per_cycle : 1);
            // With one sample per cycle the range spans frame_count frames from the first time;
            // e.g. 48 frames at 24 from 0 end at 2.0. With more samples per cycle it ends one
            // frame step past the last stored time.
            take.time_range.end = sampling.type.num_samples_per_cycle == 1
                                      ? float(take.frame_count / take.frame_rate + first)
                                      : float(1 / take.frame_rate + last);
        }
        take.duration = take.time_range.end - float(first);
        // The key is an address inside archive.time_samplings, so the map is only meaningful while
        // that vector is left unchanged.
        state->takes[&sampling] = k - 1;
        takes.push_back(take);
    }
    state->take_count = takes.size();
    return takes;
}

std::vector<assetry::FBX_Camera> find_all_cameras(const Import_State& state) {
    std::vector<const Object_Header*> headers;
    // The search covers the descendants of the top object, not the top object itself.
    find_all_objects_by_schema(state.archive->top, &headers, "AbcGeom_Camera_v1");
    std::vector<assetry::FBX_Camera> cameras;
    for (const Object_Header* header : headers) cameras.push_back(read_camera(state, *header));
    return cameras;
}

// The meshes that can be read; `found` counts the archive's meshes.
std::vector<assetry::FBX_Mesh> find_all_meshes(const Import_State& state, size_t* found) {
    std::vector<const Object_Header*> headers;
    find_all_objects_by_schema(state.archive->top, &headers, "AbcGeom_PolyMesh_v1");
    *found = headers.size();
    std::vector<assetry::FBX_Mesh> meshes;
    for (const Object_Header* header : headers) {
        assetry::FBX_Mesh mesh;
        // A skipped mesh is not pushed, so the difference between `found` and the result is the
        // number lost.
        if (read_mesh(state, *header, &mesh)) meshes.push_back(mesh);
    }
    return meshes;
}

}  // namespace

bool abc_test(assetry::Context*, vfsys::Stream stream) {
    if (!stream->ok) return false;
    std::optional<uint64_t> size = vfsys::stream_size(stream);
    // Besides a size that cannot be had, a size with bit 63 set is rejected.
    if (!size || (*size >> 63) != 0) return false;
    // The magic is read from the start of the stream, whatever position it was left at.
    stream->position = 0;
    std::optional<std::array<char, 5>> magic = vfsys::stream_read_value<std::array<char, 5>>(stream);
    return magic && std::memcmp(magic->data(), "Ogawa", 5) == 0;
}

assetry::FBX_Scene* abc_import_scene(std::span<const uint8_t> file, double frame_rate) {
    Archive archive;
    // A load error is only logged by name, and no scene is allocated.
    if (Error e = load_ogawa_archive_from_data(file, &archive); e != Error::None) {
        runtime::log_error("Failed to load Ogawa archive {}", error_name(e));
        return nullptr;
    }
    auto* scene = new (std::nothrow) assetry::FBX_Scene{};
    if (scene == nullptr) return nullptr;

    Import_State state;
    state.archive = &archive;
    // The takes come first: find_all_animations fills `state`, which find_all_cameras and
    // find_all_meshes then read.
    scene->animations = make_slice(find_all_animations(archive, frame_rate, &state));
    scene->cameras = make_slice(find_all_cameras(state));

    size_t found = 0;
    const std::vector<assetry::FBX_Mesh> meshes = find_all_meshes(state, &found);
    assetry::FBX_Model model;
    model.meshes = make_slice(meshes);
    // The scene always holds exactly one model, even when it has no meshes.
    scene->models = make_slice(std::vector{model});
    const size_t lost = found - meshes.size();
    // E.g. 3 found and 0 read fails the import, 3 found and 1 read warns about 2, and 0 found
    // returns a scene without meshes.
    if (lost > 0 && lost == found) {
        // An archive whose every mesh was lost is not an empty scene.
        runtime::log_error("None of the {} meshes of the Alembic archive can be read", found);
        // Releases the takes, cameras and meshes made so far together with the scene.
        abc_free_scene(scene);
        return nullptr;
    }
    if (lost > 0) runtime::log_warn("{} of the {} meshes of the Alembic archive cannot be read and are left out", lost, found);
    return scene;
}

bool abc_read(assetry::Context*, vfsys::Stream stream, uint64_t, void** data) {
    *data = nullptr;
    std::optional<std::vector<uint8_t>> bytes = vfsys::stream_read_all(stream);
    if (!bytes) return false;
    *data = abc_import_scene(*bytes, 0);
    return *data != nullptr;
}

// Places the reader after the "VDB" reader in the probe order.
bool register_abc_reader(assetry::Context* ctx) { return assetry::register_reader_after(ctx, abc_reader, "VDB"); }

void abc_free(assetry::Context*, void* data) { abc_free_scene(static_cast<assetry::FBX_Scene*>(data)); }

void abc_free_scene(assetry::FBX_Scene* scene) {
    if (scene == nullptr) return;
    // Each owned string and frame array is released before the array of records that holds it.
    for (assetry::FBX_Animation& take : scene->animations) delete[] take.name.data;
    delete[] scene->animations.data;
    for (assetry::FBX_Camera& camera : scene->cameras) {
        delete[] camera.name.data;
        for (assetry::FBX_Keyframe_Animation& a : camera.animations) delete[] a.frames.data;
        delete[] camera.animations.data;
    }
    delete[] scene->cameras.data;
    for (assetry::FBX_Model& model : scene->models) {
        // delete_mesh recognises vertices that point into the mesh's first animation frame, so
        // they are freed only once.
        for (assetry::FBX_Mesh& mesh : model.meshes) delete_mesh(&mesh);
        delete[] model.meshes.data;
    }
    delete[] scene->models.data;
    delete scene;
}

}  // namespace alembic
