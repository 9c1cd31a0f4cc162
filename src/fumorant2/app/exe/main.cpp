// The process entry: the start-up initialisers of the package tables, then the program.

#include "fumorant2/app/app.h"
#include "fumorant2/app/app_exports.h"
#include "fumorant2/app/crash_reporter.h"
#include "fumorant2/app/midi_input_seam.h"
#include "fumorant2/app/startup_seams.h"
#include "fumorant2/app/variation_runs.h"
#include "fumorant2/startup/startup.h"

// Each install call fills one of App's seams before run_program starts. argv is copied whole with
// the program path first, which is the layout the command-line export's argument scan works on.
int main(int argc, char** argv) {
    fumorant2::init_package_globals();
    fumorant2::App app;
    app.args.assign(argv, argv + argc);
    fumorant2::install_commandline_export(app);
    fumorant2::install_splash_screen(app);
    fumorant2::install_update_check(app);
    fumorant2::install_gpu_check(app);
    fumorant2::install_crash_reporter(app);
    fumorant2::install_variation_exporter(app);
    fumorant2::install_midi_input(app);
    return fumorant2::run_program(app);
}
