// The worker thread of the web service: libcurl multi, limits counted as bytes arrive, redirects
// followed by hand so that every hop passes the address rule before it is contacted.
#include "platform/web/internal/Worker.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "platform/web/Address.h"
#include "platform/web/internal/Curl.h"

namespace horde::web_internal {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The loaded libcurl: reached only once the worker has its multi handle, which it gets only
// when the library loaded.
const CurlFunctions& curl() { return *curlFunctions(); }

struct Job {
    Order order;
    CURL* easy = nullptr;
    const std::atomic<bool>* stopping = nullptr;
    size_t limit = 0;  // body bytes
    int hops = 0;      // redirects followed
    Clock::time_point deadline;
    // Of the current hop:
    std::string url;
    std::string body;  // never longer than limit
    bool overLimit = false;
    size_t received = 0;
    Clock::time_point windowStart;
    size_t windowStartBytes = 0;
    char errbuf[CURL_ERROR_SIZE] = {};

    Job() = default;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    ~Job() {
        if (easy) curl().easy_cleanup(easy);
    }
};

// libcurl's body callback: the size limit is enforced here, whatever the server announced.
// Returning less than given ends the transfer with CURLE_WRITE_ERROR.
size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* j = static_cast<Job*>(user);
    size_t n = size * count;
    j->received += n;
    if (n > j->limit - j->body.size()) {
        j->overLimit = true;
        return 0;
    }
    j->body.append(data, n);
    return n;
}

// Called by libcurl during transfers: lets a shutdown end a transfer inside curl_multi_perform.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* j = static_cast<Job*>(user);
    return j->stopping->load(std::memory_order_relaxed) ? 1 : 0;
}

long toMs(Clock::duration d) {
    return long(std::max<int64_t>(1, std::chrono::duration_cast<milliseconds>(d).count()));
}

WebError classify(CURLcode code, const Job& j) {
    switch (code) {
        case CURLE_WRITE_ERROR:
            return j.overLimit ? WebError::TooLarge : WebError::Failed;
        case CURLE_FILESIZE_EXCEEDED:
            return WebError::TooLarge;
        case CURLE_OPERATION_TIMEDOUT: {
            curl_off_t connected = 0;
            curl().easy_getinfo(j.easy, CURLINFO_CONNECT_TIME_T, &connected);
            return connected == 0 ? WebError::ConnectTimeout : WebError::Timeout;
        }
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return WebError::Connect;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_USE_SSL_FAILED:
            return WebError::Tls;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return WebError::Refused;
        case CURLE_ABORTED_BY_CALLBACK:
            return WebError::Cancelled;
        default:
            return WebError::Failed;
    }
}

}  // namespace

struct Worker::Impl {
    std::mutex mutex;  // guards incoming, cancels, finished
    std::vector<Order> incoming;
    std::vector<uint64_t> cancels;
    std::vector<Outcome> finished;
    std::atomic<bool> stopping{false};
    CURLM* multi = nullptr;                    // null when libcurl could not be loaded or started
    std::string failure;                       // why, then
    std::vector<std::unique_ptr<Job>> active;  // worker thread only
    std::thread thread;

    void run();
    void begin(Order order);
    // Configures the easy handle for `url` and adds it to the multi handle; false when the
    // request's time is already up or libcurl refused (then `out` says why).
    bool startHop(Job& j, std::string url, Outcome& out);
    // The outcome of a finished hop, or nothing when a redirect was followed.
    std::optional<Outcome> hopDone(Job& j, CURLcode code);
    void checkPace(Clock::time_point now);
    void publish(Outcome o);
    void drop(Job* j);  // removes from the multi handle and frees
    int pollInterval() const;
};

Worker::Worker() : impl_(std::make_unique<Impl>()) {
    if (!curlFunctions(&impl_->failure)) return;
    impl_->multi = curl().multi_init();
    if (!impl_->multi) impl_->failure = "libcurl did not start";
    if (impl_->multi) impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
}

Worker::~Worker() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    if (impl_->multi) {
        curl().multi_wakeup(impl_->multi);
        impl_->thread.join();
        curl().multi_cleanup(impl_->multi);
    }
}

