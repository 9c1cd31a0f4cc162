/*
 * Lowers only the soft RLIMIT_FSIZE and keeps the hard limit; the destructor restores both the
 * limit and the SIGXFSZ handler.
 */
#include "testsupport/file_size_limit.h"

namespace testsupport {

File_Size_Limit::File_Size_Limit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    saved_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

File_Size_Limit::~File_Size_Limit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, saved_handler_);
}

}  // namespace testsupport
