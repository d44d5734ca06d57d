// Keeps the first canvas tagged "Canvas2" alive for the whole run.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace horde {

// On creation, collects every active object tagged "Canvas2"; with two or more (a later scene
// brought its own copy) its own object goes at the end of the frame. Either way its own object
// is kept across scene loads, so the first one survives every load and later copies remove
// themselves.
class DontDestroy : public Component {
protected:
    void awake() override;

private:
    std::vector<Ref<GameObject>> canvas2;
};

}  // namespace horde
