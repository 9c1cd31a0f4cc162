/*
 * Drives a headless UI for tests. The constructor builds a context on the null session and null
 * renderer back ends, with a clock that reads the harness's own counter, and puts the test font in
 * every font slot when it loads. begin_frame moves that clock, resets the per-frame counters and
 * the draw list, and applies the scripted mouse and key input. It then pushes the single window,
 * panel, clip rectangle and layout. end_frame pops these in reverse order, applies the frame-end
 * hover and active rules and clears the per-frame input, so each begin_frame needs its end_frame.
 * decode_primitives and count_glyphs read the finished draw list back.
 */
#include "tessel/harness/harness.h"

#include "tessel/ids.h"
#include "tessel/input.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/renderer/font.h"
#include "tessel/renderer/renderer.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"

namespace tessel_harness {

using namespace tessel;

namespace {

// The context's clock callback: data is the address of clock_seconds_, so the time the context
// sees is exactly what the test has advanced it to.
double read_clock(void* data) { return *static_cast<const double*>(data); }

}  // namespace

Harness::Harness() {
    const tessel_session::Backend* sessions[] = {&tessel_session::null_backend};
    Context_Options options;
    options.session = "null";
    options.session_backends = sessions;
    // The clock reads a member of this harness, so the context must not outlive it; the destructor
    // tears the context down first.
    options.clock = {read_clock, &clock_seconds_};
    ctx_ = create_context(options);

    const tessel_renderer::Backend* backends[] = {&tessel_renderer::null_backend};
    tessel_renderer::Backend_Options backend_options;
    backend_options.backend = "null";
    tessel_renderer::init(&ctx_->renderer, backend_options, backends);
    // If the font library fails to start or the font fails to load, font_loaded_ stays false and
    // the slots keep whatever the context gave them; tests can check font_loaded().
    if (tessel_renderer::init_font_library(&ctx_->renderer)) {
        tessel_renderer::Font_Load_Result font =
            tessel_renderer::internal_load_font(&ctx_->renderer, FUMO_HARNESS_FONT_DIR, "fixed-advance.ttf", FONT_SIZE, {});
        font_loaded_ = font.ok;
        // Every slot gets the same font, so bold, small and alternate slots measure text exactly
        // like the regular one: 10 pixels per ASCII character.
        if (font.ok) ctx_->style.fonts.fill(font.font);
    }
    ctx_->io.window_size = {WIDTH, HEIGHT};
    // -1 is the value end_frame restores when nothing claimed hover, so the first frame starts
    // from the same state.
    ctx_->hover_priority = -1;
}

Harness::~Harness() {
    fini_context(ctx_.get());
    tessel_session::fini(&ctx_->session_ctx);
    tessel_renderer::fini(&ctx_->renderer);
}

void Harness::begin_frame(const Frame_Input& input) {
    Context* c = ctx_.get();
    Io& io = c->io;
    // The clock moves before current_time is read, so the first frame already sees 1000 + dt.
    clock_seconds_ += input.dt;
    c->current_time = tessel::now(c);
    c->current_frame += 1;
    c->widget_counter = -1;
    c->lookup.items.clear();
    tessel_renderer::reset_draw_list(draw_list());

    io.mouse_pos = input.mouse_pos;
    // last_mouse_pos is set by end_frame. For example, going from (10,10) to (14,7) gives a delta
    // of (4,-3).
    io.mouse_delta = {io.mouse_pos[0] - io.last_mouse_pos[0], io.mouse_pos[1] - io.last_mouse_pos[1]};
    io.mouse_cursor = Mouse_Cursor::Default;
    for (Mouse_Button b : input.down) io.mouse_down.add(b);
    // A pressed button counts as down in the same frame, and the press position is the frame's
    // mouse position.
    for (Mouse_Button b : input.pressed) {
        io.mouse_pressed.add(b);
        io.mouse_down.add(b);
        io.mouse_pressed_pos = input.mouse_pos;
    }
    // Releases are applied after presses, so a button both pressed and released in one frame ends
    // up not down but still reports both events.
    for (Mouse_Button b : input.released) {
        io.mouse_released.add(b);
        io.mouse_down.remove(b);
    }
    // The modifiers go down first, so each key's stroke carries them, as the platform's would.
    for (Modifier_Key m : input.modifiers) io.modifiers.add(m);
    // Keys are tapped in list order, after the modifiers are down.
    for (Key k : input.keys_pressed) input_key_down(c, k, false);

    // The one window: it is always the window under the mouse.
    window_ = get_window_by_id(c, get_id(c, "#harness_window"), 0);
    window_->rect = {0, 0, WIDTH, HEIGHT};
    c->hover_window = window_;
    c->window_stack.push_back(window_);
    panel_ = &window_->panel;
    // Focus numbering restarts at 2 on every frame; end_frame treats 1 as before the first control
    // and 2 as the first control.
    panel_->focus_counter = 2;
    // A pending Tab request makes the focus-moving id active for this frame.
    if (panel_->pending_focus != 0) c->active_id = FOCUS_MOVING_ID;
    c->panel_stack.push_back(panel_);
    push_clip_rect(c, window_->rect, false, Square_Corners);
    push_layout(c, window_->rect, {0, 0});
}

void Harness::end_frame() {
    Context* c = ctx_.get();
    // What ending a panel does to an unmatched Tab request: wrap to the first control, or
    // from before the first to the last.
    if (panel_->pending_focus != 0) {
        // Example: with three focusable controls numbered 2, 3 and 4, focus_counter ends at 5. A
        // pending 5 wraps to 2, and a pending 1 wraps to 4.
        if (panel_->pending_focus >= panel_->focus_counter)
            panel_->pending_focus = 2;
        else if (panel_->pending_focus == 1)
            panel_->pending_focus = panel_->focus_counter - 1;
    }
    // These pops are the reverse of begin_frame's pushes: layout, clip, panel, window.
    c->layout_stack.pop_back();
    pop_clip_rect(c);
    c->panel_stack.pop_back();
    c->window_stack.pop_back();

    // The frame end of hover and active.
    if (c->hover_id != c->last_hover_id || c->active_id == c->hover_id) c->hover_in_time = c->current_time;
    c->last_active_id = c->active_id;
    c->last_hover_id = c->hover_id;
    // Active and hover survive only if some control claimed them again this frame; otherwise they
    // are dropped at the frame's end.
    if (!c->updated_active) c->active_id = 0;
    c->updated_active = false;
    if (!c->updated_hover) {
        c->hover_id = 0;
        c->hover_priority = -1;
    }
    c->updated_hover = false;

    // The per-frame input.
    Io& io = c->io;
    // This becomes the base for the next frame's mouse_delta.
    io.last_mouse_pos = io.mouse_pos;
    io.mouse_pressed.clear();
    io.mouse_released.clear();
    // A listed key is a tap: it is let go at the frame's end.
    for (const Key_Stroke& stroke : io.key_strokes) io.key_down.remove(stroke.key);
    io.key_pressed.clear();
    io.key_strokes.clear();
    io.pressed_key_stroke = {};
    // Modifiers do not carry over; each Frame_Input must list them again.
    io.modifiers.clear();
}

// Each quad is six vertices, and its first vertex encodes the primitive: the low 6 bits give the
// kind, and the bits from 8 up give the record offset in 4-byte units. For example, 0x305 gives
// kind 5 at byte 12. A trailing group of fewer than six vertices is skipped.
std::vector<Decoded_Primitive> decode_primitives(const tessel_renderer::Draw_List& list) {
    std::vector<Decoded_Primitive> out;
    for (const tessel_renderer::Draw_Command& command : list.commands) {
        for (uint32_t v = 0; v + 6 <= command.vertex_count; v += 6) {
            const tessel_renderer::Vertex code = list.vertex_buffer[command.vertex_offset + v];
            out.push_back({tessel_renderer::Prim_Kind(code & 63), int64_t(code >> 8) * 4, command.z_index,
                           command.texture});
        }
    }
    return out;
}

// All four channels must match, so a glyph drawn with a different alpha is not counted.
int count_glyphs(const tessel_renderer::Draw_List& list, tessel_renderer::Color color) {
    int n = 0;
    for (const Decoded_Primitive& p : decode_primitives(list)) {
        if (p.kind != tessel_renderer::Prim_Kind::Rect_Textured) continue;
        const tessel_renderer::Color c = record_of<tessel_renderer::Rect_Textured_Record>(list, p).color;
        n += c.r == color.r && c.g == color.g && c.b == color.b && c.a == color.a;
    }
    return n;
}

}  // namespace tessel_harness
