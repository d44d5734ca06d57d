// What the guns in hand show beyond their shots: a brass case thrown out by every firearm's shot
// (suppressed or not), and the holder's sway while the view walks.
#include <gtest/gtest.h>

#include <cmath>

#include "test_weapon_rig.h"
#include "weapons/WeaponSway.h"

using namespace horde;

namespace {

class WeaponLookTest : public test::WeaponWorld {
protected:
    template <class W>
    ParticleEffect& withCase(W& w) {
        auto& e = world->createObject(w.gameObject().name + "Shells", &w.gameObject())
                      .template addComponent<ParticleEffect>();
        e.duration = 0.45f;
        w.shellEject = e;
        return e;
    }
};

TEST_F(WeaponLookTest, EveryFirearmShotThrowsACaseSuppressedOrNot) {
    Gun& rifle = weapon<Gun>("m416", 30);
    ParticleEffect& rifleCase = withCase(rifle);
    rifle.Supresser = true;
    Pistel& pistol = weapon<Pistel>("pistel2", 15);
    ParticleEffect& pistolCase = withCase(pistol);
    pistol.Supresser = true;
    Shotgun& shotgun = weapon<Shotgun>("shotgun", 8);
    ParticleEffect& shotgunCase = withCase(shotgun);

    struct Case {
        const char* what;
        std::function<void()> shoot;
        WeaponController* w;
        ParticleEffect* e;
    };
    const Case cases[] = {
        {"rifle", [&] { rifle.fireAxis = true; }, &rifle, &rifleCase},
        {"pistol", [&] { pistol.FireTap(); }, &pistol, &pistolCase},
        {"shotgun", [&] { shotgun.fireAxis = true; }, &shotgun, &shotgunCase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(*c.w);
        world->step();
        EXPECT_FALSE(c.e->isPlaying());
        const int before = c.w->ammo();
        c.shoot();
        world->step();
        ASSERT_LT(c.w->ammo(), before);
        EXPECT_TRUE(c.e->isPlaying());
        EXPECT_EQ(c.e->playSerial(), 1u);
        rifle.fireAxis = shotgun.fireAxis = false;
        c.w->gameObject().setActive(false);
    }
}

// A weapon without a case effect (the launcher, a rig built without one) shoots as before.
TEST_F(WeaponLookTest, AShotWithoutACaseEffectStillFires) {
    Gun& rifle = weapon<Gun>("m416", 30);
    show(rifle);
    rifle.fireAxis = true;
    world->step();
    EXPECT_EQ(rifle.ammo(), 29);
}

TEST_F(WeaponLookTest, TheGunsSwayWhileTheViewWalksAndSettleWhenItStops) {
    GameObject& view = *fpsCam->gameObject().parent();  // the rig carries the view
    GameObject& holder = world->createObject("Weapons", &fpsCam->gameObject());
    auto& sway = holder.addComponent<WeaponSway>();
    world->step();
    const Vec3 rest = holder.localPosition();
    float left = 0, right = 0, low = 0;
    // Walking at 5 m/s for two seconds: side to side and down, never beyond the swing's size.
    for (int f = 0; f < 120; ++f) {
        view.setPosition(view.position() + Vec3{0, 0, 5.0f / 60});
        world->step();
        const Vec3 d = holder.localPosition() - rest;
        left = std::min(left, d.x), right = std::max(right, d.x), low = std::min(low, d.y);
        ASSERT_LE(std::fabs(d.x), sway.swingMetres + 1e-6f);
        ASSERT_LE(-d.y, sway.dipMetres + 1e-6f);
        ASSERT_GE(d.y, -1e-6f - sway.dipMetres);
        ASSERT_NEAR(d.z, 0, 1e-6f);
    }
    EXPECT_LT(left, -sway.swingMetres * 0.5f);
    EXPECT_GT(right, sway.swingMetres * 0.5f);
    EXPECT_LT(low, -sway.dipMetres * 0.3f);
    EXPECT_GT(sway.amount(), 0.75f);
    // Standing: back at rest within a second.
    for (int f = 0; f < 60; ++f) world->step();
    EXPECT_LT((holder.localPosition() - rest).magnitude(), 0.0005f);
    // Carried 50 m in a frame (a respawn) is not walking.
    view.setPosition(view.position() + Vec3{50, 0, 0});
    world->step();
    EXPECT_LT((holder.localPosition() - rest).magnitude(), 0.0005f);
    EXPECT_LT(sway.amount(), 0.01f);
}

}  // namespace
