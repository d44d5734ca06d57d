// The end of a transfer that came back whole, shared by libcurl's worker and the browser's.
#include <cstdint>
#include <span>
#include <utility>

#include "platform/picture/Picture.h"
#include "platform/web/internal/Worker.h"

namespace horde::web_internal {

void takeBody(Outcome& out, WebRequest::Kind kind, std::string&& body, size_t limit) {
    if (kind == WebRequest::Kind::Text) {
        out.body = std::move(body);
        return;
    }
    PictureLimits limits;
    limits.maxInputBytes = limit;
    DecodedPicture d = decodePicture(
        std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()), limits);
    if (!d) {
        out.error = WebError::NotAPicture;
        out.message = d.message.empty() ? pictureErrorName(d.error) : d.message;
        return;
    }
    out.picture = std::move(d.picture);
}

}  // namespace horde::web_internal
