#pragma once
// A sampled curve drawn as anti-aliased polylines, one per run of points of one colour;
// each new run starts at the last point of the one before, so the line stays unbroken.

#include <vector>

#include "tessel/context.h"
#include "tessel/renderer/draw_list.h"

namespace tessel_curve_editor {

class Curve_Polyline {
public:
    Curve_Polyline(tessel::Context* ctx, float thickness) : ctx_(ctx), thickness_(thickness) {}
    void add(tessel_renderer::Vec2 point, tessel::Color color);
    // Draws the last run.
    void finish();

private:
    void emit();

    tessel::Context* ctx_;
    float thickness_;
    tessel::Color color_{};
    std::vector<tessel_renderer::Vec2> points_;
};

}  // namespace tessel_curve_editor
