#pragma once
// A headless UI for tests: a context on the "null" renderer back end and the "null"
// session, a clock the test moves, the fixed-advance test font in every font slot, and
// scripted frames. Each frame builds inside one full-screen window with one panel, one
// clip rectangle and one layout, and ends with the frame-end rules of hover and focus.
//
//   tessel_harness::Harness h;
//   h.begin_frame({.mouse_pos = {10, 10}, .pressed = {tessel::Mouse_Button::Left}});
//   uint32_t r = tessel::update_control(h.ctx(), id, rect, 0);
//   h.end_frame();

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "tessel/context.h"
#include "tessel/renderer/draw_list.h"

namespace tessel_harness {

// The input of one frame. Buttons listed in `pressed` are also down this frame unless
// listed in `released` too; `down` lists buttons held from earlier frames. The modifiers are
// held through the frame and go down before the keys, which are tapped in order.
struct Frame_Input {
    std::array<int32_t, 2> mouse_pos{};
    std::vector<tessel::Mouse_Button> down{};
    std::vector<tessel::Mouse_Button> pressed{};
    std::vector<tessel::Mouse_Button> released{};
    std::vector<tessel::Key> keys_pressed{};
    std::vector<tessel::Modifier_Key> modifiers{};
    double dt = 1.0 / 60.0;  // clock advance before the frame
};

class Harness {
public:
    static constexpr int32_t WIDTH = 800, HEIGHT = 600;
    static constexpr int FONT_SIZE = 20;  // every slot; one ASCII glyph is 10 pixels wide

    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    tessel::Context* ctx() { return ctx_.get(); }
    tessel::Window* window() { return window_; }
    tessel::Panel* panel() { return panel_; }
    tessel_renderer::Draw_List* draw_list() { return ctx_->renderer.draw_list.get(); }
    bool font_loaded() const { return font_loaded_; }

    void begin_frame(const Frame_Input& input);
    void end_frame();
    double now() const { return clock_seconds_; }

private:
    std::unique_ptr<tessel::Context> ctx_;
    tessel::Window* window_ = nullptr;
    tessel::Panel* panel_ = nullptr;
    double clock_seconds_ = 1000.0;
    bool font_loaded_ = false;
};

// ---------------------------------------------------------------------------------------
// Draw-list records

struct Decoded_Primitive {
    tessel_renderer::Prim_Kind kind = tessel_renderer::Prim_Kind::Invalid;
    int64_t offset = 0;  // of its record in the primitive buffer, bytes
    int32_t z_index = 0;
    tessel_renderer::Texture_Id texture = 0;
};

// One entry per quad of the frame's unsorted commands, in drawing order.
std::vector<Decoded_Primitive> decode_primitives(const tessel_renderer::Draw_List& list);

template <typename Record>
const Record& record_of(const tessel_renderer::Draw_List& list, const Decoded_Primitive& p) {
    return *reinterpret_cast<const Record*>(list.primitive_buffer.data() + p.offset);
}

// The records of every quad of that kind, in drawing order.
template <typename Record>
std::vector<Record> drawn(const tessel_renderer::Draw_List& list, tessel_renderer::Prim_Kind kind) {
    std::vector<Record> out;
    for (const Decoded_Primitive& p : decode_primitives(list))
        if (p.kind == kind) out.push_back(record_of<Record>(list, p));
    return out;
}

// The glyphs (textured quads) of the frame drawn in exactly that colour; the test font
// draws one for every character, spaces included.
int count_glyphs(const tessel_renderer::Draw_List& list, tessel_renderer::Color color);

}  // namespace tessel_harness
