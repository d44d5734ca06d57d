// The web service: GET requests for text or a picture on a worker thread, the opener, and quit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/Service.h"
#include "platform/picture/Picture.h"
#include "platform/web/Address.h"

namespace horde {

namespace web_internal {
class Worker;
}

// Bounds and tools of the service. Defaults are the game's; tests shrink the times and sizes.
// A change applies to requests started after it.
struct WebConfig {
    std::chrono::milliseconds connectTimeout{10'000};  // to set up the connection (and TLS)
    std::chrono::milliseconds requestTimeout{30'000};  // the whole request, redirects included
    // A transfer that brings fewer than lowSpeedBytes * lowSpeedTime bytes within a window of
    // lowSpeedTime (windows follow each other from the start) is ended as too slow.
    size_t lowSpeedBytes = 1024;  // bytes per second
    std::chrono::milliseconds lowSpeedTime{10'000};
    size_t maxTextBytes = 1u << 20;     // body of a text request, counted as it arrives
    size_t maxPictureBytes = 8u << 20;  // encoded body of a picture request, likewise
    int maxRedirects = 3;               // each hop must pass redirectAllowed() too
    // Plain http is refused everywhere in the game. Tests that serve on 127.0.0.1 switch on
    // PlainHttp::LoopbackOnly; even then no other host is reached over plain http, and no
    // redirect leads from https down to http.
    PlainHttp plainHttp = PlainHttp::Refused;
    std::string caFile;               // PEM file of trusted certificates; empty: the system's store
    std::string opener = "xdg-open";  // the program that opens an address (looked up in PATH)
};

// Why a request failed. Every value but None makes networkError() true.
enum class WebError : uint8_t {
    None,
    Idle,            // empty address: the feature is off, nothing was sent
    Refused,         // address not allowed (scheme, plain http, malformed)
    Connect,         // the host could not be resolved or did not accept the connection
    ConnectTimeout,  // no connection within connectTimeout
    Timeout,         // the whole request took longer than requestTimeout
    TooSlow,         // below lowSpeedBytes per second for lowSpeedTime
    TooLarge,        // the body went over its limit (or the server announced a larger one)
    Tls,             // TLS handshake failed or the certificate did not verify
    HttpStatus,      // the server answered with a status of 400 or more (or an unfollowed 3xx)
    Redirect,        // more than maxRedirects hops, a hop to an address not allowed, or one
                     // from https down to http
    NotAPicture,     // a picture request whose body the decoder refused
    Cancelled,       // the handle cancelled it, or the world ended first
    Failed,          // any other transfer failure
};
const char* webErrorName(WebError e);

// Options of one GET.
struct WebGet {
    // Chunked transfer encoding concerns request bodies only; a GET sends none, so the switch
    // never changes what goes on the wire. Kept so that callers can state the choice.
    bool chunkedTransfer = true;
};

// One GET, held by the caller through a shared_ptr. Everything here is read on the frame
// thread; the state changes only between frames (at the service's input step), or at once when
// the request is refused. Releasing the last handle, or cancel(), ends a running transfer.
class WebRequest {
public:
    enum class Kind : uint8_t { Text, Picture };
    struct Key;  // only the service makes requests

    WebRequest(Key, uint64_t id, Kind kind, std::string url, WebGet options);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    bool done() const { return done_; }
    // Done and failed, for any reason (see WebError).
    bool networkError() const { return done_ && error_ != WebError::None; }
    WebError error() const { return error_; }
    const std::string& errorMessage() const { return message_; }
    int status() const { return status_; }  // HTTP status of the last answer; 0 before one
    const std::string& text() const { return text_; }       // the body of a text request
    const PictureRef& picture() const { return picture_; }  // the picture of a picture request
    const std::string& url() const { return url_; }
    Kind kind() const { return kind_; }
    const WebGet& options() const { return options_; }

    // Ends the transfer now: done, with WebError::Cancelled. Nothing when already done.
    void cancel();

private:
    friend class Web;
    void finish(WebError e, std::string message, int status = 0);

    uint64_t id_;
    Kind kind_;
    std::string url_;
    WebGet options_;
    std::weak_ptr<web_internal::Worker> worker_;  // empty when nothing was sent
    bool done_ = false;
    WebError error_ = WebError::None;
    std::string message_;
    int status_ = 0;
    std::string text_;
    PictureRef picture_;
};
using WebRequestRef = std::shared_ptr<WebRequest>;

// The awaitable for a routine: `co_await untilDone(request);` resumes at the first routine step
// after the request is done. The wait holds the handle, so the request lives while it waits and
// ends (cancelled) with the routine.
inline WaitUntil untilDone(WebRequestRef request) {
    return WaitUntil{[r = std::move(request)] { return r && r->done(); }};
}

// Reached with world.service<Web>(). The frame thread never waits for the network: transfers
// run on one worker thread (started by the first request that goes out), their results are
// handed over at the input step. Destroying the service cancels every transfer and joins the
// worker; handles that outlive it read as done with WebError::Cancelled.
class Web : public Service {
public:
    static constexpr int kPhase = -200;  // first: finished requests are visible to that frame
    explicit Web(World& w);
    ~Web() override;
    int phase() const override { return kPhase; }

    void configure(WebConfig c) { config_ = std::move(c); }
    const WebConfig& config() const { return config_; }

    // GET `url` for its body as text (at most maxTextBytes), or for a picture decoded on the
    // worker (PNG or JPEG, at most maxPictureBytes encoded). An empty address ends at once with
    // WebError::Idle and an address that fetchAllowed() refuses with WebError::Refused; neither
    // touches the network.
    WebRequestRef getText(std::string url, WebGet options = {});
    WebRequestRef getPicture(std::string url, WebGet options = {});

    // Requests sent and not yet handed back (for tests and diagnostics).
    size_t inFlight() const { return pending_.size(); }

    // Opens `url` with config().opener, spawned directly (never through a shell) with the
    // address as its one argument. Refuses (returns false, spawns nothing) what openAllowed()
    // refuses. True when the opener was started; its outcome is not waited for.
    bool openAddress(std::string_view url);
    // Openers started and not yet ended; reaps the ended ones.
    size_t openersRunning();

    // Asks the application to end: the main loop reads quitRequested() after each frame.
    void quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    void deliverInput() override;

private:
    WebRequestRef start(WebRequest::Kind kind, std::string url, WebGet options);

    WebConfig config_;
    std::shared_ptr<web_internal::Worker> worker_;
    std::unordered_map<uint64_t, std::weak_ptr<WebRequest>> pending_;
    uint64_t nextId_ = 1;
    std::vector<pid_t> openers_;
    bool quit_ = false;
};

}  // namespace horde
