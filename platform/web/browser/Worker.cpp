// The browser build's transfers: Emscripten's fetch API (the browser's own request, so its
// TLS and certificate checks), with the desktop's bounds where the browser lets us see them.
// The page has no threads: the browser calls back on the frame thread between frames, and the
// service's input step (takeFinished) checks the clocks and hands the outcomes over.
//
// - https only: the service refuses every other address before an order comes here.
// - requestTimeout: the request's own timeout, with a backstop at the frame step.
// - connectTimeout: the browser does not say when a connection is up; no answer's headers
//   within connectTimeout ends it as a connect timeout.
// - lowSpeedBytes/lowSpeedTime and the size caps: counted from the browser's progress events;
//   an announced length over the cap ends it before the body comes.
// - Redirects are followed by the browser (it refuses a step down from https to http on an
//   https page); maxRedirects cannot be counted there.
// - A failed request (no network, a refused cross-origin answer, a name that does not resolve)
//   gives the browser no reason to tell: it ends as a connection failure, the idle path.
#include "platform/web/internal/Worker.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <span>
#include <utility>

namespace horde::web_internal {

namespace {

double nowMs() { return emscripten_get_now(); }

struct Job {
    Order order;
    size_t limit = 0;
    double started = 0;
    emscripten_fetch_t* fetch = nullptr;  // null once closed
    bool headers = false;                 // an answer's headers came
    uint64_t received = 0;                // bytes so far, from the progress events
    double windowStart = 0;
    uint64_t windowStartBytes = 0;
    // Set by the browser's callbacks; the frame step turns them into an outcome.
    bool ended = false;
    bool succeeded = false;
    int status = 0;
    std::string body;
    std::string failure;
};

}  // namespace

struct Worker::Impl {
    std::map<uint64_t, std::unique_ptr<Job>> jobs;
    std::vector<Outcome> finished;
    bool closing = false;  // a close of ours calls onerror: nothing to record then

    // Emscripten 3.1.6's close frees the request but leaves the browser's transfer running
    // (its callbacks would then write into freed memory): the transfer is aborted first, which
    // the browser does at once, marking it done.
    static void abortTransfer(emscripten_fetch_t* f) {
        if (f->readyState == 4) return;
        EM_ASM(
            {
                var x = Fetch.xhrs[$0 - 1];
                if (x) x.abort();
            },
            f->id);
    }
    void close(Job& j) {
        if (!j.fetch) return;
        emscripten_fetch_t* f = std::exchange(j.fetch, nullptr);
        abortTransfer(f);
        closing = true;
        emscripten_fetch_close(f);
        closing = false;
    }
    void end(Job& j, Outcome o) {
        uint64_t id = j.order.id;
        close(j);
        finished.push_back(std::move(o));
        jobs.erase(id);  // j is gone from here on
    }
    Outcome outcomeOf(Job& j);
    void check(Job& j, double now);

    static Job* jobOf(emscripten_fetch_t* f) { return static_cast<Job*>(f->userData); }
    static Impl* self;  // the callbacks' way back (one service per world, one world per page)

