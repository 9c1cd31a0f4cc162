#pragma once
// The UI context: the one state record of the toolkit. Every toolkit procedure takes it
// first. It holds the frame's input, the style, the interaction state (hovered and active
// widget ids), the stacks of the frame being built (ids, windows, panels, layouts, clips,
// style overrides), the per-widget state kept between frames, the UI renderer and the
// window session.
//
//   auto ctx = tessel::create_context(options);   // once, at start-up
//   ... frames ...
//   tessel::fini_context(ctx.get());              // finalizers run here
//
// The toolkit never links the application: what it needs of it comes through `hooks`
// (no-op by default), the `io` callbacks, and commands by name.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "binser/names.h"
#include "tessel/atlas/atlas.h"
#include "tessel/icons.h"
#include "tessel/io.h"
#include "tessel/rect.h"
#include "tessel/renderer/renderer.h"
#include "tessel/session/session.h"
#include "tessel/style.h"

namespace taskpool {
struct Context;
}

namespace tessel {

struct Context;

// ---------------------------------------------------------------------------------------
// Records kept between frames (state.h hands them out)

struct Panel {
    std::array<int32_t, 2> content_size{};
    std::array<int32_t, 2> scroll{};
    std::array<int32_t, 2> scroll_target{};
    int32_t focus_counter = 0;
    int32_t pending_focus = 0;
    std::array<int32_t, 2> last_body_size{};
};

enum class Anchor : int32_t { Center, Top, Left, Bottom, Right, Top_Left, Top_Right, Bottom_Left, Bottom_Right };
FUMO_ENUM_NAMES(Anchor, Center, Top, Left, Bottom, Right, Top_Left, Top_Right, Bottom_Left, Bottom_Right)

struct Window {
    Panel panel;  // the window's body
    int32_t z_index = 0;
    Rect rect;
    bool open = false;
    double open_time = 0;
    bool popup = false;
    int64_t last_update_frame = 0;
    double last_scale = 0;
    bool pending_position = false;
    Anchor pending_anchor = Anchor::Center;
    std::array<int32_t, 2> pending_offset{};
};

// A small value kept per widget id. Index 0 is the empty value; then bool, integer,
// float, and the pointer to a state object.
using Basic = std::variant<std::monostate, bool, int64_t, double, void*>;

// Run once, at teardown, while the context is still whole.
using Finalizer_Proc = void (*)(Context* ctx, void* udata);
struct Finalizer {
    Finalizer_Proc fn = nullptr;
    void* udata = nullptr;
};

// The store of windows, panels and state objects: 10 MiB blocks handed out front to back,
// zero-filled, never freed one by one. A full block chains another, so a request is never
// refused; everything goes at teardown, after each object's destructor has run.
class State_Arena {
public:
    static constexpr size_t BLOCK_SIZE = 10'485'760;

    State_Arena() = default;
    State_Arena(const State_Arena&) = delete;
    State_Arena& operator=(const State_Arena&) = delete;
    ~State_Arena() { release(); }

