#pragma once
// One blocking transfer of a future's request through libcurl, run on a job worker.

#include "http/http.h"

namespace http {

Response perform_transfer(const Context& ctx, Future& future);

// Records one header line as libcurl hands it over ("Name: value\r\n") in the map: the
// name lower-cased, the value trimmed. Lines without a name before a colon (status
// lines, the blank end of the headers) are skipped. The map's std::bad_alloc passes
// through to the caller.
void store_header_line(Header_Map& headers, std::string_view line);

}  // namespace http
