// The web service's frame side: request handles, hand-over of finished transfers, quit.
#include "platform/web/Web.h"

#include "platform/core/Log.h"
#include "platform/web/Address.h"
#include "platform/web/internal/Worker.h"

namespace horde {

// Completed only here, so code that sees just the declaration cannot create a Key to call the
// constructor with, while std::make_shared in Web::start can.
struct WebRequest::Key {};

const char* webErrorName(WebError e) {
    switch (e) {
        case WebError::None:
            return "none";
        case WebError::Idle:
            return "idle";
        case WebError::Refused:
            return "refused";
        case WebError::Connect:
            return "connect";
        case WebError::ConnectTimeout:
            return "connect timeout";
        case WebError::Timeout:
            return "timeout";
        case WebError::TooSlow:
            return "too slow";
        case WebError::TooLarge:
            return "too large";
        case WebError::Tls:
            return "tls";
        case WebError::HttpStatus:
            return "http status";
        case WebError::Redirect:
            return "redirect";
        case WebError::NotAPicture:
            return "not a picture";
        case WebError::Cancelled:
            return "cancelled";
        case WebError::Failed:
            return "failed";
    }
    // Covers a value that none of the cases names, such as an integer cast to the enum.
    return "?";
}

WebRequest::WebRequest(Key, uint64_t id, Kind kind, std::string url, WebGet options)
    : id_(id), kind_(kind), url_(std::move(url)), options_(options) {}

// Dropping the last reference to an unfinished request stops its transfer. The lock fails once the
// service has released its worker, and then there is nothing left to cancel.
WebRequest::~WebRequest() {
    if (done_) return;
    if (auto w = worker_.lock()) w->cancel(id_);
}

// The handle is finished at once instead of waiting for the worker; deliverInput() discards an
// outcome that still arrives, because done_ is already set. Cancelling a finished request keeps
// its result.
void WebRequest::cancel() {
    if (done_) return;
    if (auto w = worker_.lock()) w->cancel(id_);
    finish(WebError::Cancelled, "cancelled");
}

// Does not test done_ itself: a second call would replace the first outcome, so callers check
// before calling on a handle that may have ended.
void WebRequest::finish(WebError e, std::string message, int status) {
    done_ = true;
    error_ = e;
    message_ = std::move(message);
    status_ = status;
}

Web::Web(World& w) : Service(w) {}

Web::~Web() {
    worker_.reset();  // cancels every transfer and joins the worker thread
    // Handles can outlive the service, and no later deliverInput() would finish them, so the
    // unfinished ones get their final state here.
    for (auto& [id, weak] : pending_)
        if (auto r = weak.lock(); r && !r->done_) r->finish(WebError::Cancelled, "the world ended");
    openersRunning();  // reaps what has ended; a still running opener is left to the system
}

WebRequestRef Web::getText(std::string url, WebGet options) {
    return start(WebRequest::Kind::Text, std::move(url), options);
}

WebRequestRef Web::getPicture(std::string url, WebGet options) {
    return start(WebRequest::Kind::Picture, std::move(url), options);
}

// Returns a handle in every case: an empty or refused address gives one that is already finished,
// and an accepted one is finished later by deliverInput().
WebRequestRef Web::start(WebRequest::Kind kind, std::string url, WebGet options) {
    uint64_t id = nextId_++;
    auto r = std::make_shared<WebRequest>(WebRequest::Key{}, id, kind, url, options);
    if (url.empty()) {
        r->finish(WebError::Idle, "no address: the feature is off");
        return r;
    }
    std::string why;
    if (!fetchAllowed(url, config_.plainHttp, &why)) {
        logError("web: not fetching " + url.substr(0, 200) + ": " + why);
        r->finish(WebError::Refused, why);
        return r;
    }
    // The worker is created by the first accepted address, so a service that fetches nothing never
    // has one.
    if (!worker_) worker_ = std::make_shared<web_internal::Worker>();
    r->worker_ = worker_;
    // The entry is a weak reference, so it does not keep the request alive and releasing the
    // handle still cancels the transfer.
    pending_.emplace(id, r);
    worker_->submit({id, kind, std::move(url), config_});
    return r;
}

void Web::deliverInput() {
    if (worker_) {
        for (web_internal::Outcome& o : worker_->takeFinished()) {
            auto it = pending_.find(o.id);
            // The handle was released and its entry swept in an earlier call, before this outcome
            // came in.
            if (it == pending_.end()) continue;
            auto r = it->second.lock();
            // The handle is locked first because erasing invalidates `it`.
            pending_.erase(it);
            if (!r || r->done_) continue;  // released or cancelled in the meantime
            r->text_ = std::move(o.body);
            r->picture_ = std::move(o.picture);
            r->finish(o.error, std::move(o.message), o.status);
        }
    }
    // Handles released before their outcome arrived: their transfers were cancelled.
    std::erase_if(pending_, [](const auto& entry) { return entry.second.expired(); });
    // Collects openers that have exited, so that they do not stay behind as zombie processes while
    // the game runs.
    if (!openers_.empty()) openersRunning();
}

}  // namespace horde