void Worker::submit(Order order) {
    if (!impl_->multi) {
        impl_->publish(Outcome(order.id, WebError::Failed,
                               "the network library did not start: " + impl_->failure));
        return;
    }
    {
        std::lock_guard lock(impl_->mutex);
        impl_->incoming.push_back(std::move(order));
    }
    curl().multi_wakeup(impl_->multi);
}

void Worker::cancel(uint64_t id) {
    if (!impl_->multi) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->cancels.push_back(id);
    }
    curl().multi_wakeup(impl_->multi);
}

std::vector<Outcome> Worker::takeFinished() {
    std::lock_guard lock(impl_->mutex);
    return std::exchange(impl_->finished, {});
}

void Worker::Impl::publish(Outcome o) {
    std::lock_guard lock(mutex);
    finished.push_back(std::move(o));
}

void Worker::Impl::drop(Job* j) {
    curl().multi_remove_handle(multi, j->easy);
    active.erase(std::find_if(active.begin(), active.end(),
                              [j](const std::unique_ptr<Job>& p) { return p.get() == j; }));
}

void Worker::Impl::run() {
    while (true) {
        std::vector<Order> orders;
        std::vector<uint64_t> drops;
        {
            std::lock_guard lock(mutex);
            if (stopping) break;
            orders.swap(incoming);
            drops.swap(cancels);
        }
        for (Order& o : orders) begin(std::move(o));
        for (uint64_t id : drops) {
            auto it =
                std::find_if(active.begin(), active.end(),
                             [id](const std::unique_ptr<Job>& p) { return p->order.id == id; });
            if (it != active.end()) drop(it->get());
        }

        int running = 0;
        curl().multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* m = curl().multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            // The message dies with the removal below: copy what is needed first.
            CURL* easy = m->easy_handle;
            CURLcode code = m->data.result;
            Job* j = nullptr;
            curl().easy_getinfo(easy, CURLINFO_PRIVATE, &j);
            curl().multi_remove_handle(multi, easy);
            if (auto out = hopDone(*j, code)) {
                publish(std::move(*out));
                drop(j);
            }
        }
        checkPace(Clock::now());
        // libcurl shortens the wait when its own timers are due; wakeups cut it short too.
        curl().multi_poll(multi, nullptr, 0, pollInterval(), nullptr);
    }
    for (auto& j : active) curl().multi_remove_handle(multi, j->easy);
    active.clear();
}

int Worker::Impl::pollInterval() const {
    int ms = 1000;
    for (const auto& j : active) {
        auto window = j->order.config.lowSpeedTime.count();
        ms = std::min<int>(ms, int(std::clamp<int64_t>(window / 8, 5, 100)));
    }
    return ms;
}

void Worker::Impl::begin(Order order) {
    auto job = std::make_unique<Job>();
    job->order = std::move(order);
    job->stopping = &stopping;
    const WebConfig& c = job->order.config;
    job->limit = job->order.kind == WebRequest::Kind::Picture ? c.maxPictureBytes : c.maxTextBytes;
    job->deadline = Clock::now() + c.requestTimeout;
    job->easy = curl().easy_init();
    Outcome out{job->order.id};
    if (!job->easy) {
        out.error = WebError::Failed;
        out.message = "out of memory";
        publish(std::move(out));
        return;
    }
    std::string url = job->order.url;
    if (!startHop(*job, std::move(url), out)) {
        publish(std::move(out));
        return;
    }
    active.push_back(std::move(job));
}

