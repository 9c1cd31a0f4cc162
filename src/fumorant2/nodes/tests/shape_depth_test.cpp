// The distance-stack depth of shape trees, and the deepest-first order of a pin's branches.

#include <gtest/gtest.h>

#include <functional>

#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/nodes/shape_depth.h"
#include "graph/pin.h"
#include "node_project.h"
#include "testsupport/log_capture.h"

namespace {

using nodes::get_shape_node_stack_depth;
using test_nodes::Project;

// Builds shape trees inside one project, which holds every node made through these helpers.
struct Trees {
    Project p;

    graph::Node* primitive() { return p.add<nodes::Node_Shape_Primitive>(); }
    // Links output 0 of each listed node into the input pin with that label. Several shapes on one
    // pin give that pin several links.
    void feed(graph::Node* into, std::string_view label, std::initializer_list<graph::Node*> shapes) {
        for (graph::Node* s : shapes) test_nodes::link(s, 0, graph::find_input_pin_by_label(into, label));
    }
    graph::Node* blend(graph::Node* a, graph::Node* b) {
        auto* n = p.add<nodes::Node_Shape_Blend>();
        // A null side stays unlinked, which gives a half-linked blend.
        if (a) feed(n, "Shape A", {a});
        if (b) feed(n, "Shape B", {b});
        return n;
    }
    graph::Node* emitter(std::initializer_list<graph::Node*> shapes) {
        auto* n = p.add<nodes::Node_Emitter>();
        feed(n, "Shapes", shapes);
        return n;
    }
    graph::Node* transform(std::initializer_list<graph::Node*> shapes) {
        auto* n = p.add<nodes::Node_Shape_Transform>();
        feed(n, "Shapes", shapes);
        return n;
    }
    nodes::Node_Shape_Burst* burst(double count) {
        auto* n = p.add<nodes::Node_Shape_Burst>();
        // The count is set directly. The table expects 8 to give depth 1 and 0.4 to give 0.
        n->element_count = count;
        return n;
    }
    nodes::Node_Particles_Emitter* particles_emitter(bool active, bool burst) {
        auto* n = p.add<nodes::Node_Particles_Emitter>();
        // Both emission flags are set from the arguments, and a primitive is fed to each of the
        // node's two shape pins.
        n->part_emitter_active = active;
        n->part_emitter_burst = burst;
        // "Shape" is no part of the tree: only the masks count.
        feed(n, "Mask Shapes", {primitive()});
        feed(n, "Shape", {primitive()});
        return n;
    }
};

TEST(ShapeDepth, Trees) {
    struct Row {
        std::string_view what;
        std::function<graph::Node*(Trees&)> build;
        int64_t depth;
    };
    // A blend counts Shape A at its own depth and Shape B one deeper: blend(p, blend) = max(1, 2 +
    // 1) = 3, but blend(blend, p) = max(2, 1 + 1) = 2. A pin's branches go deepest first, the
    // first at its own depth and the rest one deeper: two blends give max(2, 2 + 1) = 3, and three
    // primitives give max(1, 1 + 1) = 2.
    const Row rows[] = {
        {"nothing", [](Trees&) { return nullptr; }, 0},
        {"a primitive", [](Trees& t) { return t.primitive(); }, 1},
        {"a primitive switched off",
         [](Trees& t) {
             auto* n = t.primitive();
             // Switching a primitive off by on, disabled or shape_active gives depth 0.
             n->on = false;
             return n;
         },
         0},
        {"a disabled primitive",
         [](Trees& t) {
             auto* n = t.primitive();
             n->disabled = true;
             return n;
         },
         0},
        {"an inactive primitive",
         [](Trees& t) {
             auto* n = t.p.add<nodes::Node_Shape_Primitive>();
             n->shape_active = false;
             return n;
         },
         0},
        {"particles", [](Trees& t) { return t.p.add<nodes::Node_Shape_Particles>(); }, 1},
        {"an emitter of two primitives", [](Trees& t) { return t.emitter({t.primitive(), t.primitive()}); }, 2},
        {"an emitter of three primitives",
         [](Trees& t) { return t.emitter({t.primitive(), t.primitive(), t.primitive()}); }, 2},
        {"an emitter of a blend and a primitive",
         [](Trees& t) { return t.emitter({t.blend(t.primitive(), t.primitive()), t.primitive()}); }, 2},
        {"an emitter of two blends",
         [](Trees& t) {
             return t.emitter({t.blend(t.primitive(), t.primitive()), t.blend(t.primitive(), t.primitive())});
         },
         3},
        {"an inactive emitter",
         [](Trees& t) {
             auto* n = t.emitter({t.primitive()});
             // An inactive emitter drops its whole branch, even with a primitive fed to it.
             graph::node_as<nodes::Node_Emitter>(n)->active = false;
             return n;
         },
         0},
        {"a blend of primitives", [](Trees& t) { return t.blend(t.primitive(), t.primitive()); }, 2},
        {"a blend with a blend second",
         [](Trees& t) { return t.blend(t.primitive(), t.blend(t.primitive(), t.primitive())); }, 3},
        {"a blend with a blend first",
         [](Trees& t) { return t.blend(t.blend(t.primitive(), t.primitive()), t.primitive()); }, 2},
        {"a blend without a second shape", [](Trees& t) { return t.blend(t.primitive(), nullptr); }, 0},
        {"a half-linked blend beside a primitive",
         [](Trees& t) { return t.emitter({t.blend(t.primitive(), nullptr), t.primitive()}); }, 1},
        {"a modifier on a blend",
         [](Trees& t) {
             auto* m = t.p.add<nodes::Node_Shape_Modifier>();
             // A modifier passes its shape's depth through unchanged.
             t.feed(m, "Shape", {t.blend(t.primitive(), t.primitive())});
             return m;
         },
         2},
        {"a burst of 8", [](Trees& t) { return t.burst(8); }, 1},
        {"a burst of less than half a shape", [](Trees& t) { return t.burst(0.4); }, 0},
        {"a transform of a burst and a primitive", [](Trees& t) { return t.transform({t.burst(8), t.primitive()}); },
         2},
        {"a particle emitter with both emissions off", [](Trees& t) { return t.particles_emitter(false, false); }, 0},
        // The setup builds the masks of a burst-only emitter, so its depth counts them.
        {"a burst-only particle emitter", [](Trees& t) { return t.particles_emitter(false, true); }, 1},
        {"a continuous particle emitter", [](Trees& t) { return t.particles_emitter(true, false); }, 1},
        {"volume processing without masks", [](Trees& t) { return t.p.add<nodes::Node_Volume>(); }, 0},
        {"a transform that feeds itself",
         [](Trees& t) {
             graph::Node* n = t.transform({t.primitive()});
             // The node feeds its own pin, and the loop is not counted again, so the depth stays 1
             // and the call returns.
             t.feed(n, "Shapes", {n});
             return n;
         },
         1},
        {"a blend inside a loop through a transform",
         [](Trees& t) {
             // The transform starts empty so the blend can take it as Shape A before the loop is
             // closed.
             graph::Node* tr = t.transform({});
             graph::Node* b = t.blend(tr, t.primitive());
             t.feed(tr, "Shapes", {b, t.primitive()});
             return b;
         },
         2},
        {"a camera on an emitter's shapes",
         [](Trees& t) { return t.emitter({t.p.add<nodes::Node_Camera>(), t.primitive()}); }, 1},
    };
    for (const Row& r : rows) {
        // A fresh Trees for each row keeps every tree in its own project.
        Trees t;
        EXPECT_EQ(get_shape_node_stack_depth(r.build(t)), r.depth) << r.what;
    }
}

TEST(ShapeDepth, AForeignNodeIsLogged) {
    Trees t;
    testsupport::Log_Capture log;
    graph::Node* camera = t.p.add<nodes::Node_Camera>();
    // A camera on a shape pin adds nothing, so the emitter's only branch gives 0. A log line then
    // names it, and the check reads its text.
    EXPECT_EQ(get_shape_node_stack_depth(t.emitter({camera})), 0);
    EXPECT_TRUE(log.contains("has no place in a shape tree")) << log.all();
}

TEST(ShapeDepth, BranchesDeepestFirst) {
    Trees t;
    graph::Node* first = t.primitive();
    graph::Node* second = t.blend(t.primitive(), t.primitive());
    auto* inactive = t.p.add<nodes::Node_Shape_Primitive>();
    inactive->shape_active = false;
    // The inactive primitive's branch is left out of the result.
    graph::Node* emitter = t.emitter({first, second, inactive});
    // Each branch pairs the output pin feeding the pin with its depth, deepest first, so the blend
    // comes before the primitive fed earlier.
    const auto branches = nodes::get_depths_from_pin(graph::find_input_pin_by_label(emitter, "Shapes"));
    ASSERT_EQ(branches.size(), 2u);
    EXPECT_EQ(branches[0].first, second->outputs[0]);
    EXPECT_EQ(branches[0].second, 2);
    EXPECT_EQ(branches[1].first, first->outputs[0]);
    EXPECT_EQ(branches[1].second, 1);
}

}  // namespace
