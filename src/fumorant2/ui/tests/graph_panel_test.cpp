/*
 * Drives the graph panel through a headless UI harness one frame at a time and checks that pointer
 * input and editor requests reach the project: current render and camera nodes, links, the active
 * node, the parameters window, search, service hooks and the header's icons. Graph_Panel builds
 * each frame by beginning it, running queued shortcut commands, giving the panel the whole window
 * and ending it. Its position helpers read the editor's rects cache, which holds what the previous
 * frame drew, so at least one frame must be drawn before they are called. Graph_Requests skips
 * drawing and passes hand-built Graph_Editor_Result values to apply_graph_editor_result, with the
 * UI's hooks replaced by recorders. Graph_Header turns on the lookup so that each frame lists the
 * header's icons by name.
 */
#include "fumorant2/ui/graph_panel.h"

#include <gtest/gtest.h>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/serialize/graph_reader.h"
#include "fumorant2/serialize/graph_writer.h"
#include "fumorant2/ui/tests/left_click.h"
#include "fumorant2/ui/tests/main_ui_fixture.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "graph/automation.h"
#include "graph/parameter.h"

namespace fumorant2 {
namespace {

using tessel::Mouse_Button;
using tessel_graph_graph::Graph_Editor_Action;

struct Graph_Panel : Main_Ui_Fixture {

