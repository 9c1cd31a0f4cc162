/*
 * Tests how timeline ranges are built from export, render, Import and Camera nodes and written
 * back after a drag, and how the timeline header's buttons report their commands.
 * Timeline_Ranges_Test installs a node_asset hook that hands the global import_asset only to
 * Import nodes, so each case sets that global before building ranges. Export and render regions
 * point straight at the node's own fields, while Import ranges are made up and only become node
 * offsets again when write_back_import_ranges sees a region marked changed. Timeline_Panel draws
 * one frame at a time and records which shortcuts were performed and which icons were drawn in it.
 */
#include "fumorant2/ui/timeline_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/output_names.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/simulator/model_records.h"
#include "fumorant2/ui/tests/left_click.h"
#include "fumorant2/ui/tests/main_ui_fixture.h"
#include "fumorant2/ui/timeline_ranges.h"
#include "tessel/layout.h"
#include "tessel/shortcuts.h"

namespace fumorant2 {
namespace {

// The Import nodes' asset: one animation of 10 frames at `rate` frames per second.
fumorant_simulator::Asset asset_at(float rate) {
    fumorant_simulator::Asset asset;
    // The duration is kept consistent with count and rate: at 30 fps the 10 frames last 10 / 30 of
    // a second.
    asset.animations.push_back({.name = "take", .frame_rate = rate, .frame_count = 10, .duration = 10 / rate});
    return asset;
}
// The hook set in SetUp is a captureless lambda, so the asset it returns has to live in a global;
// the fixture resets it before each test.
std::optional<fumorant_simulator::Asset> import_asset;

// A graph of its own for each case, in the fixture's registry.
struct Case_Graph {
    graph::Registry* registry;
    // This initialiser reads registry, so registry must stay declared above ctx and be given in
    // the aggregate initialiser.
    graph::Context* ctx = graph::new_context(registry);
    ~Case_Graph() { graph::delete_context(ctx, true); }
    template <typename T>
    T* add() {
        // The cast is only sound because the node is created with T's own type id.
        auto* node = static_cast<T*>(graph::new_node(registry, graph::type_id_of<T>));
        graph::add_node_without_selecting(ctx, node);
        return node;
    }
};

struct Timeline_Ranges_Test : Main_Ui_Fixture {
    void SetUp() override {
        Main_Ui_Fixture::SetUp();
        import_asset.reset();
        // Only Import nodes get an asset, and only while import_asset is set; every other node,
        // and an Import node in the "no asset" case, sees nullptr.
        ui.hooks.node_asset = [](Main_Ui*, const graph::Node* node) -> fumorant_simulator::Asset* {
            const bool import = node->info->type == graph::type_id_of<nodes::Node_Import>;
            return import && import_asset ? &*import_asset : nullptr;
        };
    }
    Timeline_Ranges ranges;
    // Rebuilds the ranges on every call, so the returned pointer is only valid until the next
    // build, or null when the node has no region.
    const tessel_graph_timeline::Animation_Region* range_of(const graph::Node* node) {
        build_timeline_ranges(&ui, &ranges);
        const auto at = ranges.regions.find(node);
        return at == ranges.regions.end() ? nullptr : &at->second;
    }
};

TEST_F(Timeline_Ranges_Test, ExportsAndRendersShowTheirOwnFields) {
    auto* vdb = graph.add<nodes::Node_Export_VDB>();
    auto* particles = graph.add<nodes::Node_Export_Particles>();
    auto* render = graph.add<nodes::Node_Render>();
    build_timeline_ranges(&ui, &ranges);
    ASSERT_EQ(ranges.regions.size(), 3u);
    const auto& v = ranges.regions.at(vdb);
    // Export nodes are checked by address: the timeline edits these fields in place and needs no
    // write-back.
    EXPECT_EQ(v.first_frame, &vdb->first_frame);
    EXPECT_EQ(v.frame_count, &vdb->num_frames);
    EXPECT_EQ(v.stride, &vdb->stride_frames);
    EXPECT_EQ(ranges.regions.at(particles).frame_count, &particles->num_frames);
    const auto& r = ranges.regions.at(render);
    EXPECT_EQ(r.first_frame, &render->first_frame);
    EXPECT_EQ(r.frame_count, &render->unbounded_num_frames);
    EXPECT_EQ(r.stride, &render->stride_frames);
    // loaded is compared by value, to the frame count the render node reports with false as its
    // second argument.
    EXPECT_EQ(r.loaded, nodes::node_render_get_num_frames(render, false));
}

// The made-up ranges, as the timeline sees them, and what a drag writes back.
TEST_F(Timeline_Ranges_Test, MadeUpRangesAndTheirWriteBack) {
    struct Case {
        const char* name;
        std::optional<float> animation_rate;  // the Import node's asset
        std::optional<double> simulation_rate;  // a Simulation node's timestep
        std::function<graph::Node*(Case_Graph&)> make;
        std::optional<std::array<double, 2>> range;  // first, length; none: no range
    };
    // Builds a case's Import node; with no simulation the 30 fps asset gives two timeline frames
    // per animation frame, so an offset of 2 shows as first frame 4 and the 10 frames as length
    // 20.
    const auto import = [](double offset, double duration, bool override_fps = false, double fps = 0) {
        return [=](Case_Graph& g) -> graph::Node* {
            auto* node = g.add<nodes::Node_Import>();
            node->frame_offset = offset;
            node->duration_offset = duration;
            node->override_fps = override_fps;
            node->fps = fps;
            return node;
        };
    };
    // Every camera gets plate first frame 7, which is where the animated backplate case expects
    // its range to start.
    const auto camera = [](bool animated, std::string path, double plate_rate) {
        return [=](Case_Graph& g) -> graph::Node* {
            auto* node = g.add<nodes::Node_Camera>();
            node->use_back_plate = true;
            node->animated_backplate = animated;
            node->backplate_filename = path;
            node->backplate_frame_rate = plate_rate;
            node->backplate_first_frame = 7;
            return node;
        };
    };
    // Cases with a zero rate, whether override, animation or simulation, all expect the one-to-one
    // range {2, 10}. The override case expects four timeline frames per frame: offset 1 gives 4
    // and 10 frames give 40, with the override rate written as -15. A duration offset of -25 on 10
    // frames still expects a length of 2, one animation frame at two timeline frames each.
    const Case cases[] = {
        {"still backplate", {}, {}, camera(false, "https://plates/a.png", 30), std::nullopt},
        {"animated backplate", {}, {}, camera(true, "https://plates/a.png", 30), std::array<double, 2>{7, 2}},
        {"backplate without rate", {}, {}, camera(true, "https://plates/a.png", 0), std::nullopt},
        {"offset 2 at 30 fps, no Simulation", 30.f, {}, import(2, 0), std::array<double, 2>{4, 20}},
        {"Simulation at 30 fps", 30.f, 30.0, import(2, 0), std::array<double, 2>{2, 10}},
        {"duration under a frame", 30.f, {}, import(0, -25), std::array<double, 2>{0, 2}},
        {"no asset", {}, {}, import(3, 0), std::array<double, 2>{3, 1}},
        {"override at 15 fps", 30.f, {}, import(1, 0, true, -15), std::array<double, 2>{4, 40}},
        {"zero override rate", 30.f, {}, import(2, 0, true, 0), std::array<double, 2>{2, 10}},
        {"zero animation rate", 0.f, {}, import(2, 0), std::array<double, 2>{2, 10}},
        {"zero simulation rate", 30.f, 0.0, import(2, 0), std::array<double, 2>{2, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh graph for each case keeps earlier cases' Simulation nodes from changing the
        // rate.
        Case_Graph g{&graph.registry};
        // The UI reads the project's graph, so it is pointed at the case graph here and restored
        // after the loop, before g's context is deleted.
        project.graph = g.ctx;
        if (c.animation_rate) import_asset = asset_at(*c.animation_rate);
        else import_asset.reset();
        if (c.simulation_rate) g.add<nodes::Node_Simulation>()->timestep = *c.simulation_rate;
        graph::Node* node = c.make(g);
        const tessel_graph_timeline::Animation_Region* range = range_of(node);
        // A missing region has to match a case with no expected range, for example a still
        // backplate or a plate with no rate.
        ASSERT_EQ(range != nullptr, c.range.has_value());
        if (range == nullptr) continue;
        EXPECT_DOUBLE_EQ(*range->first_frame, (*c.range)[0]);
        EXPECT_DOUBLE_EQ(*range->frame_count, (*c.range)[1]);
        EXPECT_DOUBLE_EQ(*range->stride, 1);
        // Write-back only applies to Import nodes, so camera cases stop here.
        if (node->info->type != graph::type_id_of<nodes::Node_Import>) continue;
        // Unchanged ranges are left alone; a changed one comes back as the node's offsets.
        auto* imported = static_cast<nodes::Node_Import*>(node);
        const double offset = imported->frame_offset;
        write_back_import_ranges(&ui, ranges);
        EXPECT_EQ(imported->frame_offset, offset);
        // This copies the region, but its members are pointers, so writes through them still reach
        // the stored values; changed, however, has to be set on the map entry itself.
        const auto region = ranges.regions.at(node);
        *region.first_frame = 120;
        *region.frame_count += 6;
        ranges.regions.at(node).changed = true;
        write_back_import_ranges(&ui, ranges);
        // Even with a zero rate the write-back must not divide its way to an infinite or NaN
        // offset.
        EXPECT_TRUE(std::isfinite(imported->frame_offset) && std::isfinite(imported->duration_offset));
        // Rebuilding from the written offsets has to give back the dragged first frame, for every
        // rate case.
        EXPECT_DOUBLE_EQ(*range_of(node)->first_frame, 120);
    }
    // g has already been destroyed here, so the fixture's own graph must be restored before
    // TearDown draws anything.
    project.graph = graph.ctx;
}

// The asset's 30 fps gives two timeline frames per animation frame, with no Simulation node
// present.
TEST_F(Timeline_Ranges_Test, ADragTo120AtTwoTimelineFramesPerAnimationFrameStores60) {
    import_asset = asset_at(30);
    auto* node = graph.add<nodes::Node_Import>();
    build_timeline_ranges(&ui, &ranges);
    auto& region = ranges.regions.at(node);
    *region.first_frame = 120;
    *region.frame_count = 24;
    region.changed = true;
    write_back_import_ranges(&ui, ranges);
    // First frame 120 divided by 2 timeline frames per animation frame gives an offset of 60.
    EXPECT_DOUBLE_EQ(node->frame_offset, 60);
    EXPECT_DOUBLE_EQ(node->duration_offset, 2);  // 12 animation frames, 10 of them the take's
}

struct Timeline_Panel : Main_Ui_Fixture {
    void frame(const tessel_harness::Frame_Input& input) {
        // Lookup has to be active for the panel to record its items, including the icons collected
        // below.
        h.ctx()->lookup.active = true;
        h.begin_frame(input);
        // The panel fills the whole harness window.
        tessel::queue_rect(h.ctx(), {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT});
        ui_timeline(h.ctx(), &ui, nullptr);
        // performed is cleared every frame, so a caller that spans several frames, like
        // left_click, has to gather it itself.
        performed.clear();
        for (std::string_view command : {"toggle-snap-keys-to-frame", "fit-timeline-view-to-all",
                                         "fit-timeline-view-to-selected", "reset-curve-editor-zoom",
                                         "reset-timeline-zoom"})
            if (tessel::shortcut_performed(h.ctx(), command)) performed.emplace_back(command);
        icons.clear();
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            if (item.type == tessel::Lookup_Item_Type::Icon) icons.emplace_back(std::string(item.str), item.rect);
        h.end_frame();
    }
    std::optional<tessel::Rect> icon(std::string_view name) const {
        for (const auto& [n, rect] : icons)
            if (n == name) return rect;
        return std::nullopt;
    }
    std::vector<std::string> performed;
    std::vector<std::pair<std::string, tessel::Rect>> icons;
};

TEST_F(Timeline_Panel, SnapButtonPerformsItsCommandAndShowsTheSetting) {
    // The mouse is off the window so that nothing is hovered when the icon's place is read.
    frame({.mouse_pos = {-10, -10}});
    const std::optional<tessel::Rect> r = icon("snap_off");
    ASSERT_TRUE(r);
    std::vector<std::string> seen;
    left_click(
        [&](const tessel_harness::Frame_Input& input) {
            frame(input);
            seen.insert(seen.end(), performed.begin(), performed.end());
        },
        {r->x + r->w / 2, r->y + r->h / 2});
    // Across all the frames of the click, exactly one command was performed.
    EXPECT_EQ(seen, std::vector<std::string>{"toggle-snap-keys-to-frame"});
    // The icon follows the setting, not the click, so the setting is switched directly.
    settings.timeline.snap_keys_to_frame = true;
    frame({.mouse_pos = {-10, -10}});
    EXPECT_TRUE(icon("snap_on"));
}

// The timeline itself takes the view commands in the same frame, so they are read here
// from the header's table.
TEST(Timeline_Header, ButtonsNameTheirCommands) {
    // Index 3 depends on the second argument, curve editor zoom or timeline zoom; any index
    // outside 0 to 3 gives an empty string.
    EXPECT_EQ(timeline_header_command(0, false), "toggle-snap-keys-to-frame");
    EXPECT_EQ(timeline_header_command(1, false), "fit-timeline-view-to-all");
    EXPECT_EQ(timeline_header_command(2, false), "fit-timeline-view-to-selected");
    EXPECT_EQ(timeline_header_command(3, false), "reset-curve-editor-zoom");
    EXPECT_EQ(timeline_header_command(3, true), "reset-timeline-zoom");
    EXPECT_EQ(timeline_header_command(4, false), "");
    EXPECT_EQ(timeline_header_command(-1, false), "");
}

}  // namespace
}  // namespace fumorant2
