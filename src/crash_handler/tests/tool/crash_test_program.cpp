// Starts the reporter as the program does, then crashes (or exits) as its argument says:
//   crash            a null dereference in crash_test_function
//   wait-then-crash  the same once standard input closes
//   exit             an ordinary exit through send_exit

#include <unistd.h>

#include <string_view>
#include <thread>

#include "crash_handler/crash_handler.h"

__attribute__((noinline)) void crash_test_function() {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

int main(int argc, char** argv) {
    const std::string_view mode = argc >= 2 ? argv[1] : "";
    if (mode == "--crash-handler") {
        crash_handler::crash_handler_entry();
        return 0;
    }
    if (!crash_handler::start_reporter("1.2.9")) return 1;
    if (mode == "exit") {
        crash_handler::send_exit();
        return 0;
    }
    // A second thread, so that the dump holds more than the crashing one.
    std::thread([] { pause(); }).detach();
    if (mode == "wait-then-crash") {
        char byte;
        while (read(STDIN_FILENO, &byte, 1) > 0) {
        }
    }
    crash_test_function();
    return 0;
}
