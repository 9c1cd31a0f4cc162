/*
 * Draws the output-path rows of nodes that export files, and holds the naming rules behind them.
 * ui_parameters_export_filepath reads the node's directory and filename fields and builds both
 * template menus from export_path_templates with the program's path variables. It then lays out a
 * directory line, a filename line with an example file name, and for EXR Render nodes an EXR type
 * line; edits write straight into the node. A change of a Render node's file or EXR type goes
 * through render_default_name_swap, so an untouched default filename follows the new settings.
 * ui_parameters_export_now draws the Export Now and Open Folder buttons; the latter resolves the
 * frame-0 export path to its folder.
 */
#include "fumorant2/ui/export_path_rows.h"

#include <cmath>
#include <fmt/format.h>

#include "fumorant2/export/export_paths.h"
#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/setup/graph_queries.h"
#include "fumorant2/ui/main_ui.h"
#include "graph/safe_name.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/dropdown.h"
#include "tessel/interaction.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/style_stack.h"
#include "tessel/textbox_templates.h"
#include "tessel/tooltip.h"
#include "vfsys/dialog_provider.h"
#include "vfsys/path.h"

namespace fumorant2 {

using nodes::EXR_Type;
using nodes::Exported_Image_File_Type;
using nodes::Node_Export_Particles;
using nodes::Node_Export_VDB;
using nodes::Node_Render;
using tessel::Color_Id;
using tessel::Rect;
using tessel::Size_Id;
using tessel::Unit;

namespace {

constexpr uint64_t HAND = tessel::Hand_Cursor;

// Returns the value of the first variable whose key matches. When none matches it returns an empty
// string, which leaves that menu entry's example blank.
std::string variable(std::span<const nodes::Caller_Variable> variables, std::string_view key) {
    for (const nodes::Caller_Variable& v : variables)
        if (v.key == key) return v.value;
    return {};
}

// The name "$(name)" stands for in the menu's example: the first output's.
std::string first_output_name(const Node_Render* render) {
    // A Render node without rows has no output name, so the label of the Render_All capture type
    // is used in the example instead.
    return render->rows.empty() ? std::string(nodes::capture_type_info(nodes::Capture_Type::Render_All).label)
                                : render->rows.front()->dst.name;
}

// False only for EXR files that are not single-layer. This matches render_default_filename, whose
// default for those leaves out $(safename).
bool render_offers_name(const Node_Render* render) {
    return render->file_type != Exported_Image_File_Type::Exr || render->exr_type == EXR_Type::Single_Layer;
}

// Picks which remembered last directory the folder dialog starts from. Any node that is neither a
// VDB nor a particle export, the Render node included, counts as an image export.
Last_Directory_Type directory_kind(const graph::Node* node) {
    if (typed_node<Node_Export_VDB>(const_cast<graph::Node*>(node)) != nullptr) return Last_Directory_Type::Export_Vdb;
    if (typed_node<Node_Export_Particles>(const_cast<graph::Node*>(node)) != nullptr)
        return Last_Directory_Type::Export_Particles;
    return Last_Directory_Type::Export_Image;
}

// Without a Main_Ui there are no path variables, so examples and expansions see none.
std::vector<nodes::Caller_Variable> path_variables(Main_Ui* ui) {
    return ui != nullptr ? ui->hooks.path_variables(ui) : std::vector<nodes::Caller_Variable>{};
}

// The first two cells after the indent joined into one.
Rect joined_label_cell(tessel::Context* ctx) {
    // The first cell is the indent column and is skipped. For example, with the label cell at
    // x=20, 184 px wide, and the 4 px gap cell at x=208, the joined cell starts at x=20 and is 192
    // px wide, covering any spacing between them.
    tessel::layout_next(ctx);
    const Rect a = tessel::layout_next(ctx);
    const Rect b = tessel::layout_next(ctx);
    return {a.x, a.y, b.x + b.w - a.x, a.h};
}

void right_label(tessel::Context* ctx, Rect cell, std::string_view text) {
    tessel::draw_control_text(ctx, cell, text, ctx->style.color(Color_Id::Text_Dim), tessel::Font_Id::Font,
                              tessel::TEXT_RIGHT);
}

// Copies each entry into the toolkit's template form; the menu is rebuilt from the entries on
// every frame.
void template_box(tessel::Context* ctx, std::string* text, std::string_view placeholder,
                  const std::vector<Export_Template>& entries) {
    std::vector<tessel::Textbox_Template> menu;
    menu.reserve(entries.size());
    for (const Export_Template& e : entries) menu.push_back({e.label, e.insert, e.example});
    tessel::textbox_with_templates(ctx, text, placeholder, menu);
}

void choose_directory(tessel::Context* ctx, Main_Ui* ui, graph::Node* node, std::string* directory) {
    const Last_Directory_Type kind = directory_kind(node);
    std::string start = *directory;
    if (start.empty() && ui != nullptr && ui->settings != nullptr) start = ui->settings->last_directories[size_t(kind)];
    if (start.empty()) start = "exe://";
    const std::optional<std::string> chosen = vfsys::dialog_open_folder(ctx->vfsys_ctx, "Open directory", start);
    if (!chosen) return;
    *directory = *chosen;
    if (ui != nullptr) ui->hooks.set_last_directory(ui, kind, *chosen);
}

void directory_line(tessel::Context* ctx, Main_Ui* ui, graph::Node* node, std::string* directory,
                    const std::vector<Export_Template>& menu) {
    // Indent, label, gap and text-box columns. The label and gap cells are merged below into one
    // cell of at least 188 px, which is split again into the Directory label and a 24 px browse
    // button.
    const Unit columns[] = {Unit::px(14), Unit::px(184), Unit::px(4), Unit::px(418)};
    const Unit line[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, columns, line, true);
    tessel::queue_rect(ctx, joined_label_cell(ctx));
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Unit label_columns[] = {Unit::fill(), Unit::px(24)};
    tessel::layout_row(ctx, label_columns, line, true);
    tessel::dotted_label(ctx, "Directory", {});
    if (tessel::button(ctx, "##open_finder", "open_finder", tessel::No_Background | HAND) & tessel::Submitted)
        choose_directory(ctx, ui, node, directory);
    tessel::pop_layout(ctx);
    // The remaining width is laid out again as 400 px and 64 px cells for the template box.
    const Unit rest[] = {Unit::px(400), Unit::px(64)};
    tessel::layout_row(ctx, rest, {}, false);
    template_box(ctx, directory, "Directory", menu);
}

// Draws an info icon with a tooltip, then the example text. The text is not limited to its own
// cell: it runs to the right edge of the enclosing clip rectangle, minus the padding. With the
// clip at x=0, w=900, padding 8 and the cell at x=700, the text gets 192 px; a cell starting
// beyond that edge gets width 0.
void example_cell(tessel::Context* ctx, std::string_view example) {
    const Rect icon = tessel::layout_next(ctx);
    tessel::draw_icon(ctx, 0, icon, "info", 0);
    // The icon is drawn without a control, so last_rect is pointed at it for the tooltip that
    // follows.
    ctx->last_rect = icon;
    if (tessel::mouse_over_rect(ctx, icon)) tessel::tooltip(ctx, "Example of resultant export filename", "", true, false);
    const Rect next = tessel::layout_next(ctx);
    const Rect clip = ctx->clip_stack.empty() ? next : ctx->clip_stack.back();
    const int32_t right = clip.x + clip.w - ctx->style.size(Size_Id::Padding_X);
    // Zero padding makes the text start at the cell's left edge; the padding is restored right
    // after.
    tessel::push_size(ctx, Size_Id::Padding_X, Unit::px(0));
    tessel::draw_control_text(ctx, {next.x, next.y, std::max(0, right - next.x), next.h}, example,
                              ctx->style.color(Color_Id::Text_Dim), tessel::Font_Id::Font, 0);
    tessel::pop_size(ctx);
}

// Shared by the filename and EXR type lines so that their labels and controls line up.
const Unit filename_columns[] = {Unit::px(14), Unit::px(184), Unit::px(4), Unit::px(240),
                                 Unit::px(64), Unit::of(Size_Id::Height), Unit::px(120)};

// Works on an int64 copy of the value. The enum is written only when the pick changed and lies
// within the items, so the order of items must follow the enum's values. Returns true on a change,
// for example .png (0) switched to .exr (2).
template <typename E>
bool enum_dropdown(tessel::Context* ctx, std::string_view id, E* value, std::span<const std::string_view> items) {
    int64_t selected = int64_t(*value);
    tessel::dropdown(ctx, id, &selected, items, Unit::px(0), HAND);
    if (selected == int64_t(*value) || selected < 0 || selected >= int64_t(items.size())) return false;
    *value = E(selected);
    return true;
}

void filename_line(tessel::Context* ctx, Main_Ui* ui, graph::Node* node, std::string* filename,
                   const std::vector<Export_Template>& menu) {
    const Unit line[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, filename_columns, line, true);
    right_label(ctx, joined_label_cell(ctx), "Filename");
    template_box(ctx, filename, "Filename", menu);
    if (auto* render = typed_node<Node_Render>(node)) {
        static const std::string_view types[] = {".png", ".tga", ".exr"};
        // The old type is captured before the dropdown overwrites it, so the default-name swap
        // compares against the old default.
        const Exported_Image_File_Type old_type = render->file_type;
        if (enum_dropdown(ctx, "#file_type", &render->file_type, types))
            render_default_name_swap(render, old_type, render->exr_type);
    } else {
        // Without the file-type dropdown, the rest of the line is laid out again as the icon's
        // square cell and the 120 px example cell.
        const Unit rest[] = {Unit::of(Size_Id::Height), Unit::px(120)};
        tessel::layout_row(ctx, rest, {}, false);
    }
    // With no example, neither icon nor text is drawn.
    if (const std::optional<std::string> example = export_example_filename(node, path_variables(ui)))
        example_cell(ctx, *example);
}

void exr_type_line(tessel::Context* ctx, Node_Render* render) {
    const Unit line[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, filename_columns, line, true);
    right_label(ctx, joined_label_cell(ctx), "EXR Type");
    static const std::string_view types[] = {"Single Layer", "Multi Layer", "Multi Part"};
    // Captured before the dropdown writes, as in filename_line.
    const EXR_Type old_type = render->exr_type;
    if (enum_dropdown(ctx, "#exr_type", &render->exr_type, types))
        render_default_name_swap(render, render->file_type, old_type);
}

// The export path of frame 0 and its folder, through the export's own expansion.
std::string export_folder(tessel::Context* ctx, Main_Ui* ui, graph::Node* node) {
    // The path-variables callback is a captureless lambda that receives the host's app pointer,
    // here the Main_Ui. Frame 0 and row 0 give one concrete path. An empty path, or no virtual
    // file system, yields no folder.
    Export_Host host;
    host.vfsys = ctx->vfsys_ctx;
    host.app = ui;
    host.path_variables = [](void* u) { return path_variables(static_cast<Main_Ui*>(u)); };
    const std::string path = get_export_node_filename(host, node, 0, 0);
    if (path.empty() || ctx->vfsys_ctx == nullptr) return {};
    return vfsys::path_dirname(ctx->vfsys_ctx, path);
}

void open_folder(tessel::Context* ctx, Main_Ui* ui, graph::Node* node) {
    const std::string folder = export_folder(ctx, ui, node);
    if (folder.empty() || ui == nullptr) return;
    // The hook returns an empty string on success, and otherwise an error text that is shown in
    // the dialog.
    const std::string failure = ui->hooks.open_folder_in_file_browser(ui, folder);
    if (!failure.empty()) show_ui_dialog(ctx, ui, "Open Folder", "The folder could not be opened.", failure, {"OK"}, nullptr);
}

}  // namespace

std::vector<Export_Template> export_path_templates(const graph::Node* node, bool filename_menu,
                                                   std::span<const nodes::Caller_Variable> variables) {
    // Every menu starts with these four entries; $(variation) always shows the fixed example "1,
    // 2, 3".
    std::vector<Export_Template> out = {
        {"$(project)", "$(project)", variable(variables, "$(project)")},
        {"$(projectdir)", "$(projectdir)", variable(variables, "$(projectdir)")},
        {"$(variation)", "$(variation)", "1, 2, 3"},
        {"$(date)", "$(date)", variable(variables, "$(date)")},
    };
    const auto* render = typed_node<Node_Render>(const_cast<graph::Node*>(node));
    // Exporters other than Render get frame padding in the filename menu. A Render node gets it
    // only in Sequence mode.
    bool padding = filename_menu;
    if (render != nullptr) {
        if (render_offers_name(render)) {
            const std::string name = first_output_name(render);
            out.push_back({"$(name)", "$(name)", fmt::format("eg. {}", name)});
            out.push_back({"$(safename)", "$(safename)", fmt::format("eg. {}", graph::safe_name(name))});
        }
        if (render->export_mode == nodes::Export_Image_Mode::Flipbook) {
            // The grid values are rounded with lround for the example, so {4.0, 3.0} gives "4x3".
            const auto& grid = render->sizes.flipbook_col_row;
            out.push_back({"$(colrow)", "$(colrow)",
                           fmt::format("{}x{}", int64_t(std::lround(grid[0])), int64_t(std::lround(grid[1])))});
        }
        padding = filename_menu && render->export_mode == nodes::Export_Image_Mode::Sequence;
    }
    // Each inserted "#" is one digit of frame-number padding, as the examples show: "###" gives
    // 001, 002, 003.
    if (padding) {
        out.push_back({"####a", "#", "1, 2, 3"});
        out.push_back({"#####b", "##", "01, 02, 03"});
        out.push_back({"######c", "###", "001, 002, 003"});
        out.push_back({"#######d", "####", "0001, 0002, 0003"});
    }
    return out;
}

std::string render_default_filename(Exported_Image_File_Type file_type, EXR_Type exr_type) {
    // For example, .exr with Multi Layer gives "$(project)". Either .png with any EXR type, or
    // .exr with Single Layer, gives "$(project)_$(safename)".
    if (file_type == Exported_Image_File_Type::Exr && exr_type != EXR_Type::Single_Layer) return "$(project)";
    return "$(project)_$(safename)";
}

void render_default_name_swap(Node_Render* node, Exported_Image_File_Type old_file_type, EXR_Type old_exr_type) {
    // A filename that differs from the old default is one the user typed, and it is kept. For
    // example, "$(project)_$(safename)" under .png becomes "$(project)" on a switch to multi-layer
    // .exr, and switching back restores "$(project)_$(safename)".
    if (node->filename != render_default_filename(old_file_type, old_exr_type)) return;
    node->filename = render_default_filename(node->file_type, node->exr_type);
}

std::optional<std::string> export_example_filename(graph::Node* node, std::span<const nodes::Caller_Variable> variables) {
    std::string path;
    if (auto* render = typed_node<Node_Render>(node)) {
        if (render->filename.empty() || render->rows.empty()) return std::nullopt;
        // The example uses frame 1 and the first row's output name.
        path = nodes::node_render_get_filename(render, &render->rows.front()->dst.name, 1, variables);
    } else if (auto* vdb = typed_node<Node_Export_VDB>(node)) {
        if (vdb->filename.empty()) return std::nullopt;
        path = nodes::node_export_vdb_get_filename(vdb, 1, variables);
    } else if (auto* particles = typed_node<Node_Export_Particles>(node)) {
        if (particles->filename.empty()) return std::nullopt;
        // A single-file particle export passes -1 as the frame instead of 1.
        path = nodes::node_export_particles_get_filename(particles, particles->single_file ? -1 : 1, variables);
    } else {
        return std::nullopt;
    }
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t scheme = name.find("://");
    if (scheme != std::string::npos && scheme > 0) name.erase(0, scheme + 3);
    return name;
}

void ui_parameters_export_filepath(tessel::Context* ctx, Main_Ui* ui, graph::Node* node) {
    const Export_Path_Fields fields = export_path_fields(node);
    // No directory field means the node is not an exporter, and nothing is drawn.
    if (fields.directory == nullptr) return;
    // The variables are fetched once and shared by both menus.
    const std::vector<nodes::Caller_Variable> variables = path_variables(ui);
    directory_line(ctx, ui, node, fields.directory, export_path_templates(node, false, variables));
    filename_line(ctx, ui, node, fields.filename, export_path_templates(node, true, variables));
    auto* render = typed_node<Node_Render>(node);
    if (render != nullptr && render->file_type == Exported_Image_File_Type::Exr) exr_type_line(ctx, render);
}

bool ui_parameters_export_now(tessel::Context* ctx, Main_Ui* ui, graph::Node* node) {
    const Export_Path_Fields fields = export_path_fields(node);
    if (fields.directory == nullptr) return false;
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Unit columns[] = {Unit::px(144), Unit::px(90)};
    const Unit line[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, columns, line, true);
    // Export Now needs both a directory and a filename, while Open Folder needs only a directory.
    const bool ready = !fields.directory->empty() && !fields.filename->empty();
    const bool pressed =
        ready ? (tessel::accent_button(ctx, "Export Now", "", HAND) & tessel::Submitted) != 0
              : (tessel::button(ctx, "Export Now", "", tessel::Disabled) , false);
    const bool has_directory = !fields.directory->empty();
    // Open Folder is drawn on a transparent background, and an outline is then drawn around its
    // rectangle (last_rect).
    tessel::push_color(ctx, Color_Id::Widget, {0, 0, 0, 0});
    const uint32_t open = tessel::button(ctx, "Open Folder", "", has_directory ? HAND : tessel::Disabled);
    tessel::pop_color(ctx);
    tessel::draw_rect_rounded_outline(ctx, ctx->last_rect, ctx->style.color(Color_Id::Dimmer),
                                      ctx->style.size(Size_Id::Corner_Radius), 0xf);
    if (has_directory && (open & tessel::Submitted)) open_folder(ctx, ui, node);
    tessel::pop_layout(ctx);
    return pressed;
}

}  // namespace fumorant2
