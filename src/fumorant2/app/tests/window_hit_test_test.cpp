#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "fumorant2/app/window_hit_test.h"
#include "tessel/context.h"
#include "testsupport/command.h"
#include "testsupport/eventually.h"
#include "testsupport/temp_dir.h"

// Last: Xlib defines macros (Bool, None) that clash with our names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace fumorant2 {
namespace {

bool window_manager_running() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    bool running = false;
    if (check != None) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success)
            running = count == 1;
        if (data) XFree(data);
    }
    XCloseDisplay(display);
    return running;
}

// A borderless window is moved by the window manager, which SDL asks to take over the
// drag: a bare X server has none, so the test brings a light one (openbox) for its run.
// Openbox runs its start-up command once it manages windows; a window mapped earlier
// may never be managed.
class Window_Manager {
public:
    Window_Manager() {
        if (window_manager_running()) return;
        const std::string started = dir_.file("started");
        std::string touch = "touch " + started;
        char openbox[] = "openbox", sm[] = "--sm-disable", startup[] = "--startup";
        char* argv[] = {openbox, sm, startup, touch.data(), nullptr};
        if (posix_spawnp(&pid_, "openbox", nullptr, nullptr, argv, environ) != 0) pid_ = 0;
        else testsupport::eventually([&] { return access(started.c_str(), F_OK) == 0; });
    }
    ~Window_Manager() {
        if (pid_ == 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

private:
    testsupport::Temp_Dir dir_;
    pid_t pid_ = 0;
};

TEST(Window_Hit_Test, DraggingTheTitleBarMovesTheWindow) {
    Window_Manager window_manager;
    ASSERT_TRUE(window_manager_running());
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();

    tessel::Context ctx;
    ctx.style.size(tessel::Size_Id::Window_Resize_Size) = 4;
    tessel_sdl::Platform_State state;
    state.ctx = &ctx;
    state.title_bar_hovered = true;
    state.window = SDL_CreateWindow("hit test", 100, 100, 400, 300, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    ASSERT_NE(state.window, nullptr) << SDL_GetError();
    ASSERT_TRUE(install_window_hit_test(&state));

    const auto pump_until = [&](const std::function<bool()>& condition) {
        return testsupport::eventually([&] {
            SDL_PumpEvents();
            return condition();
        });
    };
    int x = 0, y = 0;
    // Settled where asked: the window manager may place a new window first.
    SDL_SetWindowPosition(state.window, 100, 100);
    ASSERT_TRUE(pump_until([&] {
        SDL_GetWindowPosition(state.window, &x, &y);
        return x == 100 && y == 100;
    })) << x << "," << y;

    std::atomic<bool> done = false;
    std::thread peer([&] {
        testsupport::run_command("xdotool mousemove 300 250 sleep 0.2 mousedown 1 sleep 0.2 mousemove 320 270 "
                                 "sleep 0.1 mousemove 360 310 sleep 0.1 mousemove 400 350 sleep 0.2 mouseup 1");
        done = true;
    });
    pump_until([&] { return done.load(); });
    peer.join();
    EXPECT_TRUE(pump_until([&] {
        SDL_GetWindowPosition(state.window, &x, &y);
        return x == 200 && y == 200;
    })) << x << "," << y;

    SDL_DestroyWindow(state.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace fumorant2
