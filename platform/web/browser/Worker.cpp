// The browser build's transfer back-end, for now: no request leaves the page. Every order ends
// at the next frame as a connection failure, so each online feature takes its idle path, as it
// does on a desktop without a network. (The browser's fetch comes here next.)
#include "platform/web/internal/Worker.h"

#include <algorithm>
#include <utility>

namespace horde::web_internal {

struct Worker::Impl {
    std::vector<Outcome> finished;
};

Worker::Worker() : impl_(std::make_unique<Impl>()) {}

Worker::~Worker() = default;

void Worker::submit(Order order) {
    impl_->finished.emplace_back(order.id, WebError::Connect,
                                 "the browser build does not fetch online extras yet");
}

void Worker::cancel(uint64_t id) {
    std::erase_if(impl_->finished, [id](const Outcome& o) { return o.id == id; });
}

std::vector<Outcome> Worker::takeFinished() { return std::exchange(impl_->finished, {}); }

}  // namespace horde::web_internal
