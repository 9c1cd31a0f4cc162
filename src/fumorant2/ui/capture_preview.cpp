/*
 * Builds the render-capture tab each frame. ui_capture_preview can split off a settings pane.
 * Unless the graph shows an error notice, it finds the current Render node with its camera and
 * scene. With all three it draws the camera's picture, with mouse and command control, crop frame,
 * gizmo and floating buttons; otherwise it shows guidance about what to attach. In both cases the
 * menu bar follows, with the view menu, settings toggle, scale controls and the render-node and
 * capture-type selectors. The settings pane and the capture-type shortcuts work on the current
 * node only when everything is ready.
 */
#include "fumorant2/ui/capture_preview.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/setup/view_setup.h"
#include "fumorant2/ui/camera_commands.h"
#include "fumorant2/ui/camera_gizmo.h"
#include "fumorant2/ui/camera_mouse_control.h"
#include "fumorant2/ui/capture_crop.h"
#include "fumorant2/ui/capture_geometry.h"
#include "fumorant2/ui/preview_menu_bar.h"
#include "fumorant2/ui/render_capture_types.h"
#include "fumorant2/ui/viewport_area.h"
#include "fumorant2/ui/viewport_notice.h"
#include "fumorant2/ui/viewport_panel.h"
#include "fumorant2/ui/viewport_scene.h"
#include "graph/parameter.h"
#include "graph/walks.h"
#include "spanprof/spanprof.h"
#include "tessel/button.h"
#include "tessel/choice.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/dropdown.h"
#include "tessel/dropdown_button.h"
#include "tessel/graph/timeline/keying.h"
#include "tessel/ids.h"
#include "tessel/options.h"
#include "tessel/interaction.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/panel.h"
#include "tessel/popup.h"
#include "tessel/searchable_list.h"
#include "tessel/shortcuts.h"
#include "tessel/slider.h"
#include "tessel/splitter.h"
#include "tessel/state.h"
#include "tessel/string_conversion/string_conversion.h"
#include "tessel/style_stack.h"
#include "tessel/text_edit.h"
#include "tessel/textbox.h"
#include "tessel/tooltip.h"
#include "tessel/window.h"

