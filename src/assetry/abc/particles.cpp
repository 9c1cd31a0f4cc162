/*
 * Writes particle caches through the generic Alembic writer. Open resolves the path and opens a
 * paged write stream with the writer on it. It then adds one transform object per system with a
 * points object beneath it, and records that system's per-frame property handles in the map under
 * its name. After that it writes the object headers and sets the top object. particles_write_frame
 * finds a system by name and writes each of its properties' samples at one frame index. Close
 * fills unwritten frames with empty samples; when anything failed, it drops the target and flags
 * the stream failed so the file is removed. The complete flag carries success from open through
 * every frame to close.
 */
#include "assetry/abc/particles.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/log.h"

namespace alembic {

namespace {

// Pages for the archive's stream: the writer patches small slots all over the file.
constexpr vfsys::Cache_Policy archive_cache_policy{4096, 256};

// Writer callback, with user being the stream handed to writer_init. It loops because
// stream_write_at may write fewer bytes than asked. A return of 0 counts as failure, so a stalled
// stream ends the loop instead of spinning.
bool write_to_stream(void* user, std::span<const uint8_t> bytes, uint64_t offset) {
    auto stream = static_cast<vfsys::Stream>(user);
    for (uint64_t done = 0; done < bytes.size();) {
        uint64_t n = vfsys::stream_write_at(stream, bytes.data() + done, bytes.size() - done, offset + done);
        if (n == 0) return false;
        done += n;
    }
    return true;
}

// Views any contiguous range (vector, std::array, C array) as its raw bytes without copying. The
// span is valid only while the values live.
template <typename Range>
std::span<const uint8_t> bytes_of(const Range& values) {
    std::span<const std::byte> bytes = std::as_bytes(std::span(values));
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

using Metadata = std::vector<Writer_Metadata_Entry>;

// A scalar of the transform with its single sample, on time sampling 0.
Writer_Property* add_xform_value(Writer* w, std::string_view name, Data_Type type,
                                 std::span<const uint8_t> sample) {
    const std::span<const uint8_t> samples[] = {sample};
    return writer_add_prop(w, {.name = name,
                               .type = Property_Type::Scalar,
                               .data_type = type,
                               .time_sampling_index = 0,
                               .samples = samples});
}

// A property that takes one sample per frame, on time sampling 1.
Writer_Property* add_per_frame(Writer* w, std::string_view name, Property_Type type, Data_Type data_type,
                               const Metadata& metadata, uint32_t sample_count) {
    // No samples are given here. next_sample_index is set to sample_count, so one slot per frame
    // is placed now and later filled by index through writer_write_sample.
    return writer_add_prop(w, {.name = name,
                               .type = type,
                               .data_type = data_type,
                               .metadata = metadata,
                               .time_sampling_index = 1,
                               .next_sample_index = sample_count});
}

// Compounds carry no data type or sampling; their children are attached afterwards with
// writer_prop_add_prop.
Writer_Property* add_compound(Writer* w, std::string_view name, const Metadata& metadata) {
    return writer_add_prop(w, {.name = name, .type = Property_Type::Compound, .metadata = metadata});
}

// An empty configured name selects the default. For example, an empty colors_name gives "texture".
std::string_view name_or(std::string_view name, std::string_view fallback) {
    return name.empty() ? fallback : name;
}

// Builds one system's subtree under top. First comes a transform object whose .xform compound
// holds constant identity values. Then comes a points object whose .geom compound holds bounds,
// ids, positions, velocities and .arbGeomParams for the optional attributes. Handles of attributes
// whose flag is absent stay null.
Particles_Writer_Properties add_system(Writer* w, Writer_Object* top, const Particles_System& system,
                                       uint32_t sample_count) {
    constexpr auto F32 = Plain_Old_Data_Type::Float32;
    constexpr auto F64 = Plain_Old_Data_Type::Float64;

    Writer_Object* xform_object = writer_add_obj(
        w, system.name,
        Metadata{{"schema", "AbcGeom_Xform_v3"}, {"schemaObjTitle", "AbcGeom_Xform_v3:.xform"}});
    writer_obj_add_child(top, xform_object);
    Writer_Property* xform = add_compound(w, ".xform", {{"schema", "AbcGeom_Xform_v3"}});
    writer_obj_add_prop(xform_object, xform);
    // A row-major 4×4 identity, stored as one Float64 sample of extent 16.
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const uint8_t inherits = 1;
    const uint8_t matrix_operation = 0x30;
    writer_prop_add_prop(xform, add_xform_value(w, ".vals", {F64, 16}, bytes_of(identity)));
    writer_prop_add_prop(xform, add_xform_value(w, ".inherits", {Plain_Old_Data_Type::Boolean, 1}, {&inherits, 1}));
    writer_prop_add_prop(xform, add_xform_value(w, ".ops", {Plain_Old_Data_Type::Uint8, 1}, {&matrix_operation, 1}));

    // Both objects take system.name; the points object is told apart by being the transform
    // object's child.
    Writer_Object* points = writer_add_obj(w, system.name,
                                           Metadata{{"schema", "AbcGeom_Points_v1"},
                                                    {"schemaBaseType", "AbcGeom_GeomBase_v1"},
                                                    {"schemaObjTitle", "AbcGeom_Points_v1:.geom"}});
    writer_obj_add_child(xform_object, points);
    Writer_Property* geom =
        add_compound(w, ".geom", {{"schema", "AbcGeom_Points_v1"}, {"schemaBaseType", "AbcGeom_GeomBase_v1"}});
    writer_obj_add_prop(points, geom);

    Particles_Writer_Properties p;
    // Six Float64 values per frame, laid out as particles_bounds returns them: min x, y, z, then
    // max x, y, z.
    p.bounds_prop = add_per_frame(w, ".selfBnds", Property_Type::Scalar, {F64, 6}, {{"interpretation", "box"}},
                                  sample_count);
    p.ids_prop = add_per_frame(w, ".pointIds", Property_Type::Array, {Plain_Old_Data_Type::Uint64, 1},
                               {{"geoScope", "var"}}, sample_count);
    p.positions_prop = add_per_frame(w, "P", Property_Type::Array, {F32, 3},
                                     {{"interpretation", "point"}, {"geoScope", "var"}}, sample_count);
    p.velocities_prop = add_per_frame(w, ".velocities", Property_Type::Array, {F32, 3},
                                      {{"interpretation", "vector"}}, sample_count);
    for (Writer_Property* child : {p.bounds_prop, p.ids_prop, p.positions_prop, p.velocities_prop})
        writer_prop_add_prop(geom, child);
    Writer_Property* params = add_compound(w, ".arbGeomParams", {});
    writer_prop_add_prop(geom, params);

    // Colours exist only when the system's flag is set. Otherwise colors_prop stays null, which
    // write_frame and write_missing_frames test for.
    if (system.properties.has(Particles_Property::COLORS)) {
        p.colors_prop = add_per_frame(w, name_or(system.colors_name, "texture"), Property_Type::Array, {F32, 3},
                                      {{"arrayExtent", "1"},
                                       {"geoScope", "var"},
                                       {"interpretation", "vector"},
                                       {"isGeomParam", "true"},
                                       {"podExtent", "3"},
                                       {"podName", "float32_t"}},
                                      sample_count);
        writer_prop_add_prop(params, p.colors_prop);
    }
    // Metadata shared by the three one-float attributes below.
    const Metadata scalar_param = {{"arrayExtent", "1"},
                                   {"geoScope", "var"},
                                   {"isGeomParam", "true"},
                                   {"podExtent", "1"},
                                   {"podName", "float32_t"}};
    // Each entry points at the field of p to fill, so one loop can create whichever attributes the
    // system has.
    struct Optional {
        Particles_Property flag;
        std::string_view name;
        Writer_Property** handle;
    };
    const Optional optionals[] = {
        {Particles_Property::DENSITIES, name_or(system.densities_name, "density"), &p.densities_prop},
        {Particles_Property::AGES, name_or(system.ages_name, "age"), &p.ages_prop},
        {Particles_Property::SIZES, name_or(system.sizes_name, "size"), &p.sizes_prop},
    };
    for (const Optional& o : optionals) {
        if (!system.properties.has(o.flag)) continue;
        *o.handle = add_per_frame(w, o.name, Property_Type::Array, {F32, 1}, scalar_param, sample_count);
        writer_prop_add_prop(params, *o.handle);
    }
    return p;
}

// The particle count is the size of ids. Positions and velocities must match it before anything is
// written. Colours and attribute lists are only checked after the four base samples of this frame
// are written, so a mismatch there returns false with those already stored.
bool write_frame(Particles_Writer* pw, const Particles_Writer_Properties& p, const Particles_Sample& sample,
                 uint32_t index) {
    const size_t count = sample.ids.size();
    if (sample.positions.size() != count || sample.velocities.size() != count) return false;
    Writer* w = &pw->writer;
    // Bounds are derived from the positions here, never supplied by the caller.
    const std::array<double, 6> bounds = particles_bounds(sample.positions);
    if (!writer_write_sample(w, p.bounds_prop, bytes_of(bounds), index) ||
        !writer_write_sample(w, p.ids_prop, bytes_of(sample.ids), index) ||
        !writer_write_sample(w, p.positions_prop, bytes_of(sample.positions), index) ||
        !writer_write_sample(w, p.velocities_prop, bytes_of(sample.velocities), index))
        return false;
    // Whether colours are written depends on the system, through colors_prop. The sample's own
    // properties flags are not consulted.
    if (p.colors_prop != nullptr &&
        (sample.colors.size() != count ||
         !writer_write_sample(w, p.colors_prop, bytes_of(sample.colors), index)))
        return false;
    const std::pair<Writer_Property*, const std::vector<float>*> attributes[] = {
        {p.densities_prop, &sample.densities},
        {p.ages_prop, &sample.ages},
        {p.sizes_prop, &sample.sizes},
    };
    // A null property means the system lacks that attribute; its list in the sample is ignored.
    for (auto [property, values] : attributes) {
        if (property == nullptr) continue;
        if (values->size() != count || !writer_write_sample(w, property, bytes_of(*values), index))
            return false;
    }
    return true;
}

// "0-2, 5, 7": the frame numbers, ascending, with runs joined.
std::string frame_ranges(const std::vector<uint32_t>& frames) {
    std::string text;
    // Each pass extends end while the next frame is one more than the previous. For {0, 1, 2, 5,
    // 7} the runs are [0,3), [3,4) and [4,5), giving "0-2, 5, 7". The caller sorts and
    // deduplicates first.
    for (size_t i = 0; i < frames.size();) {
        size_t end = i + 1;
        while (end < frames.size() && frames[end] == frames[end - 1] + 1) ++end;
        if (!text.empty()) text += ", ";
        text += end - i == 1 ? fmt::format("{}", frames[i]) : fmt::format("{}-{}", frames[i], frames[end - 1]);
        i = end;
    }
    return text;
}

// Frames never written (an export cancelled half-way) would leave null slots, which
// other readers crash on; each gets the sample of a frame without particles instead.
bool write_missing_frames(Particles_Writer* pw) {
    // Systems are visited in name order so that warnings come out in a fixed order; unordered_map
    // iteration order is unspecified.
    std::vector<std::string_view> systems;
    for (const auto& [name, handles] : pw->particles) systems.push_back(name);
    std::sort(systems.begin(), systems.end());
    // Empty positions give six zeros, the bounds sample of a frame without particles.
    const std::array<double, 6> no_bounds = particles_bounds({});
    for (std::string_view name : systems) {
        const Particles_Writer_Properties& p = pw->particles.at(std::string(name));
        std::vector<uint32_t> missing;
        uint64_t frame_count = 0;
        for (Writer_Property* property : {p.bounds_prop, p.ids_prop, p.positions_prop, p.velocities_prop,
                                          p.colors_prop, p.densities_prop, p.ages_prop, p.sizes_prop}) {
            if (property == nullptr) continue;
            // frame_count ends as the written list size of the last property present; it is used
            // only in the warning text.
            frame_count = property->written.size();
            // Bounds need six values even for an empty frame, while every other property gets a
            // zero-length array.
            const std::span<const uint8_t> empty =
                property == p.bounds_prop ? bytes_of(no_bounds) : std::span<const uint8_t>{};
            // Each property is checked on its own, so a frame missing from several properties is
            // filled in each and pushed once per property.
            for (uint32_t frame : unwritten_samples(*property)) {
                if (!writer_write_sample(&pw->writer, property, empty, frame)) return false;
                missing.push_back(frame);
            }
        }
        if (missing.empty()) continue;
        // Sort and unique so that each missing frame is named once. For example, frame 3 missing
        // from bounds and ids, {3, 3}, becomes {3}.
        std::sort(missing.begin(), missing.end());
        missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
        runtime::log_warn("Alembic particle system '{}' was closed without frames {} of {}; they are stored "
                          "without particles",
                          name, frame_ranges(missing), frame_count);
    }
    return true;
}

}  // namespace

// REMOVE_ON_FAILURE lets particles_close_writer delete the file just by flagging the stream
// failed. The cache policy pages the many small patches the writer makes.
bool particles_open_writer(Particles_Writer* pw, vfsys::Context* ctx, std::string_view path, double frame_rate,
                           uint32_t sample_count, std::span<const Particles_System> systems) {
    pw->vfsys_ctx = ctx;
    std::optional<vfsys::Resolved_Path> resolved = vfsys::find_mount_for_path(ctx, path);
    if (!resolved) return false;
    using F = vfsys::Stream_Flag;
    pw->stream = vfsys::stream_open_file_on(ctx, resolved->mount, resolved->path,
                                            {F::WRITE, F::CREATE, F::REMOVE_ON_FAILURE}, archive_cache_policy);
    if (pw->stream == nullptr) return false;

    Writer* w = &pw->writer;
    // From here the writer reaches the file only through write_to_stream on pw->stream.
    if (!writer_init(w, {pw->stream, write_to_stream}, frame_rate, sample_count)) return false;
    // An unnamed top object is the parent of every system's transform object.
    Writer_Object* top = writer_add_obj(w, "", {});
    for (const Particles_System& system : systems) {
        // The entry is created before add_system, so a duplicate name is rejected before any of
        // its objects are added.
        auto [entry, added] = pw->particles.try_emplace(system.name, Particles_Writer_Properties{});
        if (!added) return false;  // two systems of one name could not be told apart
        entry->second = add_system(w, top, system, sample_count);
    }
    // write_object_headers writes the whole hierarchy and gives back the top group's reference,
    // which writer_set_top_object records.
    uint64_t top_group = 0;
    if (!write_object_headers(w, top, &top_group) || !writer_set_top_object(w, top_group)) return false;
    // Set only after every step succeeded; any earlier return leaves it false, so the close
    // removes the file.
    pw->complete = true;
    return true;
}

bool particles_write_frame(Particles_Writer* pw, std::string_view system, const Particles_Sample& sample,
                           uint32_t index) {
    // The map's key type is std::string, hence the copy for the lookup.
    auto it = pw->particles.find(std::string(system));
    if (it == pw->particles.end()) return false;
    if (write_frame(pw, it->second, sample, index)) return true;
    // A failed frame does not stop later calls, but the archive is now removed at close.
    pw->complete = false;
    return false;
}

// Accumulates in float. If every value on an axis is NaN, that axis keeps lo = FLT_MAX and hi =
// −FLT_MAX. For {(1,5,0), (3,2,0)} the result is {1, 2, 0, 3, 5, 0}.
std::array<double, 6> particles_bounds(std::span<const Float3> positions) {
    if (positions.empty()) return {};
    constexpr float big = std::numeric_limits<float>::max();
    float lo[3] = {big, big, big};
    float hi[3] = {-big, -big, -big};
    for (const Float3& p : positions)
        for (int axis = 0; axis < 3; ++axis) {
            // Comparisons with NaN are false, so a NaN never replaces the running value.
            if (p[axis] < lo[axis]) lo[axis] = p[axis];
            if (p[axis] > hi[axis]) hi[axis] = p[axis];
        }
    // The float extremes are widened to double for the Float64 bounds property.
    return {lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]};
}

void particles_close_writer(Particles_Writer* pw) {
    // Gap filling runs only for a writer still complete. If it fails, complete turns false and the
    // file is removed below.
    if (pw->stream != nullptr && pw->complete) pw->complete = write_missing_frames(pw);
    // A null stream means the open never got a stream or the writer is already closed; no failure
    // flags are set then.
    if (pw->stream != nullptr && !pw->complete) {
        // An incomplete archive is neither stamped nor kept.
        pw->writer.target = {};
        // Setting both flags on a stream opened with REMOVE_ON_FAILURE makes stream_close remove
        // the file.
        pw->stream->ok = false;
        pw->stream->failed = true;
    }
    // Reached for every writer, and followed by a reset to the default (closed) state, so a second
    // close finds a null stream.
    writer_destroy(&pw->writer);
    vfsys::stream_close(pw->stream);
    *pw = Particles_Writer{};
}

// The optional lists are resized only for the sample's own flags; the other lists keep their
// current size.
void particles_resize_sample(Particles_Sample* sample, size_t count) {
    sample->ids.resize(count);
    sample->positions.resize(count);
    sample->velocities.resize(count);
    const Particles_Properties used = sample->properties;
    if (used.has(Particles_Property::COLORS)) sample->colors.resize(count);
    if (used.has(Particles_Property::DENSITIES)) sample->densities.resize(count);
    if (used.has(Particles_Property::AGES)) sample->ages.resize(count);
    if (used.has(Particles_Property::SIZES)) sample->sizes.resize(count);
}

// Assigning a default sample frees every list's storage and clears the attribute flags.
void particles_destroy_sample(Particles_Sample* sample) { *sample = Particles_Sample{}; }

}  // namespace alembic
