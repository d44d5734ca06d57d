// CombatFeed: the facts of a fight that the HUD's feedback shows (hits on zombies, kills, the
// blows the player takes and where they came from, blasts), kept by the world that runs it.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Service.h"

namespace horde {

// The weapons, the missile and the player body write here; the HUD reads. Every count only
// grows for the life of the world (across scene loads too): a reader keeps the counts it last
// saw and reacts when one has grown, so nothing here is ever reset and no reader can miss a
// fact between two of its frames. The positions are those of the latest fact of their kind.
// Reach it as world.service<CombatFeed>(); a world that never fights never makes one.
class CombatFeed : public Service {
public:
    using Service::Service;

    // A shot or a blast took health from a zombie; `killed` when that took its last.
    void zombieHit(bool killed) {
        ++hits_;
        if (killed) ++kills_;
    }
    // A zombie's blow reached the player's body from `from` (world position of the striker).
    void playerStruck(Vec3 from) {
        ++blows_;
        lastBlowFrom_ = from;
    }
    // An explosion at `at` (world position).
    void blast(Vec3 at) {
        ++blasts_;
        lastBlastAt_ = at;
    }

    unsigned hits() const { return hits_; }
    unsigned kills() const { return kills_; }
    unsigned blows() const { return blows_; }
    unsigned blasts() const { return blasts_; }
    Vec3 lastBlowFrom() const { return lastBlowFrom_; }
    Vec3 lastBlastAt() const { return lastBlastAt_; }

private:
    unsigned hits_ = 0, kills_ = 0, blows_ = 0, blasts_ = 0;
    Vec3 lastBlowFrom_, lastBlastAt_;
};

}  // namespace horde