    // Zero-filled bytes, aligned to `align` (at most that of std::max_align_t, which
    // every block's start has).
    void* alloc(size_t size, size_t align);
    // A value-initialised T whose destructor runs at release.
    template <typename T>
    T* make() {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        T* object = new (alloc(sizeof(T), alignof(T))) T{};
        if constexpr (!std::is_trivially_destructible_v<T>)
            destructors_.push_back({object, [](void* p) { static_cast<T*>(p)->~T(); }});
        return object;
    }
    // Runs the destructors (last made first) and frees every block.
    void release();
    size_t block_count() const { return blocks_.size(); }

private:
    struct Destructor {
        void* object;
        void (*destroy)(void*);
    };
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    size_t block_size_ = 0;  // of the last block
    size_t offset_ = 0;      // fill level of the last block
    std::vector<Destructor> destructors_;
};

// ---------------------------------------------------------------------------------------
// Per-frame records

inline constexpr int LAYOUT_CAPACITY = 16;

template <typename T>
struct Fixed_List {
    std::array<T, LAYOUT_CAPACITY> items{};
    int32_t count = 0;
};

// Hands out cells row by row from column widths and row heights, or queued rectangles
// first (layout.h).
struct Layout {
    Rect body;  // already shifted by the panel's scroll
    std::array<int32_t, 2> position{};
    std::array<int32_t, 2> size{};
    std::array<int32_t, 2> max{-16777216, -16777216};
    Fixed_List<Rect> rect_buf;
    Fixed_List<int32_t> widths;
    Fixed_List<int32_t> heights;
    Fixed_List<Rect> drawn;  // cells filled by statistics rows; further ones are not kept
    int64_t col_idx = 0;
    int64_t row_idx = 0;
    int32_t next_row = 0;
};

enum class Lookup_Item_Type : int32_t { Icon, Text, Rect };
FUMO_ENUM_NAMES(Lookup_Item_Type, Icon, Text, Rect)

struct Lookup_Item {
    Lookup_Item_Type type = Lookup_Item_Type::Rect;
    Rect rect;  // clipped
    int32_t zindex = 0;
    std::string_view str;  // text or icon name, on the temporary allocator; empty for rectangles
};

// What was drawn where this frame, with items hidden by higher windows removed. Recorded
// only while `active`.
struct Lookup {
    bool active = false;
    std::vector<Lookup_Item> items;
};

struct Text_Edit_Undo_State {
    std::array<int64_t, 2> selection{};
    std::string text;
};

// The one text being edited.
struct Text_Edit_State {
    Context* ctx = nullptr;
    uint64_t id = 0;
    std::string text;
    std::array<int64_t, 2> selection{};  // caret (the moving end), anchor: byte offsets
    int64_t up_index = 0, down_index = 0;
    int64_t line_start = 0, line_end = 0;
    std::vector<Text_Edit_Undo_State> undo, redo;
    double last_input_time = 0, last_edit_time = 0;
    std::string* text_ptr = nullptr;
    uint64_t pending_number_edit = 0;
    std::string number_edit_text;
    bool error = false;
    double last_error_time = 0;
    std::array<int32_t, 2> scroll{};
};

using Debug_Variable = std::variant<double*, float*, int64_t*, int32_t*, std::string*>;
struct Debug_Variable_Item {
    std::string label;
    Debug_Variable var;
};

// ---------------------------------------------------------------------------------------
// Reaching the application and the clock

// The application's procedures that toolkit widgets call. Each gets `app`; the defaults do
// nothing, so the toolkit runs (and tests run) without an application.
// Starts the desktop's opener on an http or https address (link.cpp).
void open_url_default(void* app, Context* ctx, std::string_view url);

struct Hooks {
    void* app = nullptr;
    void (*open_url)(void* app, Context* ctx, std::string_view url) = open_url_default;
    // The commands a "shortcut://" link in text from outside the program may perform.
    std::vector<std::string> outside_link_commands;
    // The full-screen switch of the main window's panel number `panel` (1 to 4).
    void (*panel_fullscreen_toggle)(void* app, Context* ctx, uint64_t panel) = [](void*, Context*, uint64_t) {};
    // Queues the named panel's rectangle on the top layout; its handle, 0 for none.
    uint64_t (*queue_panel_rect)(void* app, Context* ctx, std::string_view panel_name) =
        [](void*, Context*, std::string_view) -> uint64_t { return 0; };
    void (*save_project_incremental)(void* app) = [](void*) {};
    // The manipulator's current tool index, or -1 while it has no target.
    int64_t (*manipulator_tool)(void* app) = [](void*) -> int64_t { return -1; };
};

// UI time: seconds from a monotonic clock, never the wall clock. Tests inject their own.
struct Clock {
    double (*now)(void* data) = nullptr;
    void* data = nullptr;
};
double monotonic_now(void* data);

// ---------------------------------------------------------------------------------------
// The context

struct Context {
    Io io;
    Icons icons;
    Style style;          // in effect: scaled
    Style default_style;  // unscaled
    Text_Edit_State text_edit_state;
    uint64_t last_active_id = 0, last_hover_id = 0, active_id = 0, hover_id = 0, last_id = 0;
    Rect last_rect;
    double current_time = 0;
    int64_t current_frame = 0;
    bool updated_active = false, updated_hover = false;
    double hover_in_time = 0;
    Window* hover_window = nullptr;
    int64_t widget_counter = 0;
    int64_t hover_priority = 0;
    Window* pending_hover_window = nullptr;
    Panel* scroll_target = nullptr;
    Rect window_bounds;
    Panel* drag_scroll_target = nullptr;
    int32_t top_z_index = 0;
    int32_t frame_start_top_z_index = 0;  // top_z_index when the frame began
    bool modal_window_active = false;
    State_Arena arena;  // windows, panels and state objects
    // An address in the frame of the program's outermost procedure: pointer ids refuse
    // addresses between their own frame and this one. Null turns the check off.
    const void* stack_base_ptr = nullptr;
    bool debug_trap_next_pressed = false;
    double active_in_time = 0, active_out_time = 0;
    uint64_t last_pressed_id = 0;
    std::vector<uint64_t> id_stack;
    std::vector<Window*> window_stack;
    std::vector<Panel*> panel_stack;
    std::vector<Layout> layout_stack;
    std::vector<Rect> clip_stack;
    std::vector<Size_Stack_Item> size_stack;
    std::vector<Color_Stack_Item> color_stack;
    std::vector<Font_Stack_Item> font_stack;
    std::unordered_map<uint64_t, Window*> window_state;
    std::unordered_map<uint64_t, Panel*> panel_state;
    std::unordered_map<uint64_t, Basic> basic_state;
    std::vector<Debug_Variable_Item> debug_variables;
    taskpool::Context* taskpool_ctx = nullptr;
    vfsys::Context* vfsys_ctx = nullptr;
    assetry::Context* assetry_ctx = nullptr;
    std::vector<Finalizer> finalizers;
    tessel_atlas::Atlas atlas;
    tessel_renderer::Renderer renderer;
    tessel_session::Context session_ctx;
    Lookup lookup;
    bool vsync = false;
    Hooks hooks;
    Clock clock;
};

struct Context_Options {
    taskpool::Context* taskpool_ctx = nullptr;
    vfsys::Context* vfsys_ctx = nullptr;
    assetry::Context* assetry_ctx = nullptr;
    Style style = initial_style();
    // The session back end to start, among the tables offered ("null" is always there).
    std::string_view session = "x11";
    std::span<const tessel_session::Backend* const> session_backends;
    Clock clock{monotonic_now, nullptr};
};

// The context with the options' style (in both `style` and `default_style`), empty stacks
// (room for 64 layouts), no-op clipboard callbacks and a started session.
std::unique_ptr<Context> create_context(const Context_Options& options);

// Runs the finalizers in registration order, then frees the state maps, stacks and arena.
// The session and the renderer are ended by their owners (the platform layer).
void fini_context(Context* ctx);

// The clock's reading.
inline double now(const Context* ctx) { return ctx->clock.now(ctx->clock.data); }

}  // namespace tessel
