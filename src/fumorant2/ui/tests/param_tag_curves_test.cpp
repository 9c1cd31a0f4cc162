/*
 * Tests the curve parameter rows. It covers a row for a curve data record that may be absent, the
 * pop-out window toggled from the row's icon, the preset and flip icons that rewrite a key array,
 * and the life-scaling curves. The fixture finds icons through the UI context's lookup items and
 * clicks them through the shared left-click helper. It finds a pop-out window by rebuilding its id
 * from the curve data pointer and label.
 */
#include "fumorant2/ui/param_tag_curves.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "curve/curve.h"
#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/ui/curve_popout.h"
#include "fumorant2/ui/tests/tag_row_fixture.h"
#include "graph/node_oscillator.h"
#include "tessel/ids.h"
#include "tessel/options.h"
#include "tessel/state.h"

namespace fumorant2 {
namespace {

struct Curve_Rows : Tag_Row_Fixture {
    std::optional<tessel::Rect> icon_rect(std::string_view name) {
        // Returns the rect of the first icon lookup item with that name, or nothing when the last
        // frame drew no such icon.
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            if (item.type == tessel::Lookup_Item_Type::Icon && item.str == name) return item.rect;
        return std::nullopt;
    }
    void click_icon(graph::Node* node, std::string_view tag, std::string_view icon) {
        // The row is drawn twice before the lookup, so the icon rect comes from a frame that
        // followed an earlier layout of the row.
        frame(node, tag);
        frame(node, tag);
        const std::optional<tessel::Rect> r = icon_rect(icon);
        ASSERT_TRUE(r) << icon;
        left_click([&](const tessel_harness::Frame_Input& input) { frame(node, tag, input); },
                   {r->x + r->w / 2, r->y + r->h / 2});
    }
    // The pop-out window of a curve data record, looked up without creating it.
    tessel::Window* popout(graph::Curve_Data* data) {
        tessel::Context* ctx = h.ctx();
        // The label's window text is looked up in the scope of the data pointer, so records with
        // the same label give distinct ids.
        tessel::push_id_ptr(ctx, data);
        const uint64_t id = tessel::get_id(ctx, curve_popout_window_text(data->label));
        tessel::pop_id(ctx);
        // No_Create makes the lookup return null for a window that was never opened, instead of
        // making one.
        return tessel::get_window_by_id(ctx, id, tessel::No_Create);
    }
    // Keys as (position, value) pairs.
    static std::vector<std::array<double, 2>> points(const curve::Key_Array& keys) {
        std::vector<std::array<double, 2>> out;
        for (const auto& k : keys) out.push_back({k->position, k->value});
        return out;
    }
};

TEST_F(Curve_Rows, ANodeWithoutCurveDataDrawsNothingForItsTag) {
    auto* particles = graph.add<nodes::Node_Shape_Particles>();
    // With no records, index 0 does not exist, and the row must draw nothing at all.
    particles->curve_datas.clear();
    frame(particles, "#curve_data0");
    EXPECT_TRUE(texts.empty());
    EXPECT_FALSE(icon_rect("enter_fullscreen"));

    particles->curve_datas.resize(1);
    particles->curve_datas[0].label = "Falloff";
    frame(particles, "#curve_data0");
    EXPECT_TRUE(drew("Falloff"));
    EXPECT_TRUE(icon_rect("enter_fullscreen"));
}

TEST_F(Curve_Rows, PopOutToggleOpensCentredInFrontAndClosesWithoutCreating) {
    auto* particles = graph.add<nodes::Node_Shape_Particles>();
    particles->curve_datas.resize(1);
    graph::Curve_Data* data = &particles->curve_datas[0];
    data->label = "Falloff";
    curve::apply_preset(data->keys, curve::Curve_Preset::Ramp_up);
    frame(particles, "#curve_data0");
    // Only drawing the row must not create the pop-out.
    EXPECT_EQ(popout(data), nullptr);

    const int32_t top_before = h.ctx()->top_z_index;
    click_icon(particles, "#curve_data0", "enter_fullscreen");
    tessel::Window* w = popout(data);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->open);
    // Opening raises the window above everything that was on top before.
    EXPECT_GT(w->z_index, top_before);
    frame(particles, "#curve_data0");
    const tessel::Rect r = w->rect;
    EXPECT_NEAR(r.x + r.w / 2, tessel_harness::Harness::WIDTH / 2, 2);
    EXPECT_NEAR(r.y + r.h / 2, tessel_harness::Harness::HEIGHT / 2, 2);
    // The harness is small: move the window off the row to reach the toggle again.
    w->rect.y = tessel_harness::Harness::HEIGHT - 20;
    frame(particles, "#curve_data0");
    EXPECT_TRUE(icon_rect("exit_fullscreen"));
    EXPECT_FALSE(icon_rect("enter_fullscreen"));

