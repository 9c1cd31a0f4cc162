/*
 * Builds a Project from a project file's bytes. load_project_from_file reads the file, and
 * load_project_from_bytes opens a reader over the bytes. load_project_internal then rebuilds the
 * graph and wraps it in a new project. After that it fills in the settings, tags, version and
 * other entries, the default camera and the thumbnail from the file. A failed read-budget check
 * frees the half-built project. Only a complete load gets older-version conversion, seed
 * randomization and a first undo commit.
 */
#include "fumorant2/project/project_load.h"

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/older_files.h"
#include "fumorant2/project/settings_entries.h"
#include "fumorant2/project/thumbnail_codec.h"
#include "fumorant2/project/thumbnail_record.h"
#include "fumorant2/project/project_hooks.h"
#include "fumorant2/serialize/graph_reader.h"
#include "fumorant2/serialize/value_codec.h"
#include "graph/graph.h"
#include "runtime/log.h"
#include "vfsys/stream.h"

namespace fumorant2 {

namespace {

void read_tags(const serialize::Reader& reader, Project& project) {
    // Tags are stored as one space-separated string. "fire smoke" gives two tags, and an empty
    // string gives none.
    const std::string_view text = serialize::read_string(reader, reader.header.tags);
    if (text.empty()) return;
    size_t start = 0;
    while (true) {
        const size_t space = text.find(' ', start);
        // When no space is left, `space` is npos, and substr takes the rest of the text.
        project.tags.emplace_back(text.substr(start, space - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
}

// The value when the entry holds a T; else nullptr, logged.
template <typename T>
const T* entry_value(const graph::Metadata_Entry& entry) {
    const T* value = std::get_if<T>(&entry.value);
    // An entry with a value of the wrong kind is logged and its field keeps its current value. The
    // remaining entries are still read.
    if (value == nullptr) runtime::log_warn("project entry {} holds a value of another kind; skipped", entry.key);
    return value;
}

// Whether the file stores randomizations.
bool read_project_entries(const std::vector<graph::Metadata_Entry>& entries, Project& project) {
    bool randomizations_stored = false;
    for (const graph::Metadata_Entry& entry : entries) {
        if (entry.key == "fumorant_version") {
            if (auto* text = entry_value<std::string>(entry)) project.version = *text;
        } else if (entry.key == "current_render_node_id") {
            // Ids are stored as signed integers and reinterpreted as unsigned.
            if (auto* id = entry_value<int64_t>(entry)) project.current_render_node_id = uint64_t(*id);
        } else if (entry.key == "variation_export_config") {
            auto* bytes = entry_value<graph::Metadata_Bytes>(entry);
            if (bytes != nullptr && project_hooks.load_variation_config != nullptr)
                project_hooks.load_variation_config(
                    {reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()});
        } else if (entry.key == "post_parameter_randomization") {
            // Only the key's presence matters; its value is not read.
            randomizations_stored = true;
        }
    }
    return randomizations_stored;
}

void read_default_camera(const std::vector<graph::Metadata_Entry>& entries, Project& project) {
    nodes::Node_Camera* camera = project.camera;
    // Camera fields come from entries named with this prefix, such as "default-camera.yaw". An
    // entry of the wrong kind is skipped without a log.
    constexpr std::string_view prefix = "default-camera.";
    uint64_t camera_id = 0;
    uint64_t current_camera_id = 0;
    for (const graph::Metadata_Entry& entry : entries) {
        if (!entry.key.starts_with(prefix)) continue;
        const std::string_view rest = std::string_view(entry.key).substr(prefix.size());
        const auto* number = std::get_if<double>(&entry.value);
        const auto* integer = std::get_if<int64_t>(&entry.value);
        const auto* vector = std::get_if<std::array<double, 3>>(&entry.value);
        if (rest == "position" && vector) camera->exposed.position = *vector;
        else if (rest == "yaw" && number) camera->exposed.yaw = *number;
        else if (rest == "pitch" && number) camera->exposed.pitch = *number;
        else if (rest == "roll" && number) camera->exposed.roll = *number;
        else if (rest == "field_of_view" && number) camera->exposed.field_of_view = *number;
        else if (rest == "orthographic_width" && number) camera->exposed.orthographic_width = *number;
        else if (rest == "distance" && number) camera->distance = *number;
        else if (rest == "id" && integer) camera_id = uint64_t(*integer);
        else if (rest == "current_camera_id" && integer) current_camera_id = uint64_t(*integer);
    }
    // An id of 0, whether missing or stored, keeps the id the camera was made with. The current
    // camera id is treated the same way.
    if (camera_id != 0) camera->id = camera_id;
    if (current_camera_id != 0) project.current_camera_id = current_camera_id;
    // The update is called once, after all fields are set, so it sees the complete set of values
    // read from the file.
    camera->vtable->update(camera);
}

// A thumbnail whose image cannot be read is left out, so that the program takes a new one.
void read_thumbnail(const serialize::Reader& reader, Project& project) {
    const auto records = serialize::read_array(reader, reader.header.thumbnail);
    if (records.empty()) return;
    // Only the first record is used.
    const serialize::Thumbnail_Record record = records[0];
    auto thumbnail = std::make_unique<Project_Thumbnail>();
    thumbnail->image = decode_thumbnail_image(serialize::read_bytes(reader, record.image));
    // An image that cannot be decoded leaves the project with no thumbnail, and none of the
    // record's other fields are kept.
    if (thumbnail->image == nullptr) return;
    thumbnail->frame_count = record.frame_count;
    thumbnail->frame_rate = record.frame_rate;
    thumbnail->columns = record.columns;
    thumbnail->rows = record.rows;
    thumbnail->imported = (record.flags & serialize::thumbnail_imported) != 0;
    thumbnail->committed = true;
    project.thumbnail = std::move(thumbnail);
}

}  // namespace

// The comparison is byte by byte, not numeric. "1.0.9" counts as older, while "1.10.0" does not,
// because "0" sorts after ".". An empty version is older than any other.
bool version_is_older(std::string_view version) { return version < std::string_view("1.1.0"); }

Project_Load load_project_from_file(const Project_Services& services, std::string_view path, std::string* messages) {
    const auto bytes = vfsys::read_entire_file(services.vfsys_ctx, path);
    // A file that cannot be read is reported as an invalid path, with no project.
    if (!bytes) return {nullptr, serialize::Reader_Error::Invalid_Path};
    return load_project_from_bytes(services, *bytes, messages);
}

Project_Load load_project_from_bytes(const Project_Services& services, std::span<const uint8_t> bytes,
                                     std::string* messages) {
    serialize::Reader reader;
    const serialize::Reader_Error error = serialize::reader_init_from_bytes(reader, bytes);
    if (error != serialize::Reader_Error::None) return {nullptr, error};
    return load_project_internal(services, reader, messages);
}

Project_Load load_project_internal(const Project_Services& services, const serialize::Reader& reader,
                                   std::string* messages) {
    runtime::log_info("load project");
    // Resetting before the entries are read means a file without a variation_export_config entry
    // leaves the configuration in its reset state, not the previous project's.
    if (project_hooks.reset_variation_config != nullptr) project_hooks.reset_variation_config();
    const serialize::Graph_Read read = serialize::reader_to_graph_context(reader, *services.registry, {0, 0}, messages);
    // A graph returned along with an error is freed here. A null graph without an error is
    // reported as invalid data.
    if (read.error != serialize::Reader_Error::None || read.ctx == nullptr) {
        if (read.ctx != nullptr) graph::delete_context(read.ctx, true);
        return {nullptr, read.error != serialize::Reader_Error::None ? read.error : serialize::Reader_Error::Invalid_Data};
    }
    // The project owns the graph from here on, so any later failure frees it through
    // delete_project.
    Project* project = new_project_with_graph(read.ctx, *services.general);

    const std::vector<graph::Metadata_Entry> entries =
        serialize::read_metadata_entries(reader, reader.header.project_metadata);
    assign_value(entries, project->settings, "project.");
    read_tags(reader, *project);
    // The version is cleared so that a file without fumorant_version reads as empty, and so as
    // older.
    project->version.clear();
    const bool randomizations_stored = read_project_entries(entries, *project);
    read_default_camera(entries, *project);
    read_thumbnail(reader, *project);
    // The budget check comes after every section has been read, so it covers all of them. On
    // failure the whole project is freed, and its assets go back through the importer hook.
    if (const serialize::Reader_Error error = serialize::check_read_budget(reader); error != serialize::Reader_Error::None) {
        delete_project(project);
        return {nullptr, error};
    }
    // Conversion and randomization run only on a project that has passed the budget check.
    if (version_is_older(project->version)) convert_older_nodes(project->graph);
    if (!randomizations_stored) randomize_seed_parameters(project->graph);

    // The loaded graph becomes the first undo commit. Saving its counter marks the project as
    // having no unsaved changes.
    undo::commit(project->undo, project->graph);
    project->saved_undo_counter = project->undo.commit_counter;
    return {project, serialize::Reader_Error::None};
}

}  // namespace fumorant2
