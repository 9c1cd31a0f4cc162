/*
 * Inspector rows of the Render, VDB export and particle export nodes. The file path and export-now
 * rows are shared by all three types, and Render alone adds capture types and the flipbook grid.
 * in_own_cell wraps the shared rows in a pushed cell layout for the two exporters and draws
 * Render's straight into the inspector's layout. The export-now row hands just this node to the
 * export hook when its control reports true.
 */
#include "fumorant2/ui/param_tag_export.h"

#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/ui/export_path_rows.h"
#include "fumorant2/ui/flipbook_grid_editor.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/param_rows.h"
#include "fumorant2/ui/render_capture_types.h"
#include "tessel/layout.h"

namespace fumorant2 {

using tessel::Unit;
using tessel_graph_parameters::Parameters_Host;

namespace {

Main_Ui* main_ui(Parameters_Host* host) { return static_cast<Main_Ui*>(host->user_data); }

// The file exporters draw their rows into a cell of their own; the Render node's sit in
// the inspector's layout.
template <typename Draw>
void in_own_cell(tessel::Context* ctx, graph::Node* node, Draw draw) {
    // Decided by node type at draw time, so one function can serve table entries of all three
    // types.
    const bool own_cell = node->info->type != graph::type_id_of<nodes::Node_Render>;
    if (own_cell) tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    draw();
    if (own_cell) tessel::pop_layout(ctx);
}

void filepath_row(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    in_own_cell(ctx, node, [&] { ui_parameters_export_filepath(ctx, main_ui(host), node); });
}

void export_now_row(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    in_own_cell(ctx, node, [&] {
        param_row_label(ctx, "Export to file");
        Main_Ui* ui = main_ui(host);
        // The control is drawn even without the main window, but the export hook runs only when
        // one exists.
        if (ui_parameters_export_now(ctx, ui, node) && ui != nullptr) {
            // A one-element array, so the hook's span exports this node alone.
            graph::Node* const only[] = {node};
            ui->hooks.export_nodes(ui, std::span<graph::Node* const>(only));
        }
    });
}

void capture_types_row(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    ui_parameters_export_image_capture_types(ctx, main_ui(host), static_cast<nodes::Node_Render*>(node));
}

void flipbook_row(tessel::Context* ctx, Parameters_Host*, graph::Node* node) {
    flipbook_grid_editor(ctx, static_cast<nodes::Node_Render*>(node));
}

constexpr graph::Type_Id render_type = graph::type_id_of<nodes::Node_Render>;
constexpr graph::Type_Id vdb_type = graph::type_id_of<nodes::Node_Export_VDB>;
constexpr graph::Type_Id particles_type = graph::type_id_of<nodes::Node_Export_Particles>;

// "#filepath" and "#export_now" repeat for each type, because the dispatch matches the node type
// as well as the tag.
const Node_Tag_Row rows[] = {
    {render_type, "#filepath", filepath_row},
    {vdb_type, "#filepath", filepath_row},
    {particles_type, "#filepath", filepath_row},
    {render_type, "#export_now", export_now_row},
    {vdb_type, "#export_now", export_now_row},
    {particles_type, "#export_now", export_now_row},
    {render_type, "#capture_types", capture_types_row},
    {render_type, "#flipbook_col_row", flipbook_row},
};

}  // namespace

std::span<const Node_Tag_Row> export_tag_rows() { return rows; }

}  // namespace fumorant2
