/*
 * Per-frame glue between the App and the export progress window. It gathers the variation
 * exporter's state and a node-icon lookup, draws the window, and stops the variation run when the
 * window returns true while a variation run is active.
 */
#include "fumorant2/app/app.h"
#include "fumorant2/project/project.h"
#include "fumorant2/ui/export_progress_window.h"
#include "variation_exporter/variation_exporter.h"

namespace fumorant2 {

bool export_run_active(App& app) { return app.exports.state.running; }

void export_progress_frame(App& app) {
    const Variation_Run variation{.running = app.seams.variation_exporter.running(app),
                                  .index = variation_exporter::config.variation_index,
                                  .count = app.seams.variation_exporter.count(app)};
    // The registry is passed as an untyped pointer that the lambda casts back, so it must outlive
    // the window call.
    const Node_Icon_Lookup icons{
        .icon = [](const void* data, graph::Type_Id type) {
            return find_ui_node_info(*static_cast<const UI_Node_Registry*>(data), type).icon;
        },
        .data = &app.ui_node_registry};
    if (export_progress_window(app.platform_state->ctx, &app.exports, current_project, variation, icons) &&
        variation.running)
        app.seams.variation_exporter.stop(app);
}

}  // namespace fumorant2
