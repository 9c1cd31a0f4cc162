// The "x11" session: screenshots of the X server's root window, the pointer's place on
// it, and the click capture.
// Xlib's headers come last: they define macros (None, Status, ...) that clash with names
// in ours.
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cstring>

#include "tessel/session/click_capture.h"
#include "tessel/session/session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tessel_session {

namespace {

struct X11_Instance {
    Display* display = nullptr;
    Window root = 0;
};

// The library's default handler ends the process on any protocol error; a refused
// request must only fail the call that made it.
int x_error_seen = 0;
int record_x_error(Display*, XErrorEvent* event) {
    x_error_seen = event->error_code;
    return 0;
}

bool x11_init(Context*, void** instance) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    *instance = new X11_Instance{display, DefaultRootWindow(display)};
    return true;
}

void x11_fini(void* instance) {
    auto* x = static_cast<X11_Instance*>(instance);
    if (x == nullptr) return;
    XCloseDisplay(x->display);
    delete x;
}

// Channel value of a pixel under a colour mask, scaled to 8 bits.
uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = __builtin_ctzl(mask);
    unsigned long max = mask >> shift;
    return uint8_t(((pixel & mask) >> shift) * 255 / max);
}

// The largest side a screenshot may have: beyond any screen, small enough that the
// buffer stays within 1 GiB.
constexpr int64_t MAX_SIDE = 1 << 14;

bool x11_screenshot(void* instance, std::array<int64_t, 2> position, std::array<int64_t, 2> size,
                    std::vector<uint8_t>& pixels) {
    pixels.clear();
    auto* x = static_cast<X11_Instance*>(instance);
    if (x == nullptr || size[0] <= 0 || size[1] <= 0 || size[0] > MAX_SIDE || size[1] > MAX_SIDE) return false;
    const int64_t w = size[0], h = size[1];

    // What lies outside the screen reads as black, as a copy from a desktop would give.
    Window root_return;
    int gx, gy;
    unsigned int root_w, root_h, border, depth;
    if (!XGetGeometry(x->display, x->root, &root_return, &gx, &gy, &root_w, &root_h, &border, &depth))
        return false;
    const int64_t x0 = std::max<int64_t>(position[0], 0), y0 = std::max<int64_t>(position[1], 0);
    const int64_t x1 = std::min<int64_t>(position[0] + w, root_w), y1 = std::min<int64_t>(position[1] + h, root_h);
    // Nothing of it on the screen: a black picture would pass for a read.
    if (x0 >= x1 || y0 >= y1) return false;

    std::vector<uint8_t> out(size_t(w * h * 4), 0);
    x_error_seen = 0;
    XErrorHandler previous = XSetErrorHandler(record_x_error);
    XImage* image = XGetImage(x->display, x->root, int(x0), int(y0), unsigned(x1 - x0), unsigned(y1 - y0),
                              AllPlanes, ZPixmap);
    XSync(x->display, False);
    XSetErrorHandler(previous);
    if (image == nullptr || x_error_seen != 0) {
        if (image != nullptr) XDestroyImage(image);
        return false;
    }
    for (int64_t py = y0; py < y1; ++py) {
        for (int64_t px = x0; px < x1; ++px) {
            unsigned long pixel = XGetPixel(image, int(px - x0), int(py - y0));
            uint8_t* p = &out[size_t(((py - position[1]) * w + (px - position[0])) * 4)];
            p[0] = channel(pixel, image->blue_mask);
            p[1] = channel(pixel, image->green_mask);
            p[2] = channel(pixel, image->red_mask);
            p[3] = 0;
        }
    }
    XDestroyImage(image);
    pixels = std::move(out);
    return true;
}

bool x11_cursor_position(void* instance, std::array<int64_t, 2>& position) {
    auto* x = static_cast<X11_Instance*>(instance);
    if (x == nullptr) return false;
    Window root_return, child;
    int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
    unsigned int buttons = 0;
    // False when the pointer is on another screen of the display.
    if (!XQueryPointer(x->display, x->root, &root_return, &child, &root_x, &root_y, &window_x, &window_y, &buttons))
        return false;
    position = {root_x, root_y};
    return true;
}

void x11_dock(void*, uint64_t) {}

double monotonic_seconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

Capture_Input capture_input(const XEvent& event) {
    switch (event.type) {
        case ButtonPress:
            if (event.xbutton.button == Button1) return Capture_Input::Left_Press;
            if (event.xbutton.button == Button2) return Capture_Input::Middle_Press;
            if (event.xbutton.button == Button3) return Capture_Input::Right_Press;
            return Capture_Input::Other;
        case ButtonRelease:
            return event.xbutton.button == Button1 ? Capture_Input::Left_Release : Capture_Input::Other;
        case KeyPress:
            return Capture_Input::Key_Press;
        default:
            return Capture_Input::Other;
    }
}

}  // namespace

extern const Backend x11_backend = {"x11", x11_init, x11_fini, x11_screenshot, x11_cursor_position, x11_dock};

Captured_Click x11_capture_click(double timeout_seconds) {
    Captured_Click click;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return click;
    Window root = DefaultRootWindow(display);
    const unsigned mask = ButtonPressMask | ButtonReleaseMask;
    bool pointer = XGrabPointer(display, root, False, mask, GrabModeAsync, GrabModeAsync, 0L, 0L, CurrentTime) ==
                   GrabSuccess;
    bool keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    if (pointer && keyboard) {
        const double deadline = monotonic_seconds() + timeout_seconds;
        bool ended = false;
        while (!ended) {
            if (XPending(display) == 0) {
                double left = deadline - monotonic_seconds();
                if (left <= 0) break;
                pollfd fd{ConnectionNumber(display), POLLIN, 0};
                poll(&fd, 1, int(std::min(left * 1000.0 + 1.0, 1000.0)));
                continue;
            }
            XEvent event;
            XNextEvent(display, &event);
            std::array<int32_t, 2> pos{};
            if (event.type == ButtonPress || event.type == ButtonRelease)
                pos = {event.xbutton.x_root, event.xbutton.y_root};
            ended = capture_step(&click, capture_input(event), pos);
        }
    }
    if (pointer) XUngrabPointer(display, CurrentTime);
    if (keyboard) XUngrabKeyboard(display, CurrentTime);
    XCloseDisplay(display);
    return click;
}

}  // namespace tessel_session