    // Shortcuts run after begin_frame and before the panel draws, so the panel sees their effect
    // in the same frame; clearing the list makes each command run once.
    void frame(const tessel_harness::Frame_Input& input) {
        h.begin_frame(input);
        for (const std::string& command : commands) tessel::perform_shortcut(h.ctx(), command);
        commands.clear();
        // The panel gets the harness's full WIDTH x HEIGHT window as its area.
        tessel::queue_rect(h.ctx(), {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT});
        ui_graph_panel(h.ctx(), &ui, nullptr);
        h.end_frame();
    }
    void click(std::array<int32_t, 2> at) {
        left_click([this](const tessel_harness::Frame_Input& input) { frame(input); }, at);
    }
    void settle() {
        // The pointer sits outside the window, so no item is hovered; the second frame draws with
        // the rects and state the first one recorded.
        frame({.mouse_pos = {-10, -10}});
        frame({.mouse_pos = {-10, -10}});
    }
    const tessel_graph_graph::Graph_Editor_State* editor() { return graph_editor(); }
    // The .at lookup throws std::out_of_range for an item the editor did not draw in the last
    // frame.
    tessel::Rect rect_of(const void* item) { return editor()->rects_cache.at(item); }
    // The pin's icon is a square of side r.h at the right end of an output's row or the left end
    // of an input's; this returns the square's centre. For r = {100, 40, 80, 20}, an output gives
    // {170, 50} and an input gives {110, 50}.
    std::array<int32_t, 2> pin_icon(const graph::Pin* pin, bool output) {
        const tessel::Rect r = rect_of(pin);
        return {output ? r.x + r.w - r.h / 2 : r.x + r.h / 2, r.y + r.h / 2};
    }
    std::array<int32_t, 2> header_of(const graph::Node* node) {
        const tessel::Rect r = rect_of(node);
        // A third of the way across and 3 pixels down lands inside the header, clear of the toggle
        // at its right end.
        return {r.x + r.w / 3, r.y + 3};
    }
    void drag(std::array<int32_t, 2> from, std::array<int32_t, 2> to) {
        // Two hover frames before the press let the pin become hovered, two frames with the button
        // down at `to` let the drop target become hovered, and the release ends the drag there.
        frame({.mouse_pos = from});
        frame({.mouse_pos = from});
        frame({.mouse_pos = from, .pressed = {Mouse_Button::Left}});
        frame({.mouse_pos = to, .down = {Mouse_Button::Left}});
        frame({.mouse_pos = to, .down = {Mouse_Button::Left}});
        frame({.mouse_pos = to, .released = {Mouse_Button::Left}});
    }
    // The header toggle of a node's box as the editor drew it last.
    std::array<int32_t, 2> toggle_of(const graph::Node* node) {
        const tessel::Rect r = rect_of(node);
        const tessel::Style& style = h.ctx()->style;
        // The header is Spacing_Y plus Height tall, and the toggle is centred in a square of that
        // side at the box's right end. With 4 and 20 the header is 24, so a box {0, 0, 200, 100}
        // gives {188, 12}.
        const int32_t header = style.size(tessel::Size_Id::Spacing_Y) + style.size(tessel::Size_Id::Height);
        return {r.x + r.w - header / 2, r.y + header / 2};
    }
    std::vector<std::string> commands;  // performed in the next frame
};

// current_graph_nodes maps the camera type to the chosen camera, or to default_camera when none is
// chosen. It maps the render type to the chosen render, to the last render added when none is
// chosen, and to nullptr when the graph has no render.
TEST_F(Graph_Panel, CurrentNodesAreTheViewCameraAndTheChosenOrLastRender) {
    using Current = std::unordered_map<graph::Type_Id, graph::Node*>;
    const graph::Type_Id camera = graph::type_id_of<nodes::Node_Camera>, render = graph::type_id_of<nodes::Node_Render>;
    EXPECT_EQ(current_graph_nodes(project), (Current{{camera, default_camera}, {render, nullptr}}));

    auto* first = graph.add<nodes::Node_Render>();
    auto* last = graph.add<nodes::Node_Render>();
    auto* node_camera = graph.add<nodes::Node_Camera>();
    // No render is chosen yet, so the render added last is current.
    EXPECT_EQ(current_graph_nodes(project)[render], last);
    project.current_render_node_id = first->id;
    project.current_camera_id = node_camera->id;
    EXPECT_EQ(current_graph_nodes(project), (Current{{camera, node_camera}, {render, first}}));
}

TEST_F(Graph_Panel, HeaderTogglesMakeARenderOrCameraCurrent) {
    auto* first = graph.add<nodes::Node_Render>();
    auto* second = graph.add<nodes::Node_Render>();
    // The nodes are placed apart so that each toggle hits only its own box.
    second->pos = {0, 300};
    auto* camera = graph.add<nodes::Node_Camera>();
    camera->pos = {300, 0};
    // Two frames fill the rects cache that toggle_of reads.
    frame({});
    frame({});

    click(toggle_of(first));
    EXPECT_EQ(project.current_render_node_id, first->id);
    click(toggle_of(first));  // already current: none chosen
    EXPECT_EQ(project.current_render_node_id, 0u);

    click(toggle_of(camera));
    EXPECT_EQ(project.current_camera_id, camera->id);
    click(toggle_of(camera));  // back to the project's own camera
    EXPECT_EQ(project.current_camera_id, default_camera->id);
}

// Sums raw_links over every output pin of every node, so a link is counted where it leaves.
size_t link_count(const graph::Context* ctx) {
    size_t count = 0;
    for (const graph::Node* node : ctx->nodes)
        for (const graph::Output_Pin* output : node->outputs) count += output->raw_links.size();
    return count;
}

// A shape feeding an emitter through a transform: a drag from the shape's output onto the
// emitter's input adds the direct link (replacing is allowed while dragging, the strict
// rules refuse it), the saved graph reads back with all three links, and a double-click
// on the input takes both of its links away.
TEST_F(Graph_Panel, LinksMadeAndRemovedByThePointerReachTheProjectGraph) {
    auto* shape = graph.add<nodes::Node_Shape_Primitive>();
    auto* transform = graph.add<nodes::Node_Shape_Transform>();
    auto* emitter = graph.add<nodes::Node_Emitter>();
    // The spacing keeps the shape's output icon and the emitter's input icon uncovered by other
    // boxes, for the drag.
    transform->pos = {250, 0};
    emitter->pos = {500, 120};
    graph::Input_Pin* shapes_in = graph::find_input_pin_by_label(emitter, "Shapes");
    graph::link_pin(shape->outputs[0], graph::find_input_pin_by_label(transform, "Shapes"));
    graph::link_pin(transform->outputs[0], shapes_in);
    // Links were made in code, so two settles let the editor lay out the pins before their icons
    // are looked up.
    settle();
    settle();

    drag(pin_icon(shape->outputs[0], true), pin_icon(shapes_in, false));
    // The new link is added after the transform's link rather than replacing it, so the input now
    // has two.
    EXPECT_EQ(graph::linked_real_pins(shapes_in),
              (std::vector<graph::Pin*>{transform->outputs[0], shape->outputs[0]}));
    EXPECT_EQ(link_count(graph.ctx), 3u);

    const serialize::Bytes bytes = serialize::graph_context_to_bytes(graph.ctx, false);
    serialize::Reader reader;
    ASSERT_EQ(serialize::reader_init_from_bytes(reader, bytes.span()), serialize::Reader_Error::None);
    // The read builds a separate context with its own nodes, which this test owns and must delete.
    const serialize::Graph_Read read = serialize::reader_to_graph_context(reader, graph.registry, {0, 0}, nullptr);
    ASSERT_NE(read.ctx, nullptr);
    EXPECT_EQ(link_count(read.ctx), 3u);
    graph::delete_context(read.ctx, true);

    frame({.mouse_pos = pin_icon(shapes_in, false)});
    frame({.mouse_pos = pin_icon(shapes_in, false)});
    // click_count is forced to 2 only for the press frame, so the press counts as a double-click;
    // it is set back to 1 afterwards so later frames see single clicks.
    h.ctx()->io.click_count = 2;
    frame({.mouse_pos = pin_icon(shapes_in, false), .pressed = {Mouse_Button::Left}});
    frame({.mouse_pos = pin_icon(shapes_in, false), .released = {Mouse_Button::Left}});
    h.ctx()->io.click_count = 1;
    EXPECT_TRUE(shapes_in->raw_links.empty());
    // Only the shape-to-transform link remains.
    EXPECT_EQ(link_count(graph.ctx), 1u);
}

// Clicking a node's header makes it the graph's active node and raises its z_index to the graph's
// top.
TEST_F(Graph_Panel, SelectedNodeIsTheProjectsActiveNodeAndOpensItsParameters) {
    auto* shape = graph.add<nodes::Node_Shape_Primitive>();
    auto* emitter = graph.add<nodes::Node_Emitter>();
    emitter->pos = {300, 0};
    settle();
    click(header_of(emitter));
    EXPECT_EQ(graph.ctx->active_node_id, emitter->id);
    EXPECT_EQ(emitter->z_index, graph.ctx->top_z_index);
    // The shortcut runs on the context between frames; the next frames let the panel act on it and
    // set the name of the window to open, made of the node's label, "###parameters:" and its id.
    tessel::perform_shortcut(h.ctx(), "edit-parameters");
    settle();
    EXPECT_EQ(ui.pending_window_name, std::string(emitter->info->label) + "###parameters:" + std::to_string(emitter->id));

    // The header's search box: typing selects the matches.
    ui.graph_search_text = "shape";
    // With "shape" typed in the search text, the search shortcut moves the active node from the
    // emitter to the shape node.
    tessel::perform_shortcut(h.ctx(), "search");
    settle();
    settle();
    EXPECT_EQ(graph.ctx->active_node_id, shape->id);
}


// What the program's services were asked for, through fakes in the UI's hooks.
struct Service_Calls {
    std::vector<std::vector<graph::Node*>> exports;
    std::vector<std::pair<Last_Directory_Type, std::string>> directories;
    std::vector<nodes::Node_Import*> reimports;
    int forgotten_backplates = 0;
};
Service_Calls service_calls;

struct Graph_Requests : Graph_Panel {
    void SetUp() override {
        Graph_Panel::SetUp();
        service_calls = {};
        ui.hooks.export_nodes = [](Main_Ui*, std::span<graph::Node* const> nodes) {
            service_calls.exports.emplace_back(nodes.begin(), nodes.end());
        };
        ui.hooks.set_last_directory = [](Main_Ui*, Last_Directory_Type kind, std::string_view path) {
            service_calls.directories.emplace_back(kind, std::string(path));
        };
        ui.hooks.asset_reimport = [](Main_Ui*, nodes::Node_Import* node) { service_calls.reimports.push_back(node); };
        ui.hooks.forget_loaded_backplate = [](Main_Ui*) { ++service_calls.forgotten_backplates; };
    }
    // `dropped` holds the file paths dropped in the frame the result came from.
    void apply(const tessel_graph_graph::Graph_Editor_Result& result, std::vector<std::string> dropped = {}) {
        apply_graph_editor_result(&ui, result, dropped);
    }
    using Result = tessel_graph_graph::Graph_Editor_Result;
    // Every field other than kind keeps its default value.
    static Result request(Graph_Editor_Action kind) {
        Result r;
        r.kind = kind;
        return r;
    }
    // The overload that takes an id lets a test target an id that no node has.
    static Result import_into(uint64_t id) {
        Result r = request(Graph_Editor_Action::Import_File);
        r.node_id = id;
        return r;
    }
    static Result import_into(const graph::Node* node) { return import_into(node->id); }
    static Result make_current(graph::Type_Id type, graph::Node* node) {
        Result r = request(Graph_Editor_Action::Set_Current_Node);
        r.type_id = type;
        r.node = node;
        return r;
    }
};

// The exported list keeps the result's order, third before first, and a request of another kind
// leaves the export hook uncalled.
TEST_F(Graph_Requests, ExportStartsWithExactlyTheReturnedNodes) {
    auto* first = graph.add<nodes::Node_Render>();
    graph.add<nodes::Node_Render>();
    auto* third = graph.add<nodes::Node_Render>();
    Result exports = request(Graph_Editor_Action::Export_Nodes);
    exports.nodes = {third, first};
    apply(exports);
    ASSERT_EQ(service_calls.exports.size(), 1u);
    EXPECT_EQ(service_calls.exports[0], (std::vector<graph::Node*>{third, first}));
    apply(request(Graph_Editor_Action::Open_Subgraph));  // the editor's own request
    EXPECT_EQ(service_calls.exports.size(), 1u);
}

TEST_F(Graph_Requests, AFileDroppedOnACameraBecomesItsBackplateFromFrameZero) {
    auto* camera = graph.add<nodes::Node_Camera>();
    camera->backplate_first_frame = 12;
    // Only the image path of the two dropped paths becomes the backplate; its first frame goes
    // from 12 to 0, its full path is stored as the last backplate directory, and the loaded
    // backplate is forgotten once.
    apply(import_into(camera), {"/tmp/a.fumo", "/shots/plates/plate_0001.png"});
    EXPECT_EQ(camera->backplate_filename, "/shots/plates/plate_0001.png");
    EXPECT_TRUE(camera->use_back_plate);
    EXPECT_EQ(camera->backplate_first_frame, 0);
    EXPECT_EQ(service_calls.directories,
              (std::vector<std::pair<Last_Directory_Type, std::string>>{
                  {Last_Directory_Type::Backplate, "/shots/plates/plate_0001.png"}}));
    EXPECT_EQ(service_calls.forgotten_backplates, 1);
}

TEST_F(Graph_Requests, AFileDroppedOnAnImportNodeIsReadAgainWhileOtherNodesIgnoreIt) {
    auto* import = graph.add<nodes::Node_Import>();
    import->filename = "old.fbx";
    // The import node takes the dropped path as its filename and asks for one reimport.
    apply(import_into(import), {"/models/new.obj"});
    EXPECT_EQ(import->filename, "/models/new.obj");
    EXPECT_EQ(service_calls.reimports, (std::vector<nodes::Node_Import*>{import}));

    auto* render = graph.add<nodes::Node_Render>();
    // A render node, an id with no node and an empty drop must leave the saved bytes unchanged,
    // with no further reimport and no directory stored.
    const serialize::Bytes before = serialize::graph_context_to_bytes(graph.ctx, false);
    apply(import_into(render), {"/models/other.obj"});
    apply(import_into(987654321), {"/models/other.obj"});
    apply(import_into(import), {});  // nothing dropped this frame
    const serialize::Bytes after = serialize::graph_context_to_bytes(graph.ctx, false);
    EXPECT_TRUE(std::equal(before.span().begin(), before.span().end(), after.span().begin(), after.span().end()));
    EXPECT_EQ(service_calls.reimports.size(), 1u);
    EXPECT_TRUE(service_calls.directories.empty());
}

TEST_F(Graph_Requests, MakeCurrentSetsTheRenderNodeOrCameraAndFallsBackToTheDefaultCamera) {
    auto* render = graph.add<nodes::Node_Render>();
    auto* camera = graph.add<nodes::Node_Camera>();
    const graph::Type_Id render_type = graph::type_id_of<nodes::Node_Render>;
    const graph::Type_Id camera_type = graph::type_id_of<nodes::Node_Camera>;
    // Setting a camera clears an active camera transition; a null camera falls back to
    // default_camera, and a null render sets the id to 0.
    project.camera_transition.active = true;
    apply(make_current(render_type, render));
    EXPECT_EQ(project.current_render_node_id, render->id);
    apply(make_current(render_type, nullptr));
    EXPECT_EQ(project.current_render_node_id, 0u);
    apply(make_current(camera_type, camera));
    EXPECT_EQ(project.current_camera_id, camera->id);
    EXPECT_FALSE(project.camera_transition.active);
    apply(make_current(camera_type, nullptr));
    EXPECT_EQ(project.current_camera_id, default_camera->id);
}

// The header's icons, found by name in the lookup of the last frame.
struct Graph_Header : Graph_Panel {
    void frame(const tessel_harness::Frame_Input& input) {
        // The lookup must be on before the frame starts so that its items are recorded; the icon
        // list is rebuilt after every frame.
        h.ctx()->lookup.active = true;
        Graph_Panel::frame(input);
        icons.clear();
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            if (item.type == tessel::Lookup_Item_Type::Icon) icons.emplace_back(std::string(item.str), item.rect);
    }
    // Returns the rect of the first icon with that name, or nullopt when the last frame did not
    // draw it.
    std::optional<tessel::Rect> icon(std::string_view name) const {
        for (const auto& [n, rect] : icons)
            if (n == name) return rect;
        return std::nullopt;
    }
    void click_icon(std::string_view name) {
        // This frame redraws the header so the icon list matches the current state; the assert
        // fails with the icon's name when the icon is missing.
        frame({.mouse_pos = {-10, -10}});
        const std::optional<tessel::Rect> r = icon(name);
        ASSERT_TRUE(r) << name;
        left_click([this](const tessel_harness::Frame_Input& input) { frame(input); },
                   {r->x + r->w / 2, r->y + r->h / 2});
    }
    std::vector<std::pair<std::string, tessel::Rect>> icons;
};

TEST_F(Graph_Header, RandomizeChangesOnlyTheRandomizedParameters) {
    auto* emitter = graph.add<nodes::Node_Emitter>();
    const int64_t randomized = emitter->info->parameter_name_map.at("simple_temperature");
    ASSERT_TRUE(graph::add_parameter_randomization(emitter, randomized));
    // Collects the normalized components of each numeric parameter by id, with zeros for the
    // others, so that two snapshots compare position by position.
    const auto values = [&] {
        std::vector<std::array<double, 4>> all;
        for (int64_t id = 0; id < int64_t(emitter->info->parameters.size()); ++id)
            all.push_back(graph::is_parameter_numeric(emitter, id) ? graph::get_components_as_normalized_f64(emitter, id)
                                                                   : std::array<double, 4>{});
        return all;
    };
    const std::vector<std::array<double, 4>> before = values();
    click_icon("randomize");
    std::vector<std::array<double, 4>> after = values();
    EXPECT_NE(after[size_t(randomized)], before[size_t(randomized)]);
    // The randomized entry is restored so that the whole comparison shows no other parameter
    // changed.
    after[size_t(randomized)] = before[size_t(randomized)];
    EXPECT_EQ(after, before);
}

TEST_F(Graph_Header, FullscreenButtonFlipsBetweenTheGraphAndNone) {
    click_icon("enter_fullscreen");
    // Entering fullscreen sets fullscreen_panel to 1, and the exit icon shown then sets it back to
    // 0.
    EXPECT_EQ(ui.fullscreen_panel, 1);
    click_icon("exit_fullscreen");
    EXPECT_EQ(ui.fullscreen_panel, 0);
}

TEST_F(Graph_Header, SearchCommandOpensTheHeadersSearchBox) {
    frame({.mouse_pos = {-10, -10}});
    EXPECT_TRUE(icon("search"));
    // Queued commands run inside the next frame; the frame after that shows the search box holding
    // the active id.
    commands = {"search-node-graph"};
    frame({.mouse_pos = {-10, -10}});
    frame({.mouse_pos = {-10, -10}});
    EXPECT_NE(h.ctx()->active_id, 0u);
}

}  // namespace
}  // namespace fumorant2
