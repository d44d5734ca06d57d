// The notification feed's two downloads.
#include "online/OnlineNotifications.h"

#include <utility>

#include "base/DataHandler.h"
#include "online/ClickerLink.h"
#include "online/Ombrindata.h"
#include "platform/core/World.h"
#include "platform/web/Json.h"
#include "platform/web/Web.h"

namespace horde {

void OnlineNotifications::start() {
    if (jsonURL.empty()) jsonURL = world().settings().text("online.feed");
    ready = false;
    startRoutine(GetData(jsonURL));
}

Routine OnlineNotifications::GetData(std::string url) {
    WebRequestRef request = world().service<Web>().getText(std::move(url));
    co_await untilDone(request);
    // The HTTP status is examined by the web service: 400 and above count as network errors.
    if (request->networkError()) co_return;
    const JsonRecord<Ombrindata> data = fromJson<Ombrindata>(request->text());
    request.reset();
    // Not one JSON object, or a field of the wrong type: idle, exactly as a network error.
    if (!data) co_return;
    clickAble = data->ClickAble;
    if (data->Show && DataHandler::showOrNot) {
        uiNameText->text = data->Name;
        startRoutine(GetImage(data->ImageURL));
        ClickerLink::clickUrl = data->ClickLink;
    }
}

Routine OnlineNotifications::GetImage(std::string url) {
    WebRequestRef request = world().service<Web>().getPicture(std::move(url));
    co_await untilDone(request);
    // A body that is not a PNG or JPEG picture comes back as a network error (NotAPicture).
    if (request->networkError() || !request->picture()) co_return;
    uiRawImage->texture = request->picture();
    ready = true;
}

}  // namespace horde
