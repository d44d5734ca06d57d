// The HUD's read-outs: kill target, timer captions, magazine, reload ring and health number.
#include "scenes/level/HudReadouts.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/text/NumberText.h"

namespace horde::scenes {

namespace {

// Shows `o` only while `shown`, touching the flag only when it changes.
void show(GameObject& o, bool shown) {
    if (o.activeSelf() != shown) o.setActive(shown);
}

}  // namespace

// The two caption objects follow the timer labels' current text, so a label that is emptied hides
// its caption at the next refresh.
void LevelReadout::refresh() {
    const float target = controller->killTarget();
    GameObject& targetObj = killsTarget->gameObject();
    show(targetObj, target > 0);
    if (target > 0) killsTarget->text = "/ " + patternZero(target);
    show(*timerCaption, !timerText->text.empty());
    // Order in the list decides: the first enabled countdown on an active object names the
    // caption, and later ones are ignored.
    for (const Ref<SurvivalCountdown>& c : countdowns)
        if (SurvivalCountdown* run = c.get();
            run && run->enabled() && run->gameObject().activeInHierarchy()) {
            need(timerCaption->getComponent<Text>()).text =
                run->surviving() ? kSurviveCaption : kLeadInCaption;
            break;
        }
    show(*missionTimerCaption, !missionTimerText->text.empty());
}

std::string DeathReadout::clockText(double seconds) {
    // Non-finite input is caught before the cast, which would be undefined for it. The cast drops
    // the fraction, so 65.9 becomes 65 and reads "1:05".
    const long long s = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
    const long long sec = s % 60;
    return std::to_string(s / 60) + (sec < 10 ? ":0" : ":") + std::to_string(sec);
}

void DeathReadout::start() { startedAt_ = world().time().time(); }

void DeathReadout::update() {
    // The latch freezes the figures at the first frame the panel is active; without it the
    // survived time would keep growing on the display.
    if (written_ || !diePanel->activeInHierarchy()) return;
    written_ = true;
    const float target = controller->killTarget();
    std::string kills = "Kills " + patternZero(SceneController::temporaryKills);
    if (target > 0) kills += " / " + patternZero(target);
    killsText->text = kills;
    timeText->text = "Survived " + clockText(world().time().time() - startedAt_);
}

WeaponController* RigReadout::inHand() const {
    // A gun whose controller is missing or disabled is passed over and the search goes on.
    for (const Ref<GameObject>& g : guns)
        if (GameObject* o = g.get(); o && o->activeInHierarchy())
            if (auto* c = o->getComponent<WeaponController>(); c && c->enabled()) return c;
    return nullptr;
}

void RigReadout::refresh() {
    WeaponController* w = inHand();
    // True only with a non-null `w`, so every later use of `w` rests on this flag or on one
    // derived from it.
    const bool armed = w && w->maxAmmo > 0;
    show(ammoText->gameObject(), armed);
    const bool reloading = armed && w->reloading();
    const double now = world().time().time();
    // Compares with the previous refresh, so it must come before the two assignments below.
    // Swapping between two reloading weapons also restarts the ring.
    if (reloading && (!wasReloading_ || seen_.get() != w)) reloadStart_ = now;
    wasReloading_ = reloading;
    seen_ = w;
    if (armed)
        ammoText->text =
            std::to_string(std::max(0, w->ammo())) + " / " + std::to_string(w->maxAmmo);
    const bool empty = armed && w->ammo() <= 0;
    // Both can hold at once; the reload prompt then wins.
    show(ammoPrompt->gameObject(), reloading || empty);
    if (reloading)
        ammoPrompt->text = kReloadingPrompt;
    else if (empty)
        ammoPrompt->text = kEmptyPrompt;
    show(reloadRing->gameObject(), reloading);
    if (reloading)
        reloadRing->setFillAmount(
            static_cast<float>((now - reloadStart_) / WeaponController::kReloadSeconds));

    const float share = healthBar->normalizedValue();
    healthFill->setFillAmount(share);
    healthText->text = patternZero(std::max(0.0f, healthBar->value()));
}

PictureRef reloadRingPicture() {
    static const PictureRef picture = [] {
        constexpr int kSize = 128;
        constexpr float kOuter = 62, kInner = 52;  // px from the centre
        Picture p;
        p.width = p.height = kSize;
        // Every byte starts at 255, giving opaque white; the loop rewrites only alpha.
        p.rgba.assign(size_t(kSize) * kSize * 4, 255);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float r = std::hypot(x + 0.5f - kSize / 2.0f, y + 0.5f - kSize / 2.0f);
                // Distance inside the nearer edge, plus half a pixel, gives a one-pixel ramp: r =
                // 61.5 yields 1, r = 62 yields 0.5, r = 62.5 yields 0.
                const float cover = std::clamp(std::min(kOuter - r, r - kInner) + 0.5f, 0.0f, 1.0f);
                p.rgba[(size_t(y) * kSize + x) * 4 + 3] = uint8_t(std::lround(cover * 255));
            }
        return std::make_shared<const Picture>(std::move(p));
    }();
    return picture;
}

}  // namespace horde::scenes
