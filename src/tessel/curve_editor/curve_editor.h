#pragma once
// The editor of one animation curve whose positions and values lie in 0..1: keys as
// points over a background, added with a double click or Shift+click, selected by click,
// Ctrl+click, rubber band or Ctrl+A, dragged, deleted, given tangents and interpolation
// through a key menu; the editor's menu flips the curve, loads and saves curve files and
// opens the curve generator.
//
//   curve_editor(ctx, "##curve", keys, color, false, nullptr, true);         // compact
//   curve_editor(ctx, "##curve", keys, color, true, &view, false, &dialog);  // a window of its own
//
// Framed, the wheel zooms about the mouse and the middle button pans; `view_rect`
// receives the curve's 0..1 square on screen so that the caller can draw axes around it.
// At the end of every call the keys are sorted and their automatic tangents updated.

#include "curve/curve.h"
#include "tessel/context.h"

namespace dialog_box {
struct Dialog_Box;
}

namespace tessel_curve_editor {

// The editor's memory between frames, one per editor id.
struct Curve_Editor_State;

// The next layout cell; afterwards the last-widget rectangle is that cell. `dialog`, when
// given, reports a "Save..." that could not write its file.
void curve_editor(tessel::Context* ctx, std::string_view label, curve::Key_Array& keys, tessel::Color color,
                  bool framed, tessel::Rect* view_rect, bool handle_clip, dialog_box::Dialog_Box* dialog = nullptr);

// Mirror the curve left to right (positions, tangent order and direction) or top to
// bottom (values and tangent slopes); flipping twice restores every key.
void flip_horizontally(curve::Key_Array& keys);
void flip_vertically(curve::Key_Array& keys);

}  // namespace tessel_curve_editor
