#pragma once
// What the configuration needs to know about the displays and the main window, behind a
// table of procedures: the platform layer fills one in, tests use a fake, and a program
// without a window uses no_display_facts.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace fumorant2 {

struct Display_Size {
    int32_t width = 0;
    int32_t height = 0;
};

// The main window's outer rectangle in screen pixels, taken after restoring the window
// from maximized or minimized, and whether it was maximized before.
struct Window_Placement {
    bool maximized = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct Display_Facts {
    std::string_view name;
    // Horizontal dots per inch of display 0; nothing when it cannot be read.
    std::optional<double> (*horizontal_dpi)(void* user);
    // The current mode's size of every display, in display order.
    std::vector<Display_Size> (*display_sizes)(void* user);
    // Restores the main window and reads its placement; nothing without a window.
    std::optional<Window_Placement> (*window_placement)(void* user);
    void* user = nullptr;
};

// No displays and no window: the scale factor is 1.
extern const Display_Facts no_display_facts;

// Horizontal DPI of display 0 over 96. A DPI that cannot be read, or is not a positive
// number, counts as 96, so the UI never scales to nothing.
double display_scale_factor(const Display_Facts& facts);

// A fingerprint of the display arrangement: Adler-32 over each display's width and
// height (little-endian i32), display after display; 1 with no displays. It changes when
// a display is added, removed or changes resolution.
uint32_t display_config_hash(const Display_Facts& facts);

}  // namespace fumorant2
