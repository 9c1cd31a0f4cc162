// The library's view of a vfsys stream: positional reads and writes, the size, and
// the end of its context.

#include <string>

#include "assetry/exr.h"
#include "assetry/stream_io.h"

namespace assetry {

namespace {

static_assert(sizeof(exr_context_initializer_t) == 104, "the core library's initializer layout changed");

constexpr int MAX_IMAGE_SIZE = 16384;

// Runs a callback with the caller's logger and the stream lock.
class Callback_Scope {
public:
    explicit Callback_Scope(EXR_Stream_Data* data)
        : saved_(runtime::context().logger), held_(data->locked.mutex) {
        runtime::context().logger = data->locked.logger;
    }
    ~Callback_Scope() { runtime::context().logger = saved_; }
    Callback_Scope(const Callback_Scope&) = delete;
    Callback_Scope& operator=(const Callback_Scope&) = delete;

private:
    runtime::Logger saved_;
    taskpool::Lock_Guard<taskpool::Mutex> held_;
};

int64_t read_fn(exr_const_context_t, void* user, void* buffer, uint64_t size, uint64_t offset,
                exr_stream_error_func_ptr_t) {
    auto* data = static_cast<EXR_Stream_Data*>(user);
    return static_cast<int64_t>(vfsys::stream_read_at_locked(&data->locked, buffer, size, offset));
}

int64_t size_fn(exr_const_context_t, void* user) {
    auto* data = static_cast<EXR_Stream_Data*>(user);
    Callback_Scope scope(data);
    vfsys::Stream stream = data->locked.stream;
    if (!stream->ok) return -1;
    std::optional<uint64_t> size = vfsys::stream_size(stream);
    return size ? static_cast<int64_t>(*size) : -1;
}

int64_t write_fn(exr_const_context_t, void* user, const void* buffer, uint64_t size, uint64_t offset,
                 exr_stream_error_func_ptr_t) {
    auto* data = static_cast<EXR_Stream_Data*>(user);
    Callback_Scope scope(data);
    return static_cast<int64_t>(vfsys::stream_write_at(data->locked.stream, buffer, size, offset));
}

// The record belongs to the caller, which keeps it past exr_finish; the library only
// reports how it ended.
void destroy_fn(exr_const_context_t, void* user, int failed) {
    static_cast<EXR_Stream_Data*>(user)->failed.store(failed);
}

}  // namespace

exr_result_t exr_start(exr_context_t* ctxt, EXR_Stream_Data* data, vfsys::Stream stream, bool write) {
    data->locked.logger = runtime::context().logger;
    data->locked.stream = stream;

    exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
    init.user_data = data;
    init.read_fn = read_fn;
    init.size_fn = size_fn;
    init.write_fn = write_fn;
    init.destroy_fn = destroy_fn;
    init.max_image_width = MAX_IMAGE_SIZE;
    init.max_image_height = MAX_IMAGE_SIZE;

    // The library names the file only in its messages.
    const std::string name = stream->path;
    return write ? exr_start_write(ctxt, name.c_str(), EXR_WRITE_FILE_DIRECTLY, &init)
                 : exr_start_read(ctxt, name.c_str(), &init);
}

bool exr_test(Context*, vfsys::Stream stream) {
    uint8_t magic[4];
    return stream_read_here(stream, magic, sizeof magic) && magic[0] == 0x76 && magic[1] == 0x2f &&
           magic[2] == 0x31 && magic[3] == 0x01;
}

}  // namespace assetry