namespace fumorant2 {

using nodes::Capture_Type;
using nodes::Node_Render;
using tessel::Color_Id;
using tessel::Font_Id;
using tessel::Size_Id;
using tessel::Unit;

namespace {

// Rows of the settings pane in this order. capture_settings_names drops emissive_alpha_mode unless
// the blend mode is Straight_Alpha.
constexpr std::string_view common_parameters[] = {
    "render.common.blend_mode",         "render.common.emissive_alpha_mode",       "render.common.invert_render_alpha",
    "render.common.shapes_rendering",   "render.common.shapes_masking",            "render.common.invert_shapes_alpha",
    "render.common.volume_occludes_particles", "render.common.particles_occlude_volume", "render.common.render_volume",
    "render.common.render_particles"};

constexpr uint64_t ICON_BUTTON = tessel::No_Background | tessel::Hand_Cursor;

// What the tab shows this frame: the node, its camera and its scene.
struct Capture_Source {
    std::vector<Node_Render*> nodes;
    Node_Render* node = nullptr;
    nodes::Node_Camera* camera = nullptr;
    graph::Node* scene = nullptr;
};

Capture_Source capture_source(const Ui_Project& project) {
    Capture_Source s;
    // Without a graph every field stays empty or null.
    if (project.graph == nullptr) return s;
    s.nodes = capture_render_nodes(project.graph);
    s.node = current_render_node(*project.graph, project.current_render_node_id);
    if (s.node != nullptr) {
        s.camera = nodes::find_connected_camera_node(s.node);
        // The scene is searched upstream of the node.
        s.scene = nodes::find_connected_scene_node(s.node, nodes::Search_Direction::Upstream);
    }
    return s;
}

// Whether the node exports the given type. This drives the check icons and the add button.
bool has_row_of(const Node_Render& node, Capture_Type type) {
    return std::any_of(node.rows.begin(), node.rows.end(), [type](const auto& row) { return row->src.type == type; });
}

std::string_view capture_type_name(Capture_Type type) { return nodes::capture_type_info(type).label; }

std::string_view check_icon(bool on) { return on ? "check_button" : "blank"; }

// Called only when one of node, camera or scene is missing. With no node the single item asks for
// all three; otherwise there is one item per missing input.
void guidance(tessel::Context* ctx, const Capture_Source& s) {
    notice_box(ctx, "empty_capture_view");
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    std::vector<std::string_view> items;
    if (s.node == nullptr) {
        items.push_back("Create a \"Render\" node and attach a \"Camera\" and \"Scene\" to its inputs.");
    } else {
        if (s.camera == nullptr) items.push_back("Attach a \"Camera\" to the \"Render\" node.");
        if (s.scene == nullptr) items.push_back("Attach a \"Scene\" to the \"Render\" node.");
    }
    ui_action_list(ctx, "To enabled the render please do the following on the node graph:", items);
    tessel::pop_layout(ctx);
}

void view_menu(tessel::Context* ctx, Main_Ui* ui) {
    tessel::menu_bar_button(ctx, "View", "#View", "viewport_view_menu");
    if (!tessel::begin_popup(ctx, "#View", Unit::px(0))) return;
    bool& stats = ui->settings->viewport.show_viewport_stats;
    // Clicking the item flips the stats setting.
    if (tessel::menu_item(ctx, "Stats", "", check_icon(stats), 0) & tessel::Submitted) stats = !stats;
    tessel::end_popup(ctx);
}

// The current node's row is highlighted, and choosing a row makes that node current. Rows are told
// apart by node pointer, so equal labels do not clash.
void render_nodes_popup(tessel::Context* ctx, Ui_Project* project, const Capture_Source& s) {
    if (!tessel::begin_popup(ctx, "#render_nodes", Unit::px(0))) return;
    for (Node_Render* node : s.nodes) {
        tessel::push_id_ptr(ctx, node);
        const tessel::Rect row = tessel::layout_next(ctx, false);
        if (node == s.node) tessel::draw_rect(ctx, row, ctx->style.color(Color_Id::Widget_Highlight));
        if (tessel::menu_item(ctx, render_node_label(node, s.nodes), "", "", 0) & tessel::Submitted)
            project->current_render_node_id = node->id;
        tessel::pop_id(ctx);
    }
    tessel::end_popup(ctx);
}

// The popup's list with an empty search: every type, Up and Down stepping through them.
void capture_type_items(tessel::Context* ctx, Node_Render* node) {
    const tessel::Io& io = ctx->io;
    // Only unmodified Up and Down step the type. Up moves to the previous type, wrapping at the
    // ends.
    if (io.modifiers.empty() && (io.key_pressed.has(tessel::Key::Up) || io.key_pressed.has(tessel::Key::Down)))
        node->preview_capture_type = step_capture_type(node->preview_capture_type, io.key_pressed.has(tessel::Key::Up));
    for (const auto& member : binser::enum_members<Capture_Type>) {
        tessel::push_id_int(ctx, int64_t(member.value));
        const tessel::Rect row = tessel::layout_next(ctx, false);
        if (member.value == node->preview_capture_type)
            tessel::draw_rect(ctx, row, ctx->style.color(Color_Id::Widget_Highlight));
        if (tessel::menu_item(ctx, capture_type_name(member.value), "", check_icon(has_row_of(*node, member.value)), 0) &
            tessel::Submitted)
            node->preview_capture_type = member.value;
        tessel::pop_id(ctx);
    }
}

void capture_types_popup(tessel::Context* ctx, Node_Render* node) {
    if (!tessel::begin_popup(ctx, "#capture_types_dropdown", Unit::px(180))) return;
    // The search text is kept in state under this id, so it lasts while the popup stays open.
    auto* search = tessel::get_state_object_by_id<std::string>(ctx, tessel::get_id(ctx, "#search_text"));
    const Unit width[] = {Unit::px(180)};
    if (search->empty()) {
        const Unit line[] = {Unit::of(Size_Id::Height)};
        tessel::layout_row(ctx, width, line, true);
        // The box takes the keys while the popup is fresh, so typing starts a search.
        const uint64_t box = tessel::get_id(ctx, "#search");
        // Within 0.1 s of the popup opening, the search box is made active, so the first keys
        // typed go into it.
        if (ctx->current_time - ctx->window_stack.back()->open_time < 0.1 && ctx->active_id != box) {
            tessel::text_edit_begin(ctx, &ctx->text_edit_state, box, search);
            ctx->active_id = box;
            ctx->updated_active = true;
        }
        tessel::textbox_raw(ctx, box, tessel::layout_next(ctx), search, "Search", 0);
        // Checked again because the box may have taken text this frame; the full list then gives
        // way to the filtered list on the next frame.
        if (search->empty()) capture_type_items(ctx, node);
    } else {
        // Built once, from every enum member with the member value as the item's value.
        static const std::vector<tessel::List_Item> items = [] {
            std::vector<tessel::List_Item> all;
            for (const auto& member : binser::enum_members<Capture_Type>)
                all.push_back({std::string(capture_type_name(member.value)), "", uint64_t(member.value)});
            return all;
        }();
        const Unit tall[] = {Unit::px(400)};
        tessel::layout_row(ctx, width, tall, true);
        tessel::push_color(ctx, Color_Id::Widget, ctx->style.color(Color_Id::Widget_Highlight));
        tessel::List_Item chosen;
        // A choice sets the type and clears the search, so the popup next shows the full list.
        if (tessel::searchable_list_window_body(ctx, "#capture_types", items, false, search, &chosen)) {
            node->preview_capture_type = Capture_Type(chosen.value);
            search->clear();
        }
        tessel::pop_color(ctx);
    }
    tessel::end_popup(ctx);
}

// Needs a non-null node. When the node has no row for the chosen type, a 24-pixel add button takes
// the right end and the two dropdowns split the rest in half.
void selectors(tessel::Context* ctx, Ui_Project* project, const Capture_Source& s) {
    Node_Render* node = s.node;
    const bool mapped = has_row_of(*node, node->preview_capture_type);
    tessel::Rect column = tessel::layout_next(ctx);
    tessel::Rect add{};
    if (!mapped) {
        const int32_t w = tessel::resolve_unit(ctx, Unit::px(24));
        add = {column.x + column.w - w, column.y, w, column.h};
        column.w -= w;
    }
    const int32_t half = column.w / 2;
    tessel::queue_rect(ctx, {column.x, column.y, half, column.h});
    if (tessel::dropdown_button(ctx, render_node_label(node, s.nodes) + "###render_node", "", true, tessel::Hand_Cursor) &
        tessel::Submitted)
        tessel::toggle_popup(ctx, "#render_nodes");
    render_nodes_popup(ctx, project, s);
    tessel::queue_rect(ctx, {column.x + half, column.y, column.w - half, column.h});
    if (tessel::dropdown_button(ctx, std::string(capture_type_name(node->preview_capture_type)) + "###capture_type", "",
                                true, tessel::Hand_Cursor) &
        tessel::Submitted)
        tessel::toggle_popup(ctx, "#capture_types_dropdown");
    capture_types_popup(ctx, node);
    if (mapped) return;
    tessel::queue_rect(ctx, add);
    // Adds a row for the type now chosen, so the button and its tooltip disappear on the next
    // frame.
    if (tessel::button(ctx, "###add", "attention_small", ICON_BUTTON) & tessel::Submitted)
        nodes::node_render_add_row(node, node->preview_capture_type, true);
    tessel::tooltip(ctx,
                    "No mapping for this render pass exists on the node, as such it will not be exported. Click here "
                    "to add one",
                    "", false, false);
}

// The view menu is cut from the left and the rest from the right inward: settings toggle, Scale to
// Fit, the zoom stepper (only without fitting, from 0.001 to 500) and the selectors. The camera
// controls need a camera, and the selectors need a node.
void ui_render_node_menu_bar(tessel::Context* ctx, Main_Ui* ui, tessel::Rect toolbar, const Capture_Source& s) {
    const Unit gap = begin_preview_menu_bar(ctx, toolbar);
    tessel::layout_cut(ctx, tessel::CUT_LEFT, Unit::px(70), gap);
    view_menu(ctx, ui);
    tessel::layout_cut(ctx, tessel::CUT_RIGHT, Unit::px(24), gap);
    tessel::icon_toggle(ctx, "#toggle_render_settings", &ui->settings->viewport.show_viewport_render_settings,
                        "viewport_settings", "viewport_settings_active", ICON_BUTTON);
    tessel::tooltip(ctx, "Toggles the render settings panel", "", false, false);
    if (s.camera != nullptr) {
        tessel::layout_cut(ctx, tessel::CUT_RIGHT, Unit::px(90), gap);
        tessel::checkbox(ctx, "Scale to Fit", &s.camera->scale_to_fit, "", {}, tessel::Hand_Cursor);
        tessel::tooltip(ctx, "Scales up the preview to fit the available space", "", false, false);
        if (!s.camera->scale_to_fit) {
            tessel::layout_cut(ctx, tessel::CUT_RIGHT, Unit::px(95), gap);
            tessel::scale_stepper(ctx, "##display_scale_multiplier", &s.camera->display_scale_multiplier, 0.001, 500);
        }
    }
    if (s.node != nullptr) {
        tessel::layout_cut(ctx, tessel::CUT_RIGHT, Unit::px(190), gap);
        selectors(ctx, ui->project, s);
    }
    end_preview_menu_bar(ctx);
}

void floating_windows(tessel::Context* ctx, Main_Ui* ui, tessel::Rect view) {
    tessel::push_clip_rect(ctx, view, true, 0);
    // The left column takes the crop toggle and the right column the stats.
    const auto [left, right] = floating_columns(ctx, view, 200);

    const int32_t s = ctx->style.size(Size_Id::Tool_Button_Size);
    bool& crop = ui->settings->viewport.capture_show_crop_handles;
    if (begin_floating_window(ctx, "##floating-left", {left.x, left.y, s, s})) {
        // While crop handles are on, the button takes the Accent colour.
        if (crop) tessel::push_color(ctx, Color_Id::Widget, ctx->style.color(Color_Id::Accent));
        tessel::queue_rect(ctx, {left.x, left.y, s, s});
        if (tessel::button(ctx, "camera_crop", "camera_crop", tessel::Hand_Cursor | tessel::TEXT_CENTER) &
            tessel::Submitted)
            crop = !crop;
        if (crop) tessel::pop_color(ctx);
        tessel::end_window(ctx);
    }
    if (ui->settings->viewport.show_viewport_stats) {
        // The stats window is nine menu items tall.
        const int32_t rows = 9 * ctx->style.size(Size_Id::Menu_Item_Height);
        const tessel::Rect rect{right.x, right.y, right.w, rows};
        if (begin_floating_window(ctx, "##floating-right", rect)) {
            tessel::push_font(ctx, Font_Id::Font, ctx->style.font(Font_Id::Font_Small_Bold));
            tessel::draw_rect(ctx, rect, ctx->style.color(Color_Id::Viewport_Widget));
            tessel::push_layout(ctx, rect, {0, 0});
            // The stats clock is kept in state across frames under this id.
            auto* clock = tessel::get_state_object_by_id<Stats_Frame_Clock>(ctx, tessel::get_id(ctx, "#stats_clock"));
            ui_viewport_stats(ctx, viewport_stats_source(*ui), clock);
            tessel::pop_layout(ctx);
            tessel::pop_font(ctx);
            tessel::end_window(ctx);
        }
    }
    tessel::pop_clip_rect(ctx);
}

// Needs a non-null camera; callers reach it only when node, camera and scene are all found. One
// control covers the whole cell.
void capture_image(tessel::Context* ctx, Main_Ui* ui, const Capture_Source& s) {
    nodes::Node_Camera* camera = s.camera;
    tessel::push_id_raw(ctx, "#capture_preview");
    const uint64_t id = tessel::get_id(ctx, "capture");
    const tessel::Rect cell = tessel::layout_next(ctx);
    tessel::update_control(ctx, id, cell, 0);
    tessel::push_clip_rect(ctx, cell, true, 0);
    const bool hovered = ctx->hover_id == id, active = ctx->active_id == id;
    // Camera commands run only while the pointer hovers and no drag is in progress.
    if (hovered && !active) camera_command_control(ctx, ui->project, camera);
    // Mouse steering continues while dragging even after the pointer leaves the cell, because the
    // control stays active.
    if ((hovered || active) && !camera->locked) camera_mouse_control(ctx, ui, camera, id);
    // Runs every frame, so a transition continues without input.
    camera_transition_step(ctx, ui->project, camera);

    const graph::Image_Dimensions& res = camera->display_resolution;
    const tessel::Rect image = capture_image_rect(cell, {res.width, res.height}, camera->display_scale_multiplier,
                                                  camera->scale_to_fit);
    // The picture's rect and control id are published on ui for other parts of the interface.
    ui->viewport_rect = image;
    ui->viewport_view_id = id;
    const auto [uv0, uv1] = scene_image_uvs(ui->viewport_image);
    tessel::draw_native_texture(ctx, image, ui->viewport_image.native_handle, uv0, uv1,
                                tessel::Color{255, 255, 255, 255});
    if (ui->settings->viewport.capture_show_crop_handles) {
        const tessel::Color_Id camera_color = ui->hooks.node_color(ui, graph::type_id_of<nodes::Node_Camera>);
        // The crop frame takes the colour of camera nodes in the graph.
        capture_crop(ctx, camera, image, id, ctx->style.color(camera_color));
    }
    // Drawn after the crop frame, so the gizmo lies on top of it.
    camera_gizmo(ctx, ui, camera, image);
    tessel::pop_clip_rect(ctx);
    // The cell and its id become the last control again for the calls that follow.
    ctx->last_rect = cell;
    ctx->last_id = id;
    floating_windows(ctx, ui, cell);
    // The shortcut restores 100 percent zoom.
    if (tessel::shortcut_performed(ctx, "render-preview-default-zoom")) camera->display_scale_multiplier = 100;
    tessel::pop_id(ctx);
}

// Parameters appear in a padded panel in two columns: a filling label and a 90-pixel value.
void settings_pane(tessel::Context* ctx, Node_Render* node) {
    tessel::push_font(ctx, Font_Id::Font, ctx->style.font(Font_Id::Font_Small));
    const tessel::Rect pane = tessel::layout_next(ctx, false);
    tessel::draw_rect(ctx, pane, ctx->style.color(Color_Id::Background3));
    tessel::queue_rect(ctx, pane);
    tessel::push_size(ctx, Size_Id::Content_Padding_X, Unit::px(10));
    tessel::push_size(ctx, Size_Id::Content_Padding_Y, Unit::px(10));
    tessel::begin_panel(ctx, "#render_settings", 0);
    const Unit columns[] = {Unit::fill(), Unit::px(90)};
    const Unit rows[] = {Unit::px(20)};
    tessel::layout_row(ctx, columns, rows, true);
    for (std::string_view name : capture_settings_names(node)) parameter_row(ctx, node, name);
    tessel::end_panel(ctx, 0);
    tessel::pop_size(ctx);
    tessel::pop_size(ctx);
    tessel::pop_font(ctx);
}

void capture_type_commands(tessel::Context* ctx, Node_Render* node) {
    // The previous type steps up (index −1) and the next type steps down, both wrapping.
    if (tessel::shortcut_performed(ctx, "previous-capture-type"))
        node->preview_capture_type = step_capture_type(node->preview_capture_type, true);
    else if (tessel::shortcut_performed(ctx, "next-capture-type"))
        node->preview_capture_type = step_capture_type(node->preview_capture_type, false);
}

}  // namespace

std::vector<Node_Render*> capture_render_nodes(graph::Context* graph) {
    std::vector<Node_Render*> out;
    if (graph != nullptr) graph::get_all_nodes_of_type(graph, &out);
    return out;
}

// Returns "---" for a node not in the list and the node's own label when set. Otherwise it gives a
// 1-based position: an unlabelled third node is "Render 3".
std::string render_node_label(const Node_Render* node, const std::vector<Node_Render*>& nodes) {
    const auto found = std::find(nodes.begin(), nodes.end(), node);
    if (found == nodes.end()) return "---";
    if (!node->label.empty()) return node->label;
    return "Render " + std::to_string(found - nodes.begin() + 1);
}

Capture_Type step_capture_type(Capture_Type type, bool up) {
    const int64_t n = int64_t(nodes::capture_type_count);
    // Double modulo wraps negatives: with n types, the first stepped up gives n−1 and the last
    // stepped down gives 0.
    return Capture_Type(((int64_t(type) + (up ? -1 : 1)) % n + n) % n);
}

std::vector<std::string_view> capture_settings_names(const Node_Render* node) {
    std::vector<std::string_view> names;
    for (std::string_view name : common_parameters)
        if (name != "render.common.emissive_alpha_mode" ||
            node->render.common.blend_mode == fumorant_simulator::Blend_Mode::Straight_Alpha)
            names.push_back(name);
    // Parameters of the chosen capture type follow the common ones.
    for (std::string_view name : nodes::node_render_render_parameter_names(node, node->preview_capture_type, true))
        names.push_back(name);
    return names;
}

void parameter_row(tessel::Context* ctx, Node_Render* node, std::string_view name) {
    const auto& map = node->info->parameter_name_map;
    const auto found = map.find(name);
    // An unknown name looks up id 0. If nothing resolves, the row draws nothing.
    const int64_t id = found == map.end() ? 0 : found->second;
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
    if (!ref) return;
    void* value = graph::parameter_value(*ref);
    // Widgets are scoped by the value's address, so rows with the same labels do not clash.
    tessel::push_id_ptr(ctx, value);
    tessel::push_color(ctx, Color_Id::Text, ctx->style.color(Color_Id::Text_Dim));
    tessel::dotted_label(ctx, graph::get_parameter_label(node, id), {});
    tessel::pop_color(ctx);
    const graph::Parameter_Info& info = *ref->info;
    const graph::Value_Kind* kind = graph::parameter_base_type(info);
    if (kind == &graph::kind_bool) {
        tessel::checkbox(ctx, "Enabled", static_cast<bool*>(value), "", {}, tessel::Hand_Cursor);
    } else if (graph::is_parameter_enum(node, id)) {
        const std::vector<std::string_view> names = graph::get_parameter_enum_names(node, id);
        int64_t member = graph::get_parameter_enum_value(node, id);
        if (tessel::dropdown(ctx, "#value", &member, names, Unit::px(0), tessel::Hand_Cursor) & tessel::Changed)
            graph::set_parameter_enum_value(node, id, member);
    } else if (kind == &graph::kind_f64) {
        const graph::Min_Max_Float bounds = graph::get_parameter_bounds(node, id);
        tessel::slider(ctx, "#number", static_cast<double*>(value), bounds.min, bounds.max, info.exponent,
                       string_conversion::runtime_format_converter("%f", info.unit),
                       tessel_graph_timeline::bounds_mode_flags(info.enforced));
    } else {
        tessel::label_colored(ctx, "???", Color_Id::Text, 0);
    }
    tessel::pop_id(ctx);
}

// Both profiler events use the same name, so the block is closed on every path.
void ui_capture_preview(tessel::Context* ctx, Main_Ui* ui, tessel::Rect toolbar) {
    spanprof::Profiler& profiler = spanprof::global();
    spanprof::push_event(profiler, spanprof::Event_Kind::Begin_Block, "UI: Preview");
    const bool settings_shown = ui->settings->viewport.show_viewport_render_settings;
    tessel::Rect settings_cell{};
    if (settings_shown) {
        // A transparent divider hides the split line. The preview cell is queued back, so the next
        // layout_next gives it to the picture.
        tessel::push_color(ctx, Color_Id::Divider, tessel::Color{0, 0, 0, 0});
        tessel::splitter(ctx, "#render_settings_split", 300, true, nullptr, false);
        tessel::pop_color(ctx);
        const tessel::Rect preview = tessel::layout_next(ctx);
        settings_cell = tessel::layout_next(ctx);
        tessel::queue_rect(ctx, preview);
    }
    // While the graph shows an error notice, nothing else in the tab is drawn, the menu bar
    // included.
    if (!ui_graph_error_notice(ctx, ui->project->graph)) {
        const Capture_Source s = capture_source(*ui->project);
        const bool ready = s.node != nullptr && s.camera != nullptr && s.scene != nullptr;
        if (ready) capture_image(ctx, ui, s);
        else guidance(ctx, s);
        ui_render_node_menu_bar(ctx, ui, toolbar, s);
        if (ready && settings_shown) {
            tessel::queue_rect(ctx, settings_cell);
            settings_pane(ctx, s.node);
        }
        // Capture-type shortcuts apply only when a complete source is shown.
        if (ready) capture_type_commands(ctx, s.node);
    }
    spanprof::push_event(profiler, spanprof::Event_Kind::End_Block, "UI: Preview");
}

}  // namespace fumorant2
