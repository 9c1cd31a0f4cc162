/*
 * Creates, replaces, advances and frees the open project held in current_project, and keeps its
 * tag list. new_project picks a source (the template file, the built-in default bytes, or a fresh
 * empty graph) and hands the result to make_current. make_current frees the old project before
 * publishing the new one through the activation hook. Every outside subsystem is reached only
 * through project_hooks, and empty slots are skipped. step_project moves the project's time and
 * then updates the graph at that time.
 */
#include "fumorant2/project/lifecycle.h"

#include <algorithm>
#include <cmath>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/project/project_hooks.h"
#include "fumorant2/project/project_load.h"
#include "graph/graph.h"
#include "graph/update.h"
#include "graph/walks.h"
#include "runtime/log.h"
#include "vfsys/path.h"

namespace fumorant2 {

// All slots start null, so until start-up fills them, every call through them is skipped.
Project_Hooks project_hooks;

namespace {

void make_current(Project* project) {
    // The old project is freed before the pointer changes. On the first call current_project is
    // null, so nothing is freed.
    delete_project(current_project);
    current_project = project;
    // The hook runs after the assignment, so it already sees the new project as current.
    if (project_hooks.project_activated != nullptr) project_hooks.project_activated(project);
}

void show_template_error() {
    if (project_hooks.show_dialog == nullptr) return;
    project_hooks.show_dialog({.title = "Template Project",
                               .heading = "The template project could not be loaded.",
                               .message = "The template project path can be changed in the preferences.",
                               .icon = "popup_error",
                               .button = "Okay"});
}

Project* load_default_project(const Project_Services& services) {
    // The bytes come from the services rather than from disk, and no messages are collected.
    Project* project = load_project_from_bytes(services, services.default_project, nullptr).project;
    if (project == nullptr) runtime::log_error("the built-in default project could not be loaded");
    return project;
}

}  // namespace

void new_project(const Project_Services& services, bool with_default_graph) {
    // Resetting first means a project built from scratch, which reads no configuration entry, does
    // not inherit the previous project's configuration.
    if (project_hooks.reset_variation_config != nullptr) project_hooks.reset_variation_config();
    if (!services.general->template_project.empty()) {
        const Project_Load load = load_project_from_file(services, services.general->template_project, nullptr);
        if (load.project != nullptr) {
            make_current(load.project);
            return;
        }
        // Only a failed template shows the dialog. The code then falls back as if no template were
        // set.
        show_template_error();
    }
    Project* project = with_default_graph ? load_default_project(services) : nullptr;
    // Also when the built-in project cannot be read: there is always a current project.
    if (project == nullptr) project = new_project_with_graph(graph::new_context(services.registry), *services.general);
    make_current(project);
}

Project* new_project_with_graph(graph::Context* graph, const General_Settings& general) {
    auto* project = new Project;
    project->graph = graph;
    project->playing = general.play_on_load;
    project->camera =
        static_cast<nodes::Node_Camera*>(graph::new_node(graph->registry, graph::type_id_of<nodes::Node_Camera>));
    undo::context_init(project->undo, general.max_undo_history);
    // Each new project resets the manipulator mode through the hook, including one built while
    // loading a file.
    if (project_hooks.set_manipulator_mode != nullptr) project_hooks.set_manipulator_mode(0);
    return project;
}

void delete_project(Project* project) {
    if (project == nullptr) return;
    // Assets are handed back before the delete, while the project and its asset objects still
    // exist.
    if (project_hooks.unimport_asset != nullptr)
        for (auto& [id, asset] : project->assets) project_hooks.unimport_asset(asset.get());
    delete project;
}

void step_project(Project* project, double clock, bool set_time) {
    if (project->playing) {
        if (set_time) {
            project->time = clock;
        } else if (clock != project->last_step_clock) {
            auto* simulation = graph::find_unique_node_of_type<nodes::Node_Simulation>(project->graph);
            // Without a Simulation node, each step is 1/60 s; with a timestep of 30, it is 1/30 s.
            // A rate below 1 is raised to 1, so no step is longer than one second.
            const double rate = simulation != nullptr ? simulation->timestep : 60.0;
            project->time += 1.0 / std::max(1.0, rate);
            project->last_step_clock = clock;
        }
        const auto [start, end] = project->settings.loop_region;
        // The wrap also runs after set_time, so a clock value past the region is folded back as
        // well.
        if (project->settings.loop && project->time >= end) {
            // A region shorter than a second repeats over one second.
            const double length = std::max(end - start, 1.0);
            // Take the region 0 to 2.1333 s (128 frames at 60) and a time of 2.15: x is 2.15, and
            // the time becomes 2.15 mod 2.1333, about 0.0167. For the region 1 to 1.5 with a time
            // of 2.1, the length is raised to 1 and the result is 1.1. copysign keeps the sign of
            // x, so a time below start folds back below start.
            const double x = project->time - start;
            project->time = start + std::copysign(std::fmod(std::fabs(x), length), x);
        }
    } else {
        // Recording stops whenever playback is off. The graph is still updated at the unchanged
        // time.
        project->recording = false;
    }
    graph::update_graph_at_time(project->graph, project->time, project->recording);
}

std::string get_project_short_name(const Project* project, vfsys::Context* vfsys_ctx) {
    if (project->path.empty()) return "Untitled";
    const std::string base = vfsys::path_basename(vfsys_ctx, project->path);
    // "smoke.v2.fumo" gives "smoke". A base name without a dot is returned whole.
    return base.substr(0, base.find('.'));
}

namespace {

// Outer spaces trimmed, inner spaces as "-", no "#".
std::string tag_normal_form(std::string_view tag) {
    while (tag.starts_with(' ')) tag.remove_prefix(1);
    while (tag.ends_with(' ')) tag.remove_suffix(1);
    // Example: "  #fire  smoke " becomes "fire--smoke". Each inner space becomes its own "-", and
    // only the space character is trimmed, not other blanks.
    std::string normalised;
    for (char c : tag) {
        if (c == '#') continue;
        normalised += c == ' ' ? '-' : c;
    }
    return normalised;
}

}  // namespace

void project_remove_tag(Project* project, std::string_view tag) {
    // Only the first equal tag is removed; any later copies stay.
    auto it = std::find(project->tags.begin(), project->tags.end(), tag_normal_form(tag));
    if (it != project->tags.end()) project->tags.erase(it);
}

void project_add_tag(Project* project, std::string_view tag) {
    std::string normalised = tag_normal_form(tag);
    // An empty tag could never be shown or removed by its text.
    if (normalised.empty()) return;
    // Erasing every equal tag before appending leaves at most one copy, and it sits at the end.
    std::erase(project->tags, normalised);
    project->tags.push_back(std::move(normalised));
}

}  // namespace fumorant2