    // Closing must hide the window without adding a new window state.
    const size_t windows = h.ctx()->window_state.size();
    click_icon(particles, "#curve_data0", "exit_fullscreen");
    EXPECT_FALSE(w->open);
    EXPECT_EQ(h.ctx()->window_state.size(), windows);
    frame(particles, "#curve_data0");
    EXPECT_TRUE(icon_rect("enter_fullscreen"));
}

TEST_F(Curve_Rows, PresetAndFlipButtonsReplaceTheKeys) {
    auto* oscillator = graph.add<graph::Node_Oscillator>();
    curve::Key_Array& keys = oscillator->custom_waveform_keys;
    curve::clear_keys_array(keys);
    // Five keys on x squared, so any preset result is clearly different from the start.
    for (double x : {0.0, 0.2, 0.4, 0.7, 1.0}) curve::add_key_to_array(keys, x, x * x, false);

    click_icon(oscillator, "#custom_waveform", "curve_grow_right");
    curve::Key_Array ramp;
    curve::apply_preset(ramp, curve::Curve_Preset::Ramp_up);
    EXPECT_EQ(points(keys), points(ramp));

    click_icon(oscillator, "#custom_waveform", "curve_align_up");
    // Align up leaves two keys, both at value 1.
    EXPECT_EQ(points(keys), (std::vector<std::array<double, 2>>{{0, 1}, {1, 1}}));

    curve::apply_preset(keys, curve::Curve_Preset::Ramp_up_smooth);
    const std::vector<std::array<double, 2>> before = points(keys);
    click_icon(oscillator, "#custom_waveform", "curve_flip_horizontal");
    // A horizontal flip puts the last key's value first, and flipping twice restores every key.
    EXPECT_EQ(points(keys).front()[1], before.back()[1]);
    click_icon(oscillator, "#custom_waveform", "curve_flip_horizontal");
    EXPECT_EQ(points(keys), before);
    // The ramp array is built outside the node, so it is freed here once the comparison is done.
    curve::delete_keys_array(ramp);
}

TEST_F(Curve_Rows, LifeCurvesDrawWhateverTheSwitchesSay) {
    auto* particles = graph.add<nodes::Node_Shape_Particles>();
    struct Case {
        std::string_view tag, label;
        bool* scale_by_life;
    };
    const Case cases[] = {
        {"#size_scale_life", "Size scale by life", &particles->size_scale_by_life},
        {"#advection_scale_life", "Advection scale by life", &particles->advection_scale_by_life},
        {"#tightness_scale_life", "Tightness scale by life", &particles->tightness_scale_by_life},
        {"#drag_scale_life", "Drag scale by life", &particles->drag_scale_by_life},
        {"#chaos_scale_life", "Chaos scale by life", &particles->chaos_scale_by_life},
    };
    for (const Case& c : cases) {
        for (const bool on : {false, true}) {
            *c.scale_by_life = on;
            frame(particles, c.tag);
            EXPECT_TRUE(drew(c.label)) << c.tag << " " << on;
        }
    }
}

}  // namespace
}  // namespace fumorant2
