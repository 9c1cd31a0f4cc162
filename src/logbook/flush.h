#pragma once
// The flush thread of the logger and the opening of the day's log file.

#include "logbook/logbook.h"

namespace logbook {

// The thread's procedure; data is the Context.
void flush(void* data);

// Deletes expired and undated files in the log directory and opens the file of the
// stored date. Leaves ctx->stream null when the directory cannot be listed, an
// expired file cannot be removed or the file cannot be opened.
void open_log_file(Context* ctx);

// The context's clock.
int64_t now(const Context* ctx);

}  // namespace logbook
