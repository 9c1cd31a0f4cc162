#pragma once
// Scripted frames around one gradient editor: a platform whose clipboard and click capture
// the test controls, a screen whose pixels the test paints, and what each frame drew where.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tessel/ids.h"
#include "tessel/state.h"
#include "tessel/tests/window_frames.h"

namespace tessel_color_gradient {

using Pos = std::array<int32_t, 2>;
using tessel::Mouse_Button;
using tessel::Rect;
using tessel_harness::Frame_Input;

// A screen of the test's painting; a pixel it cannot read fails the whole read.
struct Fake_Screen {
    std::function<std::array<uint8_t, 3>(std::array<int64_t, 2>)> rgb_at = [](auto) {
        return std::array<uint8_t, 3>{0, 0, 0};
    };
    bool readable = true;
};

inline bool fake_screenshot(void* instance, std::array<int64_t, 2> position, std::array<int64_t, 2> size,
                            std::vector<uint8_t>& pixels) {
    pixels.clear();
    auto* screen = static_cast<Fake_Screen*>(instance);
    if (!screen->readable || size != std::array<int64_t, 2>{1, 1}) return false;
    const auto rgb = screen->rgb_at(position);
    pixels = {rgb[2], rgb[1], rgb[0], 0};
    return true;
}
inline const tessel_session::Backend fake_session = {
    "fake", [](tessel_session::Context*, void**) { return true; }, [](void*) {}, fake_screenshot,
    [](void*, std::array<int64_t, 2>&) { return false; }, [](void*, uint64_t) {}};

struct Fake_Platform {
    std::string clipboard;
    std::optional<tessel::Global_Mouse_Click> click;  // what the next capture brings
    tessel::Io* io = nullptr;
};

struct Seen {
    tessel::Lookup_Item_Type type;
    Rect rect;
    std::string str;
};

class Editor_Frames : public ::testing::Test {
protected:
    void SetUp() override {
        tessel::Io& io = ctx()->io;
        platform.io = &io;
        io.udata = &platform;
        io.set_clipboard = [](void* u, std::string_view text) { static_cast<Fake_Platform*>(u)->clipboard = text; };
        io.get_clipboard = [](void* u) { return static_cast<Fake_Platform*>(u)->clipboard; };
        io.capture_global_click = [](void* u) {
            auto* p = static_cast<Fake_Platform*>(u);
            if (!p->click) return;
            p->io->global_mouse_click.pressed_pos = p->click->pressed_pos;
            p->io->global_mouse_click.released_pos = p->click->released_pos;
            p->io->global_mouse_click._ready = true;
        };
        ctx()->session_ctx.backend = &fake_session;
        ctx()->session_ctx.instance = &screen;
    }
    void TearDown() override { ctx()->session_ctx = {}; }

    tessel::Context* ctx() { return f.ctx(); }

    // One frame that runs `body` in the harness window, and what it drew.
    void frame(const Frame_Input& input, const std::function<void()>& body) {
        f.begin(input);
        ctx()->lookup.active = true;
        body();
        seen.clear();
        for (const tessel::Lookup_Item& item : ctx()->lookup.items)
            seen.push_back({item.type, item.rect, std::string(item.str)});
        gradients.clear();
        using tessel_renderer::Rect_Textured_Record;
        for (const Rect_Textured_Record& r : tessel_harness::drawn<Rect_Textured_Record>(
                 *f.harness().draw_list(), tessel_renderer::Prim_Kind::Rect_Textured))
            if (r.uv0.x == 0 && r.uv1.x == 1 && r.uv0.y == r.uv1.y)
                gradients.push_back({int32_t(r.position.x), int32_t(r.position.y), int32_t(r.size.x), int32_t(r.size.y)});
        f.end();
        // The platform's input reset: a captured click is complete for one frame.
        tessel::Global_Mouse_Click& click = ctx()->io.global_mouse_click;
        click.complete = click._ready;
        click._ready = false;
    }
    virtual void run() = 0;
    void frame(const Frame_Input& input = {}) { frame(input, [this] { run(); }); }

    std::optional<Rect> find(std::string_view str) {
        for (const Seen& s : seen)
            if (s.str == str) return s.rect;
        return std::nullopt;
    }
    static Pos middle(Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    // The window under the mouse in one frame is the hover window of the next, and a
    // control takes the hover in that one.
    void hover(Pos at) {
        frame({.mouse_pos = at});
        frame({.mouse_pos = at});
    }
    void press(Pos at, Mouse_Button button = Mouse_Button::Left, std::vector<tessel::Modifier_Key> modifiers = {}) {
        hover(at);
        frame({.mouse_pos = at, .pressed = {button}, .modifiers = modifiers});
    }
    void click(Pos at, Mouse_Button button = Mouse_Button::Left) {
        press(at, button);
        frame({.mouse_pos = at, .released = {button}});
    }
    // The second press of a left double click (the platform counts the presses), then its
    // release.
    void double_click(Pos at) {
        click(at);
        frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}}, [this] {
            ctx()->io.click_count = 2;
            run();
        });
        ctx()->io.click_count = 1;
        frame({.mouse_pos = at, .released = {Mouse_Button::Left}});
    }
    // The entries of the open menus, in drawing order: rows of the menu item height.
    std::vector<Rect> menu_entries() {
        std::vector<Rect> out;
        const int32_t h = ctx()->style.size(tessel::Size_Id::Menu_Item_Height);
        for (const Seen& s : seen)
            if (s.type == tessel::Lookup_Item_Type::Rect && s.rect.h == h) out.push_back(s.rect);
        return out;
    }
    // Chooses the menu's entry `index`; false when the menu has no such entry.
    bool choose(size_t index) {
        frame();
        const std::vector<Rect> entries = menu_entries();
        if (index >= entries.size()) return false;
        click(middle(entries[index]));
        return true;
    }
    // A drawn rectangle of that width (a fixed-width button).
    std::optional<Rect> rect_of_width(int32_t w) {
        for (const Seen& s : seen)
            if (s.type == tessel::Lookup_Item_Type::Rect && s.rect.w == w) return s.rect;
        return std::nullopt;
    }
    void keys(std::vector<tessel::Key> pressed, std::vector<tessel::Modifier_Key> modifiers = {}) {
        frame({.mouse_pos = {990, 790}, .keys_pressed = pressed, .modifiers = modifiers});
    }

    tessel::Window_Frames f;
    Fake_Platform platform;
    Fake_Screen screen;
    std::vector<Seen> seen;
    std::vector<Rect> gradients;  // the gradient rows drawn, in drawing order
};

}  // namespace tessel_color_gradient
