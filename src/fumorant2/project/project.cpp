/*
 * Defines current_project and the Project destructor, and works out which camera the view and the
 * renderer use. Both camera lookups go through find_node_of_type_by_id. A stale id, or an id
 * naming another type of node, therefore falls back to something else instead of being cast.
 */
#include "fumorant2/project/project.h"

#include "fumorant2/nodes/import_model.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/nodes/render.h"
#include "graph/graph.h"
#include "graph/walks.h"

namespace fumorant2 {

Project* current_project = nullptr;

Project::Project() = default;

Project::~Project() {
    // The default camera was never added to the graph, so it is deleted separately.
    if (graph != nullptr) graph::delete_context(graph, true);
    if (camera != nullptr) graph::delete_node(camera);
    undo::context_destroy(undo);
}

namespace {

// The node with the id when it is of type T. An id of a node of another type (only a
// hand-made or damaged file holds one) finds nothing rather than a wrong cast.
template <binser::Named_Record T>
T* find_node_of_type_by_id(graph::Context* ctx, uint64_t id) {
    if (ctx == nullptr) return nullptr;
    graph::Node* node = graph::find_node_by_id(ctx, id);
    if (node == nullptr || node->info->type != graph::type_id_of<T>) return nullptr;
    return static_cast<T*>(node);
}

nodes::Node_Render* chosen_render_node() {
    // This reads the global current project rather than a passed one. get_render_camera's
    // Render-node fallback therefore always comes from the current project.
    if (current_project == nullptr || current_project->graph == nullptr) return nullptr;
    graph::Context* ctx = current_project->graph;
    if (auto* chosen = find_node_of_type_by_id<nodes::Node_Render>(ctx, current_project->current_render_node_id))
        return chosen;
    std::vector<nodes::Node_Render*> renders;
    graph::get_all_nodes_of_type(ctx, &renders);
    // Without a valid chosen id, the last Render node the graph walk returns is used. The result
    // is nullptr when the graph has none.
    return renders.empty() ? nullptr : renders.back();
}

}  // namespace

nodes::Node_Camera* get_current_camera(Project* project) {
    // An id of 0, or one naming a node that is not a camera, gives the default camera.
    if (auto* camera = find_node_of_type_by_id<nodes::Node_Camera>(project->graph, project->current_camera_id))
        return camera;
    return project->camera;
}

nodes::Node_Camera* get_render_camera(Project* project) {
    if (project->graph != nullptr) {
        // The project's graph may be null, in which case only the chosen Render node of the
        // current project is tried.
        if (auto* camera = find_node_of_type_by_id<nodes::Node_Camera>(project->graph, project->graph->active_node_id))
            return camera;
    }
    nodes::Node_Render* render = chosen_render_node();
    return render == nullptr ? nullptr : nodes::find_connected_camera_node(render);
}

}  // namespace fumorant2
