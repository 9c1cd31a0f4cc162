/*
 * Runs the client. request copies the caller's Request into a heap Future, appends it to
 * ctx->pending, raises both counts and queues one request_worker_proc job; each job pops the
 * oldest pending future, not necessarily the one it was queued for, runs perform_transfer, then
 * publishes the response under the future's mutex and signals. dispose removes a still-pending
 * future and lowers pending_count itself, or marks a running one so its worker deletes it. fini
 * waits on count_event until both counts reach zero, then releases libcurl's process-wide
 * initialisation once the last context lets go of it.
 */
#include "http/http.h"

#include <curl/curl.h>

#include <algorithm>

#include "http/transfer.h"

namespace http {

namespace {

// libcurl's global initialisation is shared by every client context in the process.
taskpool::Mutex curl_global_mutex;
// Reference count of live contexts that initialised libcurl; read and written only under
// curl_global_mutex.
int64_t curl_global_refs = 0;

// served tells a job that took a future, still counted in pending_count, from one whose future
// dispose already removed and uncounted.
void finish_job(Context* ctx, bool served) {
    taskpool::Lock_Guard held(ctx->count_event.mutex);
    if (served) --ctx->pending_count;
    --ctx->job_count;
    ctx->count_event.cond.signal();
}

// One job per request; each serves the oldest waiting request, if any is left.
void request_worker_proc(void* data, int64_t) {
    auto* ctx = static_cast<Context*>(data);
    Future* future = nullptr;
    {
        taskpool::Lock_Guard held(ctx->pending_mutex);
        if (!ctx->pending.empty()) {
            future = ctx->pending.front();
            ctx->pending.pop_front();
            // Set before pending_mutex is released, so dispose sees the future either still queued
            // or already busy.
            future->busy.exchange(true);
        }
    }
    if (future != nullptr) {
        Response response = perform_transfer(*ctx, *future);
        future->mutex.lock();
        future->response = std::move(response);
        // Clearing the request frees its body and headers once the transfer no longer needs them.
        future->request = Request{};
        future->done.exchange(true);
        future->busy.exchange(false);
        future->cond.signal();
        // Read under the mutex dispose sets it under; the delete waits until after unlock because
        // the mutex lives in the future.
        bool orphaned = future->dispose_requested;
        future->mutex.unlock();
        if (orphaned) delete future;
    }
    // The last touch of the context: fini returns only once every job got here.
    finish_job(ctx, future != nullptr);
}

}  // namespace

// If curl_global_init fails, curl_initialised is left unset, so fini does not release a reference
// never taken.
void init(Context* ctx, const Options& options) {
    ctx->user_agent = options.user_agent;
    ctx->ca_file = options.ca_file;
    ctx->default_timeout = options.default_timeout;
    ctx->taskpool_ctx = options.taskpool_ctx;
    ctx->count_event.ctx = options.taskpool_ctx;
    ctx->pending_count = 0;
    ctx->job_count = 0;
    taskpool::Lock_Guard held(curl_global_mutex);
    if (curl_global_refs > 0) {
        ++curl_global_refs;
        ctx->curl_initialised = true;
    } else if (curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK) {
        curl_global_refs = 1;
        ctx->curl_initialised = true;
    }
}

void fini(Context* ctx) {
    {
        // Waiting helps the queue, so the transfers finish even without free workers.
        taskpool::Lock_Guard held(ctx->count_event.mutex);
        while (ctx->pending_count != 0 || ctx->job_count != 0) taskpool::event_wait(&ctx->count_event);
    }
    // After the wait no job touches ctx any more, so its remaining state can be cleared.
    ctx->pending.clear();
    ctx->user_agent.clear();
    if (ctx->curl_initialised) {
        taskpool::Lock_Guard held(curl_global_mutex);
        if (--curl_global_refs == 0) curl_global_cleanup();
        ctx->curl_initialised = false;
    }
}

// The future is queued before the counts rise and the job is queued, so whichever job runs finds a
// future waiting.
Future* request(Context* ctx, const Request& request) {
    auto* future = new Future;
    future->ctx = ctx;
    future->request.method = request.method;
    future->request.url = url_with_query(request.url, request.query);
    future->request.body = request.body;
    future->request.cookies = request.cookies;
    future->request.headers = request.headers;
    future->request.timeout = request.timeout;
    {
        taskpool::Lock_Guard held(ctx->pending_mutex);
        ctx->pending.push_back(future);
    }
    {
        taskpool::Lock_Guard held(ctx->count_event.mutex);
        ++ctx->pending_count;
        ++ctx->job_count;
    }
    taskpool::queue(ctx->taskpool_ctx, request_worker_proc, ctx);
    return future;
}

// Reads the atomic without the mutex; done is set after the response is stored.
bool future_done(Future* future) { return future->done.load(); }

const Response& future_wait(Future* future) {
    taskpool::Lock_Guard held(future->mutex);
    while (!future->done.load()) future->cond.wait(future->mutex);
    return future->response;
}

void dispose(Future* future) {
    if (future == nullptr) return;
    Context* ctx = future->ctx;
    bool was_pending = false;
    {
        taskpool::Lock_Guard held(ctx->pending_mutex);
        auto it = std::find(ctx->pending.begin(), ctx->pending.end(), future);
        if (it != ctx->pending.end()) {
            ctx->pending.erase(it);
            was_pending = true;
            // count_event.mutex is taken inside pending_mutex here; nowhere in this file is the
            // reverse order taken.
            taskpool::Lock_Guard counted(ctx->count_event.mutex);
            --ctx->pending_count;
            ctx->count_event.cond.signal();
        }
    }
    if (!was_pending) {
        // busy is set under pending_mutex when a worker takes the future, so a future
        // that is no longer pending is either running or done.
        taskpool::Lock_Guard held(future->mutex);
        // Not busy and not pending means the transfer has finished, so the future can be freed at
        // once.
        if (future->busy.load()) {
            future->dispose_requested = true;
            return;
        }
    }
    delete future;
}

}  // namespace http
