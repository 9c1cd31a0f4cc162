#include "fumorant2/app/services.h"

#include "assetry/abc/scene_import.h"
#include "runtime/context.h"

namespace fumorant2 {

namespace {

// The order the services are made in; they are released in fini_services' own order.
enum Made : int { TASKPOOL = 1, VFSYS, LOGBOOK, ASSETRY, HTTP };

}  // namespace

std::string_view service_failure_text(Service_Failure failure) {
    switch (failure) {
    case Service_Failure::None: return "";
    case Service_Failure::Taskpool: return "fumorant: the job system could not start its workers";
    case Service_Failure::Vfsys: return "fumorant: the file system could not be initialised";
    case Service_Failure::Assetry: return "fumorant: the asset formats could not be registered";
    }
    return "";
}

void install_logger(Services& s) {
    runtime::context().logger = {logbook::write, &s.logbook, runtime::Log_Level::Debug, 0};
}

Service_Failure init_services(Services& s, std::string_view app_name) {
    taskpool::init(&s.taskpool);  // releases itself when a worker cannot start
    if (s.taskpool.threads.empty()) {
        fini_services(s);
        return Service_Failure::Taskpool;
    }
    s.made = TASKPOOL;

    vfsys::Init_Options fs_options;
    fs_options.name = std::string(app_name);
    fs_options.flags = vfsys::all_init_flags;
    fs_options.taskpool_ctx = &s.taskpool;
    if (!vfsys::init(&s.vfsys, fs_options)) {
        fini_services(s);
        return Service_Failure::Vfsys;
    }
    s.made = VFSYS;

    logbook::init(&s.logbook, &s.vfsys, &s.taskpool);
    s.made = LOGBOOK;

    // The Alembic reader lives above the asset registry; it takes its place among the
    // built-in readers here.
    if (!assetry::init(&s.assetry, &s.taskpool, &s.vfsys) || !alembic::register_abc_reader(&s.assetry)) {
        fini_services(s);
        return Service_Failure::Assetry;
    }
    s.made = ASSETRY;

    http::Options http_options;
    http_options.user_agent = "Mozilla/5.0";
    http_options.taskpool_ctx = &s.taskpool;
    http::init(&s.http, http_options);
    s.made = HTTP;
    return Service_Failure::None;
}

void fini_services(Services& s) {
    if (s.made >= LOGBOOK) logbook::fini(&s.logbook);
    // Nothing may log into a released logger; what the other services log while they
    // stop has no sink left (as the logger's own order puts it first).
    runtime::context().logger = {};
    if (s.made >= ASSETRY) assetry::fini(&s.assetry);
    if (s.made >= HTTP) http::fini(&s.http);
    if (s.made >= VFSYS) vfsys::fini(&s.vfsys);
    if (s.made >= TASKPOOL) taskpool::fini(&s.taskpool);
    s.made = 0;
}

}  // namespace fumorant2
