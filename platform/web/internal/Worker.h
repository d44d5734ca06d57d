// The web service's worker thread: every transfer runs here, on one libcurl multi handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/Web.h"

namespace horde::web_internal {

struct Order {
    uint64_t id;
    WebRequest::Kind kind;
    std::string url;  // already passed fetchAllowed()
    WebConfig config;
};

struct Outcome;

// A fetch that came back whole: a text request's body as it came, a picture request's body
// decoded within `limit` bytes (one that is not a picture sets NotAPicture and says why).
// The end of every transfer, in libcurl's worker and in the browser's alike.
void takeBody(Outcome& out, WebRequest::Kind kind, std::string&& body, size_t limit);

struct Outcome {
    explicit Outcome(uint64_t id_, WebError e = WebError::None, std::string why = {})
        : id(id_), error(e), message(std::move(why)) {}
    uint64_t id;
    WebError error;
    std::string message;
    int status = 0;
    std::string body;    // text requests
    PictureRef picture;  // picture requests
};

// Thread-safe: submit, cancel and takeFinished may be called from any thread (the service
// calls them from the frame thread). The destructor cancels all and joins the thread; it
// returns once libcurl has let go of every transfer (a name lookup in progress is waited for).
class Worker {
public:
    Worker();
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void submit(Order order);
    void cancel(uint64_t id);  // drops the transfer; no outcome follows
    std::vector<Outcome> takeFinished();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace horde::web_internal
