/*
 * Resolves the output paths of Render, VDB export and particle export nodes, and runs the path
 * checks and the overwrite prompt that come before an export. Each path goes through the node
 * type's own filename function, using the host's path variables. The folder comes from expanding a
 * one-letter file name through that same function. confirm_overwrite stores a continuation in
 * ctx->pending and raises a popup; overwrite_prompt_answer later reads it back through the popup's
 * data pointer, so the context has to outlive the popup.
 */
#include "fumorant2/export/export_paths.h"

#include <utility>

#include "fumorant2/export/export_frames.h"
#include "fumorant2/export/export_popups.h"
#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/output_names.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/project/app_settings.h"
#include "fumorant2/setup/graph_queries.h"
#include "runtime/log.h"
#include "vfsys/vfsys.h"

namespace fumorant2 {

std::string get_export_node_filename(const Export_Host& host, graph::Node* node, int64_t frame, int64_t row) {
    // The variables are fetched through the host callback on every call, before the node type is
    // known.
    const std::vector<nodes::Caller_Variable> variables = host.path_variables(host.app);
    if (auto* vdb = typed_node<nodes::Node_Export_VDB>(node))
        return nodes::node_export_vdb_get_filename(vdb, frame, variables);
    if (auto* particles = typed_node<nodes::Node_Export_Particles>(node))
        return nodes::node_export_particles_get_filename(particles, frame, variables);
    if (auto* render = typed_node<nodes::Node_Render>(node)) {
        // Out-of-range rows give an empty path instead of indexing past the rows.
        if (render->rows.empty() || row < 0 || size_t(row) >= render->rows.size()) return {};
        return nodes::node_render_get_filename(render, &render->rows[size_t(row)]->dst.name, frame, variables);
    }
    // Nodes of any other type log an error and give an empty path.
    runtime::log_error("Expected export node");
    return {};
}

Export_Path_Fields export_path_fields(graph::Node* node) {
    if (node == nullptr) return {};
    if (auto* vdb = typed_node<nodes::Node_Export_VDB>(node)) return {&vdb->directory, &vdb->filename};
    if (auto* particles = typed_node<nodes::Node_Export_Particles>(node))
        return {&particles->directory, &particles->filename};
    if (auto* render = typed_node<nodes::Node_Render>(node)) return {&render->directory, &render->filename};
    return {};
}

std::string get_export_node_folder(const Export_Host& host, graph::Node* node) {
    std::string* filename = export_path_fields(node).filename;
    if (filename == nullptr) return {};
    // The path of a plain file name, through the node's own expansion, less that name:
    // the directory gets exactly the variables and numbering its real paths get.
    const std::string kept = std::exchange(*filename, "f");
    const std::string path = get_export_node_filename(host, node, 0, 0);
    *filename = kept;
    // For a Render node without rows the path is empty, so no slash is found and the folder is
    // empty too.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash == 0 ? 1 : slash);  // "/f.abc" of an empty directory: the root
}

bool export_node_files_stay_inside(const Export_Host& host, graph::Node* node) {
    // Nodes without path fields have no folder to leave, so they pass.
    if (export_path_fields(node).filename == nullptr) return true;
    // Both sides use the same variables and frame 0, so only the file name template can make the
    // file leave the folder.
    return nodes::path_is_inside(get_export_node_folder(host, node), get_export_node_filename(host, node, 0, 0));
}

bool export_path_is_valid(vfsys::Context* fs, std::string_view path) {
    std::optional<vfsys::Resolved_Path> resolved = vfsys::find_mount_for_path(fs, path);
    // A path that no mount takes, or that resolves to an empty path within its mount, is invalid.
    if (!resolved || resolved->path.empty()) return false;
    std::string_view rest = resolved->path;
    auto is_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    // Drops a drive prefix such as "C:" so that its colon is not taken as a forbidden character.
    if (rest.size() >= 2 && is_letter(rest[0]) && rest[1] == ':') rest.remove_prefix(2);
    // Resolving turned back slashes into "/", so "\\?" arrives as "//?".
    if (rest.starts_with("//?") || rest.starts_with("//.")) rest.remove_prefix(3);
    // For example, "C:/out/a.vdb" passes, while "out/a?.vdb" fails on '?'.
    return rest.find_first_of(":*?\"<>|") == std::string_view::npos;
}

bool export_first_file_exists(Export_Context* ctx, graph::Node* node) {
    bool absolute_frames = false;
    bool single_file = false;
    if (auto* vdb = typed_node<nodes::Node_Export_VDB>(node)) {
        absolute_frames = vdb->absolute_frames;
    } else if (auto* render = typed_node<nodes::Node_Render>(node)) {
        absolute_frames = render->absolute_frames;
    } else if (auto* particles = typed_node<nodes::Node_Export_Particles>(node)) {
        absolute_frames = particles->absolute_frames;
        single_file = particles->single_file;
    } else {
        return false;
    }
    // A single-file node writes its one file without a frame number (-1).
    const int64_t frame = single_file ? -1 : absolute_frames ? export_frame_range(node).first : 0;
    // Row 0 only: for a Render node, only the first destination row's file is checked.
    const std::string path = get_export_node_filename(ctx->host, node, frame, 0);
    // A path no mount takes counts as missing: the path check reports it.
    std::optional<vfsys::Resolved_Path> resolved = vfsys::find_mount_for_path(ctx->host.vfsys, path);
    // A query that returns a value means the file is there.
    return resolved && vfsys::mount_query(resolved->mount, resolved->path).has_value();
}

bool confirm_overwrite(Export_Context* ctx, std::span<graph::Node* const> nodes,
                       void (*continuation)(Export_Context* ctx)) {
    // Stops at the first node whose file exists, so one prompt covers all the nodes.
    for (graph::Node* node : nodes) {
        if (!export_first_file_exists(ctx, node)) continue;
        // Stored before the popup is shown, because the answer handler reads it from ctx.
        ctx->pending.continuation = continuation;
        show_popup(ctx->host, "Files will be overwritten", "Export will result in files being overwritten.",
                   "Some or all of the exported files already exist, continuing to export will result in these "
                   "files being overwritten.",
                   "popup_warning", {"Overwrite", "Cancel", "Disable Warning"}, overwrite_prompt_answer, ctx);
        // False tells the caller to stop; the export goes on only through the prompt's answer.
        return false;
    }
    return true;
}

void overwrite_prompt_answer(void* data, int64_t button) {
    auto* ctx = static_cast<Export_Context*>(data);
    // Cancel and Disable Warning leave the stored continuation uncalled.
    if (button == 0 && ctx->pending.continuation != nullptr) ctx->pending.continuation(ctx);
    // Without host settings, Disable Warning has no effect.
    if (button == 2 && ctx->host.settings != nullptr) ctx->host.settings->export_warn_on_overwrite = false;
}

}  // namespace fumorant2
