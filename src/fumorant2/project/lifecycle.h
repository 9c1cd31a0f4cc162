#pragma once
// Creating, advancing and freeing the open project, and two small services on it.
//
//   Project* p = fumorant2::new_project_with_graph(graph::new_context(&registry), settings.general);
//   fumorant2::step_project(p, clock, settings.general.sync_timeline_to_sim);   // every frame
//   fumorant2::delete_project(p);

#include <string>
#include <string_view>

#include "fumorant2/project/app_settings.h"
#include "fumorant2/project/project.h"
#include "fumorant2/project/project_services.h"

namespace vfsys {
struct Context;
}

namespace fumorant2 {

// Makes a new project current, freeing the previous one: the configured template
// project, else (with_default_graph) the built-in default project, else an empty graph.
// A template that cannot be loaded is reported once through the dialog hook.
void new_project(const Project_Services& services, bool with_default_graph);

// A project that owns the graph, with the default settings, a default camera made through
// the graph's registry, playback from play_on_load and an undo history of
// max_undo_history entries.
Project* new_project_with_graph(graph::Context* graph, const General_Settings& general);

// Hands every imported asset back to its importer, then frees the project and all it owns.
// nullptr does nothing.
void delete_project(Project* project);

// Sets the time to `clock` (set_time) or, while playing, advances it by one simulation
// step per distinct clock value; wraps it into the loop region; then brings the graph to
// the time. Stopped playback ends recording.
void step_project(Project* project, double clock, bool set_time);

// The file's base name before its first "."; "Untitled" for a project without a path.
std::string get_project_short_name(const Project* project, vfsys::Context* vfsys_ctx);

// Removes the first tag equal to the text in its stored form: outer spaces trimmed, inner
// spaces as "-", no "#".
void project_remove_tag(Project* project, std::string_view tag);

// Appends the text as a tag in the stored form, moving an equal tag to the end; a text
// that is empty in that form adds nothing.
void project_add_tag(Project* project, std::string_view tag);

}  // namespace fumorant2
