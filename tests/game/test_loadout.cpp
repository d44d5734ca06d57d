// The loadout: the weapon object shown for every gun number with the kind flag its controller
// raises, and the attachment panel's marks and cross-scene choice.
#include <gtest/gtest.h>

#include "base/DataHandler.h"
#include "player/MobileInputs.h"
#include "test_weapon_rig.h"
#include "weapons/Attachments.h"
#include "weapons/WeaponSelector.h"

using namespace horde;

namespace {

class LoadoutTest : public horde::test::WeaponWorld {};

// None stands for gun numbers without a weapon, here 0 and 13.
enum class Kind { None, Rifle, Shotgun, Pistol, Rocket };

TEST_F(LoadoutTest, TheSelectorShowsOnlyTheChosenGunWhoseControllerRaisesItsKindFlag) {
    // Entry i belongs to gun number i + 1. The order must match the slots array and
    // WeaponSelector::kNames, since the loop below uses one index for all three.
    const Kind kinds[12] = {Kind::Pistol, Kind::Pistol, Kind::Rifle, Kind::Rifle,
                            Kind::Rifle,  Kind::Rifle,  Kind::Rifle, Kind::Shotgun,
                            Kind::Rifle,  Kind::Rifle,  Kind::Rifle, Kind::Rocket};
    for (int gun = 0; gun <= 13; ++gun) {
        SCOPED_TRACE(gun);
        // Set up again by hand for each gun number, so that a weapon shown or a flag raised for
        // the previous one does not count for this one.
        SetUp();
        DataHandler::selectedGun = gun;
        auto& sel = rig->addComponent<WeaponSelector>();
        // Pointers to the selector's own fields, so assigning through an entry wires that weapon
        // into the selector.
        Ref<GameObject>* slots[12] = {&sel.pistel1, &sel.pistel2, &sel.agram, &sel.uzi,
                                      &sel.vector,  &sel.mp5,     &sel.p90,   &sel.shotgun,
                                      &sel.scarl,   &sel.m416,    &sel.akm,   &sel.rocket};
        for (int i = 0; i < 12; ++i) {
            std::string name(WeaponSelector::kNames[i]);
            switch (kinds[i]) {
                case Kind::Pistol:
                    *slots[i] = weapon<Pistel>(name, 12).gameObject();
                    break;
                case Kind::Rifle:
                    *slots[i] = weapon<Gun>(name, 30).gameObject();
                    break;
                case Kind::Shotgun:
                    *slots[i] = weapon<Shotgun>(name, 8).gameObject();
                    break;
                case Kind::Rocket:
                    *slots[i] = weapon<Rocket>(name, 1).gameObject();
                    break;
                case Kind::None:
                    break;
            }
        }
        // The flags are raised by the weapons' controllers, not by the selector, so frames have to
        // pass after the selector was added.
        world->run(2);
        int shown = 0;
        for (int i = 0; i < 12; ++i) {
            bool on = (*slots[i])->activeSelf();
            shown += on;
            EXPECT_EQ(on, i + 1 == gun) << WeaponSelector::kNames[i];
        }
        // Gun 8 reads kinds[7], Shotgun, so one weapon is shown and only shotgunSelected is up.
        // Guns 0 and 13 become None: no weapon shown and all four flags down.
        Kind k = gun >= 1 && gun <= 12 ? kinds[gun - 1] : Kind::None;
        EXPECT_EQ(shown, k == Kind::None ? 0 : 1);
        EXPECT_EQ(MobileInputs::assultSelected, k == Kind::Rifle);
        EXPECT_EQ(MobileInputs::shotgunSelected, k == Kind::Shotgun);
        EXPECT_EQ(MobileInputs::handgunSelected, k == Kind::Pistol);
        EXPECT_EQ(MobileInputs::rocketSelected, k == Kind::Rocket);
    }
}

TEST_F(LoadoutTest, TheMenuSightReachesOnlyTheRifleClassGuns) {
    // 2 is the value the attachment panel stores for the red dot. It is set before the weapons are
    // shown.
    DataHandler::scopeInt = 2;
    Gun& rifle = weapon<Gun>("scarl", 30);
    Shotgun& shotgun = weapon<Shotgun>("shotgun", 8);
    // The shotgun gets its iron sight by hand. The checks below show that the menu's choice
    // neither replaces it nor hides its sight object.
    shotgun.ironSight = true;
    show(rifle);
    show(shotgun);
    world->step();
    EXPECT_TRUE(rifle.redDot);
    EXPECT_TRUE(rifle.redDotOuter->activeSelf());
    EXPECT_FALSE(rifle.ironSoghtOuter->activeSelf());
    EXPECT_FALSE(shotgun.redDot);
    EXPECT_TRUE(shotgun.ironSoghtOuter->activeSelf());
}

class AttachmentsTest : public horde::test::WeaponWorld {
protected:
    Ref<GameObject> panel, iron, red, three, sup;
    Ref<Attachments> att;
    void build() {
        // The panel starts hidden so that the four mark images are wired before its first showing,
        // which is when the component resets them.
        GameObject& p = hidden("AttachmentPanel");
        panel = p;
        iron = world->createObject("IronSightSelected", &p);
        red = world->createObject("RedDotSelected", &p);
        three = world->createObject("ThreeXSelected", &p);
        sup = world->createObject("SuppressorSelected", &p);
        auto& a = p.addComponent<Attachments>();
        a.ironSightSelectedImage = iron;
        a.redDotSelectedImage = red;
        a.threeXSelectedImage = three;
        a.suppressorSelectedImage = sup;
        att = a;
    }
    // Gives the four marks as fixed positions, iron, red dot, 3x and suppressor, with "-" for one
    // that is off. Red dot with suppressor reads "-R-S".
    std::string marks() const {
        return std::string(iron->activeSelf() ? "I" : "-") + (red->activeSelf() ? "R" : "-") +
               (three->activeSelf() ? "3" : "-") + (sup->activeSelf() ? "S" : "-");
    }
};

TEST_F(AttachmentsTest, EachShowingResetsAndTheButtonsKeepSightAndSuppressorApart) {
    build();
    // Starts from choices other than the defaults; otherwise the reset on showing could not be
    // seen.
    DataHandler::scopeInt = 3;
    DataHandler::supressorInt = 1;
    panel->setActive(true);
    EXPECT_EQ(marks(), "I---");
    EXPECT_EQ(DataHandler::scopeInt, 1);
    EXPECT_EQ(DataHandler::supressorInt, 0);

    // This button toggles, while the three sight buttons replace each other. Each press must leave
    // the other group's mark and stored value alone.
    att->Supressor();
    EXPECT_EQ(marks(), "I--S");
    EXPECT_EQ(DataHandler::supressorInt, 1);
    att->RedDot();
    EXPECT_EQ(marks(), "-R-S");
    EXPECT_EQ(DataHandler::scopeInt, 2);
    att->ThreeX();
    EXPECT_EQ(marks(), "--3S");
    EXPECT_EQ(DataHandler::scopeInt, 3);
    att->Supressor();
    EXPECT_EQ(marks(), "--3-");
    EXPECT_EQ(DataHandler::supressorInt, 0);
    EXPECT_FALSE(att->isSupressor);
    att->Supressor();
    att->IronSight();
    EXPECT_EQ(marks(), "I--S");
    EXPECT_EQ(DataHandler::scopeInt, 1);

    // At this point the 3x sight and the suppressor are both chosen, so the second showing has
    // something to reset in each group.
    att->ThreeX();
    panel->setActive(false);
    panel->setActive(true);
    EXPECT_EQ(marks(), "I---");
    EXPECT_EQ(DataHandler::scopeInt, 1);
    EXPECT_EQ(DataHandler::supressorInt, 0);
    EXPECT_FALSE(att->isSupressor);
}

}  // namespace
