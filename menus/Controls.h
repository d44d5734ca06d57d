// Controls: a component with no fields and no behaviour, which scenes may carry as a marker.
#pragma once

#include "platform/core/Component.h"

namespace horde {

class Controls : public Component {};

}  // namespace horde
