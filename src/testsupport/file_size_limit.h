#pragma once
// Makes the calling process's writes past a byte limit fail (EFBIG) while it lives: a
// failing write that also stops root, whom folder permissions do not. SIGXFSZ is ignored
// meanwhile, so the write returns an error instead of ending the process.

#include <signal.h>
#include <sys/resource.h>

namespace testsupport {

class File_Size_Limit {
public:
    explicit File_Size_Limit(rlim_t bytes);
    ~File_Size_Limit();
    File_Size_Limit(const File_Size_Limit&) = delete;
    File_Size_Limit& operator=(const File_Size_Limit&) = delete;

private:
    rlimit saved_{};
    sighandler_t saved_handler_ = SIG_DFL;
};

}  // namespace testsupport
