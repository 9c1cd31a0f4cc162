/*
 * Fills the App's crash-reporter seams with lambdas that forward to the crash_handler library: the
 * child entry, the reporter start with the program version, and the exit message.
 */
#include "fumorant2/app/crash_reporter.h"

#include "crash_handler/crash_handler.h"
#include "fumorant2/app/app.h"
#include "fumorant2/project/project_files.h"

namespace fumorant2 {

void install_crash_reporter(App& app) {
    app.seams.crash_reporter.run_child = [](App&) { crash_handler::crash_handler_entry(); };
    app.seams.crash_reporter.start = [](App&) { return crash_handler::start_reporter(program_version); };
    app.seams.crash_reporter.send_exit = [](App&) { crash_handler::send_exit(); };
}

}  // namespace fumorant2
