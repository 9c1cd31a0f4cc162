#pragma once
// The five service contexts that live from start-up to shutdown: job system, file
// system, logger, asset formats and HTTP client, created in that order (each later one
// holds pointers to earlier ones) and released in the order logger, asset formats,
// HTTP client, file system, job system.
//
//   Services s;
//   install_logger(s);               // records wait in the logger's early list
//   if (Service_Failure f = init_services(s); f != Service_Failure::None) ... // s is released
//   ...
//   fini_services(s);

#include <string>

#include "assetry/assetry.h"
#include "http/http.h"
#include "logbook/logbook.h"
#include "taskpool/taskpool.h"
#include "vfsys/startup.h"

namespace fumorant2 {

struct Services {
    taskpool::Context taskpool;
    vfsys::Context vfsys;
    logbook::Context logbook;
    assetry::Context assetry;
    http::Context http;
    int made = 0;  // how many of the five exist, in creation order
};

// The services whose failure ends the start-up: nothing later may run on a released
// context.
enum class Service_Failure { None, Taskpool, Vfsys, Assetry };

// The one line the start-up prints on standard error for a failure.
std::string_view service_failure_text(Service_Failure failure);

// Makes the logger the calling thread's logger before it exists, so the threads the job
// system starts inherit it and what is logged before its file opens is kept.
void install_logger(Services& services);

// Creates the services. On a failure everything made so far is released again (the
// logger writing what it holds) before it returns.
Service_Failure init_services(Services& services, std::string_view app_name = "fumorant");

// Releases what init_services made; the logger writes what is queued first.
void fini_services(Services& services);

}  // namespace fumorant2
