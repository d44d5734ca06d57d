// Moving the world's animators in creation order.
#include "platform/animation/Animation.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"

namespace horde {

void Animation::add(Animator& a) {
    if (!animators_.empty() && animators_.back().get() &&
        animators_.back()->creationOrder() > a.creationOrder())
        sorted_ = false;
    animators_.emplace_back(a);
}

void Animation::advance(float dt) {
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
    if (!sorted_) {
        std::stable_sort(animators_.begin(), animators_.end(),
                         [](auto& a, auto& b) { return a->creationOrder() < b->creationOrder(); });
        sorted_ = true;
    }
    // By index: an animation event may create objects whose Animators join during the loop;
    // they move from the next frame on.
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i].get();
        if (a && a->isActiveAndEnabled()) a->advance(dt);
    }
}

}  // namespace horde
