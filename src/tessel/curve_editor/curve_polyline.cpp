/*
 * Batches curve samples into polyline draws. Points collect while the colour stays the same; a
 * colour change flushes the run so far.
 */
#include "tessel/curve_editor/curve_polyline.h"

#include "tessel/draw.h"
#include "tessel/renderer/primitives.h"

namespace tessel_curve_editor {

namespace {

bool same(tessel::Color a, tessel::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

void Curve_Polyline::add(tessel_renderer::Vec2 point, tessel::Color color) {
    if (!points_.empty() && !same(color, color_)) {
        emit();
        points_ = {points_.back()};
    }
    color_ = color;
    points_.push_back(point);
}

void Curve_Polyline::finish() {
    emit();
    points_.clear();
}

void Curve_Polyline::emit() {
    // A run of a single point draws nothing, for instance a finish right after one add.
    if (points_.size() > 1) tessel_renderer::add_poly_line_aa(tessel::window_layer(ctx_), points_, color_, thickness_);
}

}  // namespace tessel_curve_editor
