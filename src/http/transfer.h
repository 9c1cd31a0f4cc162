#pragma once
// One blocking transfer of a future's request through libcurl, run on a job worker.

#include "http/http.h"

namespace http {

Response perform_transfer(const Context& ctx, Future& future);

}  // namespace http
