// The scenes' sound clips and their recipes.
#include "scenes/SoundClips.h"

#include <string>

#include "scenes/player/PlayerTuning.h"

namespace horde::scenes::sounds {

namespace {
using K = SoundRecipe::Kind;
// Describes sounds as a name, a length in seconds and a recipe; no samples are made here. The
// named functions each go through this helper on every call, while all() gathers their results
// once per process in a fixed order. `of` picks the variant within a kind, the gun's number or the
// zombie's kind, and stays 0 for sounds that have just one.
AudioClipRef clip(std::string name, float seconds, K kind, int of = 0) {
    return makeClip(std::move(name), seconds, SoundRecipe{kind, of});
}
}  // namespace

AudioClipRef shot(const tuning::GunTuning& g) {
    return clip("gunShot_" + std::string(g.name), 0.4f, K::Shot, g.number);
}
AudioClipRef suppressedShot(const tuning::GunTuning& g) {
    return clip("supressedShot_" + std::string(g.name), 0.3f, K::SuppressedShot, g.number);
}
AudioClipRef rocketLaunch() { return clip("rocketLaunch", 0.4f, K::RocketLaunch); }
AudioClipRef shotgunPump() { return clip("shotgunPump", 0.6f, K::Pump); }
AudioClipRef reload() { return clip("reload", 2.5f, K::Reload); }
AudioClipRef aimIn() { return clip("aimIn", 0.3f, K::AimIn); }
AudioClipRef hitTick() { return clip("hitTick", 0.08f, K::HitTick); }
AudioClipRef killTick() { return clip("killTick", 0.2f, K::KillTick); }
AudioClipRef dryFire() { return clip("dryFire", 0.06f, K::DryFire); }
// The kind number goes into both the name and the recipe, so kind 3 gives "zombie3_cry" with
// variant 3.
AudioClipRef cry(const tuning::ZombieKind& k) {
    return clip("zombie" + std::to_string(k.kind) + "_cry", tuning::kCrySeconds, K::Cry, k.kind);
}
AudioClipRef run(const tuning::ZombieKind& k) {
    return clip("zombie" + std::to_string(k.kind) + "_run", tuning::kRunLoopSeconds, K::Run,
                k.kind);
}
AudioClipRef footsteps() { return clip("footsteps", tuning::kFootstepSeconds, K::Footsteps); }
AudioClipRef gateOpen() { return clip("gateOpen", 2.0f, K::Gate); }
AudioClipRef zombiesFall() { return clip("zombiesFall", 2.5f, K::Siren); }
AudioClipRef menuSong() { return clip("menuSong", 150, K::MenuSong); }
AudioClipRef menuMarch() { return clip("menuMarch", 140, K::March); }
AudioClipRef nationalDaySong() { return clip("nationalDaySong", 160, K::NationalDay); }

const std::vector<AudioClipRef>& all() {
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid and later calls make no clips.
    static const std::vector<AudioClipRef> clips = [] {
        std::vector<AudioClipRef> out;
        // Launchers are left out because their sound is the single rocketLaunch clip added further
        // down.
        for (const tuning::GunTuning& g : tuning::kGuns)
            if (g.kind != tuning::GunKind::Launcher) out.push_back(shot(g));
        // A second pass over the guns, so that the plain shots all come before the suppressed
        // ones; merging the loops would change the order.
        for (const tuning::GunTuning& g : tuning::kGuns)
            if (g.kind == tuning::GunKind::Pistol || g.kind == tuning::GunKind::Rifle)
                out.push_back(suppressedShot(g));
        for (AudioClipRef c :
             {rocketLaunch(), shotgunPump(), reload(), aimIn(), hitTick(), killTick(), dryFire()})
            out.push_back(c);
        // Cries and runs are separate loops for the same reason: the cries stay together ahead of
        // the running loops.
        for (const tuning::ZombieKind& k : tuning::kZombieKinds) out.push_back(cry(k));
        for (const tuning::ZombieKind& k : tuning::kZombieKinds) out.push_back(run(k));
        for (AudioClipRef c :
             {footsteps(), gateOpen(), zombiesFall(), menuSong(), menuMarch(), nationalDaySong()})
            out.push_back(c);
        return out;
    }();
    return clips;
}

}  // namespace horde::scenes::sounds