    static void onProgress(emscripten_fetch_t* f) {
        Job* j = jobOf(f);
        if (!j) return;
        if (f->readyState >= 2) j->headers = true;
        j->received = std::max<uint64_t>(j->received, f->dataOffset + f->numBytes);
        // The announced length, when the server gave one.
        if (f->totalBytes > j->limit) j->received = std::max<uint64_t>(j->received, f->totalBytes);
        // Over the cap: the rest is not taken in (the frame step reports it).
        if (j->received > j->limit) abortTransfer(f);
    }
    static void onSuccess(emscripten_fetch_t* f) {
        Job* j = jobOf(f);
        if (!j || (self && self->closing)) return;
        j->ended = true;
        j->succeeded = true;
        j->headers = true;
        j->status = f->status;
        j->received = std::max<uint64_t>(j->received, f->numBytes);
        if (f->numBytes <= j->limit) j->body.assign(f->data, size_t(f->numBytes));
    }
    static void onError(emscripten_fetch_t* f) {
        Job* j = jobOf(f);
        if (!j || (self && self->closing)) return;
        j->ended = true;
        j->status = f->status == 0xffff ? 0 : f->status;
        j->failure = f->statusText;
    }
};

Worker::Impl* Worker::Impl::self = nullptr;

Worker::Worker() : impl_(std::make_unique<Impl>()) { Impl::self = impl_.get(); }

Worker::~Worker() {
    for (auto& [id, j] : impl_->jobs) impl_->close(*j);
    impl_->jobs.clear();
    if (Impl::self == impl_.get()) Impl::self = nullptr;
}

void Worker::submit(Order order) {
    auto job = std::make_unique<Job>();
    Job& j = *job;
    j.order = std::move(order);
    const WebConfig& c = j.order.config;
    j.limit = j.order.kind == WebRequest::Kind::Picture ? c.maxPictureBytes : c.maxTextBytes;
    j.started = j.windowStart = nowMs();

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    // No cookies or credentials go with the game's requests, as on the desktop.
    attr.withCredentials = false;
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = uint32_t(std::clamp<int64_t>(c.requestTimeout.count(), 1, INT32_MAX));
    attr.onsuccess = Impl::onSuccess;
    attr.onerror = Impl::onError;
    attr.onprogress = Impl::onProgress;
    attr.onreadystatechange = Impl::onProgress;
    attr.userData = &j;
    uint64_t id = j.order.id;
    impl_->jobs.emplace(id, std::move(job));
    j.fetch = emscripten_fetch(&attr, j.order.url.c_str());
    if (!j.fetch) {
        impl_->end(j, Outcome(id, WebError::Failed, "the browser refused the request"));
    }
}

void Worker::cancel(uint64_t id) {
    auto it = impl_->jobs.find(id);
    if (it != impl_->jobs.end()) {
        impl_->close(*it->second);
        impl_->jobs.erase(it);
    }
    std::erase_if(impl_->finished, [id](const Outcome& o) { return o.id == id; });
}

Outcome Worker::Impl::outcomeOf(Job& j) {
    Outcome out{j.order.id};
    out.status = j.status;
    if (j.received > j.limit) {
        out.error = WebError::TooLarge;
        out.message = "body over " + std::to_string(j.limit) + " bytes";
        return out;
    }
    if (!j.succeeded) {
        const WebConfig& c = j.order.config;
        if (j.status >= 400) {
            out.error = WebError::HttpStatus;
            out.message = "HTTP status " + std::to_string(j.status);
        } else if (nowMs() - j.started >= double(c.requestTimeout.count())) {
            out.error = WebError::Timeout;
            out.message = "the request took longer than its time";
        } else {
            out.error = WebError::Connect;
            out.message =
                "the browser could not fetch it (offline, refused, or not allowed "
                "across origins)";
        }
        return out;
    }
    if (j.status < 200 || j.status >= 300) {
        out.error = WebError::HttpStatus;
        out.message = "HTTP status " + std::to_string(j.status);
        return out;
    }
    takeBody(out, j.order.kind, std::move(j.body), j.limit);
    return out;
}

// The bounds the browser does not keep itself, at each frame step.
void Worker::Impl::check(Job& j, double now) {
    const WebConfig& c = j.order.config;
    if (j.ended || j.received > j.limit) {
        end(j, outcomeOf(j));
        return;
    }
    if (now - j.started >= double(c.requestTimeout.count())) {
        end(j, Outcome(j.order.id, WebError::Timeout, "the request took longer than its time"));
        return;
    }
    if (!j.headers && now - j.started >= double(c.connectTimeout.count())) {
        end(j, Outcome(j.order.id, WebError::ConnectTimeout, "no answer within the connect time"));
        return;
    }
    if (c.lowSpeedBytes == 0 || c.lowSpeedTime.count() <= 0) return;
    if (now - j.windowStart < double(c.lowSpeedTime.count())) return;
    // Fewer than lowSpeedBytes * lowSpeedTime bytes in the window, in whole numbers.
    uint64_t got = (j.received - j.windowStartBytes) * 1000u;
    uint64_t need = uint64_t(c.lowSpeedBytes) * uint64_t(c.lowSpeedTime.count());
    if (got < need) {
        end(j, Outcome(j.order.id, WebError::TooSlow,
                       "fewer than " + std::to_string(c.lowSpeedBytes) + " bytes per second for " +
                           std::to_string(c.lowSpeedTime.count()) + " ms"));
        return;
    }
    j.windowStart = now;
    j.windowStartBytes = j.received;
}

std::vector<Outcome> Worker::takeFinished() {
    double now = nowMs();
    std::vector<Job*> all;
    all.reserve(impl_->jobs.size());
    for (auto& [id, j] : impl_->jobs) all.push_back(j.get());
    for (Job* j : all) impl_->check(*j, now);
    return std::exchange(impl_->finished, {});
}

}  // namespace horde::web_internal