bool Worker::Impl::startHop(Job& j, std::string url, Outcome& out) {
    Clock::time_point now = Clock::now();
    if (now >= j.deadline) {
        out.error = WebError::Timeout;
        out.message = "the request took longer than its time";
        return false;
    }
    const WebConfig& c = j.order.config;
    j.url = std::move(url);
    j.body.clear();
    j.overLimit = false;
    j.received = 0;
    j.windowStart = now;
    j.windowStartBytes = 0;
    j.errbuf[0] = 0;

    CURL* e = j.easy;
    curl().easy_reset(e);  // keeps the connection cache; every option is set again below
    curl().easy_setopt(e, CURLOPT_URL, j.url.c_str());
    // What libcurl itself may speak: https alone unless the tests let plain http reach loopback.
    curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR,
                       c.plainHttp == PlainHttp::Refused ? "https" : "http,https");
    curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);  // hops are checked and followed by hand
    curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                       std::min(toMs(c.connectTimeout), toMs(j.deadline - now)));
    curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, toMs(j.deadline - now));
    curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(j.limit));
    curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!c.caFile.empty()) curl().easy_setopt(e, CURLOPT_CAINFO, c.caFile.c_str());
    // Loopback addresses never go through a proxy named in the environment.
    curl().easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
    curl().easy_setopt(e, CURLOPT_USERAGENT, "Horde");
    curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, onWrite);
    curl().easy_setopt(e, CURLOPT_WRITEDATA, &j);
    curl().easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl().easy_setopt(e, CURLOPT_XFERINFODATA, &j);
    curl().easy_setopt(e, CURLOPT_ERRORBUFFER, j.errbuf);
    curl().easy_setopt(e, CURLOPT_PRIVATE, &j);
    if (curl().multi_add_handle(multi, e) != CURLM_OK) {
        out.error = WebError::Failed;
        out.message = "the network library refused the transfer";
        return false;
    }
    return true;
}

std::optional<Outcome> Worker::Impl::hopDone(Job& j, CURLcode code) {
    Outcome out{j.order.id};
    long status = 0;
    curl().easy_getinfo(j.easy, CURLINFO_RESPONSE_CODE, &status);
    out.status = int(status);
    if (code != CURLE_OK) {
        out.error = classify(code, j);
        if (out.error == WebError::TooLarge)
            out.message = "body over " + std::to_string(j.limit) + " bytes";
        else
            out.message = j.errbuf[0] ? j.errbuf : curl().easy_strerror(code);
        return out;
    }
    if (status >= 300 && status < 400) {
        char* location = nullptr;
        curl().easy_getinfo(j.easy, CURLINFO_REDIRECT_URL, &location);
        if (!location) {
            out.error = WebError::HttpStatus;
            out.message = "HTTP status " + std::to_string(status) + " without a location";
            return out;
        }
        std::string next = location;  // owned by the handle until its next reset
        std::string why;
        if (j.hops >= j.order.config.maxRedirects) {
            out.error = WebError::Redirect;
            out.message = "more than " + std::to_string(j.order.config.maxRedirects) + " redirects";
            return out;
        }
        if (!redirectAllowed(j.url, next, j.order.config.plainHttp, &why)) {
            out.error = WebError::Redirect;
            out.message = "redirect to a refused address: " + why;
            return out;
        }
        ++j.hops;
        if (!startHop(j, std::move(next), out)) return out;
        return std::nullopt;
    }
    if (status >= 400 || status < 200) {
        out.error = WebError::HttpStatus;
        out.message = "HTTP status " + std::to_string(status);
        return out;
    }
    takeBody(out, j.order.kind, std::move(j.body), j.limit);
    return out;
}

void Worker::Impl::checkPace(Clock::time_point now) {
    std::vector<Job*> slow;
    for (auto& j : active) {
        const WebConfig& c = j->order.config;
        if (now >= j->deadline) {
            // libcurl's own timer normally ends it first; this is the backstop.
            publish(
                Outcome(j->order.id, WebError::Timeout, "the request took longer than its time"));
            slow.push_back(j.get());
            continue;
        }
        if (c.lowSpeedBytes == 0 || c.lowSpeedTime.count() <= 0) continue;
        if (now - j->windowStart < c.lowSpeedTime) continue;
        // Fewer than lowSpeedBytes * lowSpeedTime bytes in the window, in whole numbers.
        uint64_t got = uint64_t(j->received - j->windowStartBytes) * 1000u;
        uint64_t need = uint64_t(c.lowSpeedBytes) * uint64_t(c.lowSpeedTime.count());
        if (got < need) {
            publish(Outcome(j->order.id, WebError::TooSlow,
                            "fewer than " + std::to_string(c.lowSpeedBytes) +
                                " bytes per second for " + std::to_string(c.lowSpeedTime.count()) +
                                " ms"));
            slow.push_back(j.get());
            continue;
        }
        j->windowStart = now;
        j->windowStartBytes = j->received;
    }
    for (Job* j : slow) drop(j);
}

}  // namespace horde::web_internal
