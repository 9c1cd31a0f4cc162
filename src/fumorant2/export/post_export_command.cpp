#include "fumorant2/export/post_export_command.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "runtime/log.h"
#include "tessel/shortcuts.h"

extern char** environ;

namespace fumorant2 {

void run_command(std::string_view command) {
    // A short-lived shell puts the command in the background and exits at once, so the
    // command is nobody's child here and is never waited for; the text reaches the inner
    // shell as an argument, unchanged.
    const std::string text(command);
    const char* argv[] = {"/bin/sh", "-c", "/bin/sh -c \"$1\" </dev/null &", "sh", text.c_str(), nullptr};
    pid_t launcher = 0;
    const int error = posix_spawn(&launcher, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ);
    if (error != 0) {
        runtime::log_warn("Could not start the post-export command {}: {}", text, std::strerror(error));
        return;
    }
    int status = 0;
    while (waitpid(launcher, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        runtime::log_warn("Could not start the post-export command {}", text);
}

void run_post_export_command(tessel::Context* ui, std::string_view command) {
    if (command.empty()) return;
    if (command.front() == '$') {
        tessel::perform_shortcut(ui, command.substr(1));
        return;
    }
    run_command(command);
}

}  // namespace fumorant2
