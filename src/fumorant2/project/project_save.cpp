/*
 * Builds a project container and writes it to a file. dump_project times project_to_bytes, which
 * encodes the thumbnail JPEG once and runs serialize_project on each pass of write_in_two_passes.
 * serialize_project writes the graph context, the space-joined tags, a list of metadata entries
 * and at most one thumbnail record. It stores their handles in the writer's header only on the
 * pass where is_writing holds. Only a non-empty container that was written atomically marks the
 * thumbnail committed, while every serialize_project call stamps the project with the running
 * program's version.
 */
#include "fumorant2/project/project_save.h"

#include <chrono>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/project/project_files.h"
#include "fumorant2/project/project_hooks.h"
#include "fumorant2/project/settings_entries.h"
#include "fumorant2/project/thumbnail_codec.h"
#include "fumorant2/project/thumbnail_record.h"
#include "fumorant2/serialize/graph_writer.h"
#include "runtime/log.h"
#include "vfsys/stream.h"

namespace fumorant2 {

namespace {

// Puts one space between tags and none at the ends: {"a", "b"} gives "a b", and an empty list
// gives an empty text.
std::string joined_tags(const std::vector<std::string>& tags) {
    std::string text;
    for (const std::string& tag : tags) {
        if (!text.empty()) text += ' ';
        text += tag;
    }
    return text;
}

// The default camera's fields are written only when the project has one. The current camera id
// entry is written in either case, so a project without a default camera still records which
// camera was chosen.
void append_camera_entries(std::vector<graph::Metadata_Entry>& entries, const Project& project) {
    if (const nodes::Node_Camera* camera = project.camera) {
        const auto& exposed = camera->exposed;
        entries.push_back({"default-camera.position", exposed.position});
        entries.push_back({"default-camera.yaw", exposed.yaw});
        entries.push_back({"default-camera.pitch", exposed.pitch});
        entries.push_back({"default-camera.roll", exposed.roll});
        entries.push_back({"default-camera.field_of_view", exposed.field_of_view});
        entries.push_back({"default-camera.orthographic_width", exposed.orthographic_width});
        entries.push_back({"default-camera.distance", camera->distance});
        entries.push_back({"default-camera.id", int64_t(camera->id)});
    }
    entries.push_back({"default-camera.current_camera_id", int64_t(project.current_camera_id)});
}

// Returns an empty array, meaning no thumbnail record, when there is no encoded image or no
// thumbnail. Otherwise it writes the image bytes first and then one record holding them, with the
// counts cast to 32 bits and the imported flag set from the thumbnail.
serialize::Array<serialize::Thumbnail_Record> write_thumbnail(serialize::Writer& writer, const Project& project,
                                                              std::span<const uint8_t> jpeg) {
    if (jpeg.empty() || project.thumbnail == nullptr) return {};
    const Project_Thumbnail& thumbnail = *project.thumbnail;
    serialize::Thumbnail_Record record;
    record.frame_count = uint32_t(thumbnail.frame_count);
    record.frame_rate = thumbnail.frame_rate;
    record.columns = uint32_t(thumbnail.columns);
    record.rows = uint32_t(thumbnail.rows);
    record.flags = thumbnail.imported ? serialize::thumbnail_imported : 0;
    record.image = serialize::write_bytes(writer, jpeg);
    return serialize::write_heap_array<serialize::Thumbnail_Record>(writer, std::span(&record, 1));
}

// Fractional milliseconds of a steady-clock span, for the save timing log line.
double milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

void serialize_project(serialize::Writer& writer, Project* project, std::span<const uint8_t> thumbnail_jpeg) {
    runtime::log_info("write graph context");
    serialize::write_graph_context(writer, project->graph);
    const serialize::String tags = serialize::write_string(writer, joined_tags(project->tags));

    std::vector<graph::Metadata_Entry> entries;
    // The reserve only spares reallocations; the entry list grows past 64 if the settings need it.
    entries.reserve(64);
    runtime::log_info("write metadata");
    entries.push_back({"fumorant_version", std::string(program_version)});
    runtime::log_info("write project settings");
    append_settings_entries(entries, project->settings, "project.");
    append_camera_entries(entries, *project);
    entries.push_back({"current_render_node_id", int64_t(project->current_render_node_id)});
    entries.push_back({"post_parameter_randomization", true});
    // With no hook installed the entry is still written, holding zero bytes.
    const std::vector<uint8_t> variation_config =
        project_hooks.dump_variation_config != nullptr ? project_hooks.dump_variation_config() : std::vector<uint8_t>{};
    entries.push_back({"variation_export_config", graph::Metadata_Bytes(std::as_bytes(std::span(variation_config)))});
    const auto metadata = serialize::write_metadata_entries(writer, entries);
    const auto thumbnail = write_thumbnail(writer, *project, thumbnail_jpeg);

    // The same writes run on every pass, which is why their content must match between passes, but
    // the header takes the handles only on the pass the writer reports as writing.
    if (serialize::is_writing(writer)) {
        writer.header.tags = tags;
        writer.header.project_metadata = metadata;
        writer.header.thumbnail = thumbnail;
    }
    // The version is stamped on every pass, even when the file write later fails.
    project->version = program_version;
}

serialize::Bytes project_to_bytes(Project* project, vfsys::Context* vfsys_ctx) {
    // Encoded once: both passes must see the same bytes.
    const std::vector<uint8_t> jpeg =
        project->thumbnail ? encode_thumbnail_jpeg(vfsys_ctx, *project->thumbnail) : std::vector<uint8_t>{};
    // Both passes get the same project and the same JPEG span; an empty result means the container
    // could not be made.
    return serialize::write_in_two_passes(false, [&](serialize::Writer& writer) {
        serialize_project(writer, project, jpeg);
    });
}

bool dump_project(Project* project, vfsys::Context* vfsys_ctx, std::string_view path) {
    runtime::log_info("dump project");
    const auto t0 = std::chrono::steady_clock::now();
    const serialize::Bytes bytes = project_to_bytes(project, vfsys_ctx);
    const auto t1 = std::chrono::steady_clock::now();
    // An empty container is never written, so the old file stays in place.
    const bool ok = !bytes.empty() && vfsys::write_entire_file_atomic(vfsys_ctx, path, bytes.span());
    // The committed flag changes only after a successful write; a failed save leaves it as it was.
    if (ok && project->thumbnail) project->thumbnail->committed = true;
    const auto t2 = std::chrono::steady_clock::now();
    runtime::log_info("time to save project: serialization {:.3f} ms; write file {:.3f} ms", milliseconds(t1 - t0),
                      milliseconds(t2 - t1));
    return ok;
}

}  // namespace fumorant2
