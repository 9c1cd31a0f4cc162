#pragma once
// Reading only the thumbnail of a project file, for the home screen, as a job on a worker
// thread: the head, the thumbnail record and the image bytes, three reads whatever the
// project's size.
//
//   request.busy.store(true);
//   taskpool::queue(pool, fumorant2::thumbnail_preview_read_from_file, &request);
//   request.mutex.lock();
//   while (request.busy.load()) request.cond.wait(request.mutex);
//   request.mutex.unlock();      // request.image holds the JPEG file, or nothing

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "taskpool/sync.h"

namespace vfsys {
struct Context;
struct Stream_Private;
}

namespace fumorant2 {

// A lying record could ask for any size; no thumbnail comes near this.
inline constexpr uint64_t max_thumbnail_bytes = 64ull << 20;

struct Thumbnail_Preview_Request {
    vfsys::Context* vfsys_ctx = nullptr;
    std::string path;
    taskpool::Mutex mutex;
    taskpool::Cond cond;
    taskpool::Atomic<bool> busy;

    // Results, all empty or zero when the file holds no readable thumbnail.
    uint32_t frame_count = 0;
    double frame_rate = 0;
    uint32_t columns = 0;
    uint32_t rows = 0;
    uint8_t flags = 0;
    std::vector<uint8_t> image;  // a JPEG file
};

// The job procedure: fills the request, clears `busy` and wakes the waiter.
void thumbnail_preview_read_from_file(void* request, int64_t tid);

// The tag text of an open project file (tags separated by spaces); nothing when the file
// is no project container, has no tags or claims more than `max_tags_bytes` or more than
// it holds.
inline constexpr uint32_t max_tags_bytes = 64u << 10;
std::optional<std::string> read_tags_from_file(vfsys::Stream_Private* stream);

}  // namespace fumorant2
