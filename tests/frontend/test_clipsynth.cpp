// The clip synthesiser: every clip the real scenes make carries a known recipe and gets samples
// of its length, heard, below the clamp and the same every time; the recipe, not the name,
// chooses the sound; a suppressor quietens a shot; unknown recipes and bad lengths are harmless;
// the bank synthesises a clip once and lets go of unused songs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/DataHandler.h"
#include "frontend/ClipSynth.h"
#include "frontend/SoundCheck.h"
#include "online/CheckCountryAction.h"
#include "online/MainPanelImageChanger.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "scenes/Scenes.h"
#include "scenes/level/HudFeedback.h"
#include "scenes/zombies/ZombieTemplates.h"
#include "tests/StrictWorld.h"
#include "weapons/Gun.h"
#include "weapons/Pistel.h"
#include "weapons/Rocket.h"
#include "weapons/Shotgun.h"
#include "zombies/EnemyController.h"
#include "zombies/SurvivalCountdown.h"

using namespace horde;
using namespace horde::frontend;

namespace {

constexpr int kRate = 48000;

float peak(const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
}

double energy(const std::vector<float>& s) {
    double e = 0;
    for (float x : s) e += double(x) * x;
    return e;
}

// The game's clip `name` (its recipe, as the scenes set it) synthesised at `seconds`.
std::vector<float> synth(const std::string& name, float seconds, int rate, int variant = 0) {
    const AudioClipRef c = gameClip(name);
    EXPECT_TRUE(c) << name;
    return c ? synthesizeClip(c->recipe, name, seconds, rate, variant) : std::vector<float>{};
}

// Every clip held by the objects of a world, by name: its sources and the components that keep
// clips to play later.
void gather(World& w, std::map<std::string, AudioClipRef>& out) {
    auto add = [&](const AudioClipRef& c) {
        if (c) out[c->name] = c;
    };
    for (GameObject* o : w.objects())
        for (const auto& comp : o->components()) {
            Component* c = comp.get();
            if (auto* s = dynamic_cast<AudioSource*>(c)) add(s->clip);
            if (auto* g = dynamic_cast<Gun*>(c))
                for (auto* k : {&g->shootSound, &g->supressedShootSound, &g->reloadSoundOutOfAmmo,
                                &g->aimInSound})
                    add(*k);
            if (auto* g = dynamic_cast<Pistel*>(c))
                for (auto* k : {&g->shootSound, &g->supressedShootSound, &g->reloadSoundOutOfAmmo,
                                &g->aimInSound})
                    add(*k);
            if (auto* g = dynamic_cast<Shotgun*>(c))
                for (auto* k : {&g->shootSound, &g->shotgunfirereload, &g->reloadSoundOutOfAmmo,
                                &g->aimInSound})
                    add(*k);
            if (auto* g = dynamic_cast<Rocket*>(c))
                for (auto* k : {&g->shootSound, &g->reloadSoundOutOfAmmo, &g->aimInSound}) add(*k);
            if (auto* f = dynamic_cast<scenes::HudFeedback*>(c))
                add(f->hitSound), add(f->killSound), add(f->drySound);
            if (auto* s = dynamic_cast<SurvivalCountdown*>(c))
                add(s->gateOpenSound), add(s->zombiesFallSound);
            if (auto* e = dynamic_cast<EnemyController*>(c))
                add(e->zombieRunningSound), add(e->seeingThePlayer);
            if (auto* m = dynamic_cast<CheckCountryAction*>(c))
                add(m->simpleMusic), add(m->marchMusic);
            if (auto* m = dynamic_cast<MainPanelImageChanger*>(c))
                add(m->tumHiSeMujahido), add(m->PakistanDaySong);
        }
}

// The clips of the menu, the three maps and the five zombie kinds, built headless.
std::map<std::string, AudioClipRef> sceneClips() {
    resetGameStatics();
    SceneRegistry scenes;
    registerGameScenes(scenes);
    auto store = Store::inMemory();
    std::map<std::string, AudioClipRef> out;
    for (const char* scene : {"MainMenu", "Dust", "Jungle", "City"}) {
        DataHandler::levelNumber = std::string(scene) == "Dust" ? 1 : 31;
        DataHandler::selectedGun = 1;
        World w(scenes, *store, test::strictWorld());
        EXPECT_TRUE(w.openScene(scene)) << scene;
        if (std::string(scene) == "City")
            for (int k = 1; k <= 5; ++k)
                w.instantiate(scenes::zombieTemplate(k), {}, Quat::identity());
        gather(w, out);
    }
    return out;
}

TEST(ClipSynth, EveryClipOfTheScenesGetsItsLengthOfHeardDeterministicSamplesBelowTheClamp) {
    const std::map<std::string, AudioClipRef> clips = sceneClips();
    // The gathering reaches every kind of holder.
    for (const char* name :
         {"gunShot_pistel1", "gunShot_akm", "supressedShot_m416", "rocketLaunch", "shotgunPump",
          "reload", "aimIn", "hitTick", "killTick", "dryFire", "zombie1_cry", "zombie5_run",
          "footsteps", "gateOpen", "zombiesFall", "menuSong", "menuMarch", "nationalDaySong"})
        EXPECT_TRUE(clips.count(name)) << name;
    EXPECT_EQ(clips.size(), gameClips().size());  // `horde sound`'s list is the scenes' own
    for (const auto& [name, clip] : clips) {
        SCOPED_TRACE(name);
        // A clip the scenes make without a recipe (or with a gun or kind the tables lack)
        // fails here rather than playing the unknown recipe's blip.
        ASSERT_TRUE(knownRecipe(clip->recipe));
        EXPECT_EQ(gameClip(name)->recipe, clip->recipe);
        const std::vector<float> s = synthesizeClip(*clip, kRate);
        ASSERT_EQ(s.size(), size_t(std::lround(double(clip->length) * kRate)));
        EXPECT_GT(peak(s), 0.1f);
        EXPECT_LT(peak(s), 1.0f);
        EXPECT_GT(std::sqrt(energy(s) / double(s.size())), 0.002);  // heard, not one spike
        EXPECT_TRUE(s == synthesizeClip(*clip, kRate));
    }
    EXPECT_FALSE(synth("zombie1_cry", 1.5f, kRate) == synth("zombie5_cry", 1.5f, kRate));
}

// The recipe chooses the sound, whatever the clip is called: a renamed shot is still the
// akm's shot (its level and weight), and a clip named like a shot but without a recipe is the
// quiet blip.
TEST(ClipSynth, TheRecipeNotTheNameChoosesTheSound) {
    const SoundRecipe akm = gameClip("gunShot_akm")->recipe;
    const auto named = synthesizeClip(akm, "gunShot_akm", 0.4f, kRate);
    const auto renamed = synthesizeClip(akm, "bigGunBang", 0.4f, kRate);
    EXPECT_NEAR(loudestDb(renamed, kRate), loudestDb(named, kRate), 1.0f);
    EXPECT_GT(energy(renamed), energy(named) * 0.6);
    EXPECT_GT(energy(renamed), energy(synth("gunShot_pistel1", 0.4f, kRate)) * 1.5);
    const auto bare = synthesizeClip(SoundRecipe{}, "gunShot_akm", 0.4f, kRate);
    EXPECT_LE(peak(bare), 0.25f);
    EXPECT_LT(energy(bare), energy(named) * 0.1);
}

TEST(ClipSynth, ASuppressedShotIsQuieterThanThePlainOneAndABiggerGunHeavier) {
    for (const char* gun : {"pistel2", "m416", "akm"}) {
        SCOPED_TRACE(gun);
        const auto plain = synth(std::string("gunShot_") + gun, 0.4f, kRate);
        const auto quiet = synth(std::string("supressedShot_") + gun, 0.4f, kRate);
        EXPECT_LT(peak(quiet), peak(plain) * 0.7f);
        EXPECT_LT(energy(quiet), energy(plain) * 0.5);
    }
    const double pistol = energy(synth("gunShot_pistel1", 0.4f, kRate));
    EXPECT_GT(energy(synth("gunShot_akm", 0.4f, kRate)), pistol * 1.5);
    EXPECT_GT(energy(synth("gunShot_shotgun", 0.4f, kRate)), pistol * 2);
}

// The kill's tick carries a second knock over the hit's; the dry click is a click, not a shot:
// a small share of the pistol's report, all in its first tens of milliseconds.
TEST(ClipSynth, TheKillTickOutweighsTheHitTickAndTheDryClickIsNoShot) {
    const auto hit = synth("hitTick", 0.2f, kRate);
    const auto kill = synth("killTick", 0.2f, kRate);
    EXPECT_GT(energy(kill), energy(hit) * 1.5);
    const auto dry = synth("dryFire", 0.4f, kRate);
    EXPECT_LT(energy(dry), energy(synth("gunShot_pistel1", 0.4f, kRate)) * 0.2);
    const std::vector<float> late(dry.begin() + kRate / 20, dry.end());  // after 50 ms
    EXPECT_LT(energy(late), energy(dry) * 0.01);
}

// The balance heard in a fight, over the loudest 50 ms of each clip at its game length, in
// full and through a phone speaker's 300 Hz high-pass: the player's rifles about -10 dBFS and
// the loudest of the fight's sounds, the zombies' cries and the siren about 6 dB under them,
// the running loops 6 to 10 dB under; shots, footsteps and the gate keep most of their level
// on a phone (a body, a scuff, the gate's grind), and no clip comes near full scale.
TEST(ClipSynth, ThePlayersGunIsTheLoudestAndEveryClipKeepsItsPlaceOnAPhone) {
    const std::map<std::string, AudioClipRef> clips = sceneClips();
    struct Level {
        float full, phone;
    };
    std::map<std::string, Level> at;
    for (const auto& [name, clip] : clips) {
        const float length = clip->length;
        EXPECT_FLOAT_EQ(gameClipSeconds(name), length) << name;  // `horde sound`'s list holds it
        const auto s = synthesizeClip(*clip, kRate);
        at[name] = {loudestDb(s, kRate), loudestDb(s, kRate, 1, true)};
        EXPECT_LT(peak(s), 0.95f) << name;
    }
    const char* rifles[] = {"agram", "uzi", "vector", "mp5", "p90", "scarl", "m416", "akm"};
    Level rifle{0, 0};
    for (const char* g : rifles) {
        const Level l = at.at(std::string("gunShot_") + g);
        EXPECT_NEAR(l.full, -10.5f, 1.5f) << g;
        rifle.full += l.full / 8;
        rifle.phone += l.phone / 8;
    }
    struct Under {
        const char* prefix;  // every clip whose name starts so
        float least, most;   // dB under the rifles' mean, in full
        float phoneLeast;    // dB under them at least, on a phone
        float phoneLoss;     // most dB its own phone level may lose against its full one
    };
    const Under table[] = {
        {"gunShot_", -2.5f, 1.5f, -2.5f, 5},
        {"zombie1_cry", 4, 8, 4, 9},
        {"zombie2_cry", 4, 8, 4, 9},
        {"zombie3_cry", 4, 8, 4, 9},
        {"zombie4_cry", 4, 8, 4, 9},
        {"zombie5_cry", 4, 8, 4, 9},
        {"zombiesFall", 5, 9, 3, 3},
        {"zombie1_run", 6, 10, 6, 8},
        {"zombie2_run", 6, 10, 6, 8},
        {"zombie3_run", 6, 10, 6, 8},
        {"zombie4_run", 6, 10, 6, 8},
        {"zombie5_run", 6, 10, 6, 8},
        {"footsteps", 8, 14, 8, 5},
        {"gateOpen", 2, 6, 4, 7},
        {"reload", 4, 10, 2, 3},
        {"hitTick", 6, 12, 4, 3},
        {"killTick", 4, 10, 2, 3},
        {"supressedShot_", 5, 9, 6, 10},
    };
    int matched = 0;
    for (const Under& u : table)
        for (const auto& [name, l] : at) {
            if (!name.starts_with(u.prefix) || name == "gunShot_shotgun") continue;
            SCOPED_TRACE(name);
            ++matched;
            EXPECT_GE(rifle.full - l.full, u.least);
            EXPECT_LE(rifle.full - l.full, u.most);
            EXPECT_GE(rifle.phone - l.phone, u.phoneLeast);
            EXPECT_LE(l.full - l.phone, u.phoneLoss);
        }
    EXPECT_GE(matched, 27);
    // Nothing of the fight is louder than the rifles, on a phone as in full (the launcher's
    // blast and the shotgun may be).
    for (const auto& [name, l] : at) {
        if (name == "rocketLaunch" || name == "gunShot_shotgun" || name.starts_with("menu") ||
            name == "nationalDaySong")
            continue;
        EXPECT_LE(l.full, rifle.full + 1.5f) << name;
        EXPECT_LE(l.phone, rifle.phone + 1.5f) << name;
    }
}

// Guns of the same damage sound apart (the first pistol and the vector were one recipe): each
// gun's shot differs from every other in its brightness, its phone level or its length. Each
// kind's cry has its own mouth: more of it lies in the kind's formant band than in the others',
// the runner's cry has the most energy above 2 kHz (its shriek), and a kind's takes differ.
TEST(ClipSynth, EachGunAndEachZombieKindHasAVoiceOfItsOwn) {
    struct Print {
        double bright, tail;  // energy above 3 kHz; energy after 80 ms; both shares of the whole
    };
    auto print = [](const std::vector<float>& s) {
        double all = 0, high = 0, late = 0, lp = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            lp += (s[i] - lp) * 0.33;  // a gentle low-pass near 3 kHz at 48 kHz
            const double h = s[i] - lp;
            all += double(s[i]) * s[i];
            high += h * h;
            if (i > size_t(0.08 * kRate)) late += double(s[i]) * s[i];
        }
        return Print{high / all, late / all};
    };
    const char* guns[] = {"pistel1", "pistel2", "agram", "uzi",  "vector", "mp5",
                          "p90",     "shotgun", "scarl", "m416", "akm"};
    std::vector<Print> prints;
    for (const char* g : guns)
        prints.push_back(print(synth(std::string("gunShot_") + g, 0.4f, kRate)));
    for (size_t a = 0; a < prints.size(); ++a)
        for (size_t b = a + 1; b < prints.size(); ++b) {
            const double db = std::fabs(std::log(prints[a].bright / prints[b].bright));
            const double dt = std::fabs(std::log(prints[a].tail / prints[b].tail));
            EXPECT_GT(std::max(db, dt), 0.08) << guns[a] << " and " << guns[b];
        }
    // The runner (kind 3) shrieks: the brightest cry by a margin.
    std::vector<double> bright;
    for (int k = 1; k <= 5; ++k)
        bright.push_back(print(synth("zombie" + std::to_string(k) + "_cry", 1.5f, kRate)).bright);
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(k == 2 || bright[2] > bright[size_t(k)] * 1.5) << "kind " << k + 1;
    // The kinds' lengths differ: the runner's short cry has 99 % of its energy out well before
    // the brute's long one.
    auto spent = [](const std::vector<float>& s) {
        const double all = energy(s);
        double sum = 0;
        for (size_t i = 0; i < s.size(); ++i)
            if ((sum += double(s[i]) * s[i]) >= 0.99 * all) return double(i) / kRate;
        return double(s.size()) / kRate;
    };
    EXPECT_LT(spent(synth("zombie3_cry", 1.5f, kRate)) + 0.2,
              spent(synth("zombie5_cry", 1.5f, kRate)));
    // Takes of a cry and of a shot: not the same samples, about the same level.
    for (const char* clip : {"zombie2_cry", "gunShot_m416"}) {
        const float len = clip[0] == 'z' ? 1.5f : 0.4f;
        const auto one = synth(clip, len, kRate, 1), two = synth(clip, len, kRate, 2);
        EXPECT_FALSE(one == two) << clip;
        EXPECT_NEAR(loudestDb(one, kRate), loudestDb(two, kRate), 1.0f) << clip;
        EXPECT_EQ(clipVariants(gameClip(clip)->recipe), kVariants);
    }
    EXPECT_EQ(clipVariants(gameClip("reload")->recipe), 1);
}

TEST(ClipSynth, UnknownRecipesGetAQuietBlipAndBadLengthsNothing) {
    using K = SoundRecipe::Kind;
    EXPECT_FALSE(knownRecipe(SoundRecipe{}));
    EXPECT_FALSE(knownRecipe({K::Cry, 9}));
    EXPECT_FALSE(knownRecipe({K::Shot, 99}));
    EXPECT_FALSE(knownRecipe({K::Run, 0}));
    const auto blip = synthesizeClip(SoundRecipe{}, "no such sound", 1, kRate);
    ASSERT_EQ(blip.size(), size_t(kRate));
    EXPECT_GT(peak(blip), 0.0f);
    EXPECT_LE(peak(blip), 0.25f);
    EXPECT_EQ(synthesizeClip(SoundRecipe{}, "", 0.001f, kRate).size(), 48u);
    for (float bad : {0.0f, -1.0f, std::nanf("")})
        EXPECT_TRUE(synth("menuSong", bad, kRate).empty());
    EXPECT_TRUE(synth("gunShot_akm", 1, 0).empty());
    EXPECT_EQ(synth("reload", INFINITY, 8000).size(), size_t(kMaxClipSeconds * 8000));
}

TEST(ClipBank, SynthesisesEachClipOnceAndLetsGoOfLongOnesNoVoiceUses) {
    ClipBank bank(kRate);
    const SoundRecipe akm = gameClip("gunShot_akm")->recipe;
    AudioClipRef shot = makeClip("gunShot_akm", 0.4f, akm), longOne = makeClip("not a sound", 12);
    auto own = std::make_shared<const AudioClip>(
        AudioClip{"own", 1, 8000, 1, std::vector<float>(8000, 0.1f)});
    std::vector<VoiceState> voices(4);
    voices[0].clip = shot;
    voices[1].clip = makeClip("gunShot_akm", 0.4f, akm);  // another scene's clip of the sound
    voices[2].clip = longOne;
    voices[3].clip = own;
    bank.fill(voices);
    ASSERT_EQ(voices[0].clip->samples.size(), size_t(0.4 * kRate));
    EXPECT_EQ(voices[0].clip->sampleRate, kRate);
    EXPECT_EQ(voices[0].clip->name, "gunShot_akm");
    EXPECT_EQ(voices[0].clip, voices[1].clip);
    EXPECT_EQ(voices[2].clip->samples.size(), size_t(12 * kRate));
    EXPECT_EQ(voices[3].clip, own);  // already sampled: played as it is
    EXPECT_EQ(bank.sampled(shot), voices[0].clip);
    EXPECT_EQ(bank.sampled(nullptr), nullptr);
    EXPECT_EQ(bank.size(), 2u);
    std::vector<VoiceState> later(1);
    later[0].clip = shot;
    bank.fill(later);
    EXPECT_EQ(bank.size(), 1u);  // the long copy went; the short one stays for the next shot
    EXPECT_EQ(later[0].clip, voices[0].clip);
}

// Made ahead on the worker: the game thread gets a clip back silent until it is made, never
// waits or synthesises it; a song is kept as its one loop (the clip's start, sample for sample,
// a whole number of times in its length) and kept when no voice uses it.
TEST(ClipBank, MakesClipsAheadOnAWorkerAndKeepsASongAsItsOneLoop) {
    ClipBank bank(8000);
    EXPECT_TRUE(bank.ready());
    AudioClipRef song = gameClip("menuSong"), shot = gameClip("gunShot_akm");
    bank.prepare({song, shot});
    const AudioClipRef early = bank.sampled(shot);
    EXPECT_TRUE(early == shot || early->samples.size() == size_t(0.4 * 8000));  // never half made
    bank.waitReady();
    EXPECT_TRUE(bank.ready());
    const AudioClipRef loop = bank.sampled(song);
    const std::vector<float> whole = synth("menuSong", 150, 8000);
    const size_t period = loop->samples.size();
    ASSERT_GT(period, size_t(10 * 8000));
    ASSERT_LT(period, whole.size());
    EXPECT_EQ(whole.size() % period, 0u);
    EXPECT_TRUE(std::equal(loop->samples.begin(), loop->samples.end(), whole.begin()));
    EXPECT_TRUE(std::equal(loop->samples.begin(), loop->samples.end(), whole.end() - long(period)));
    EXPECT_EQ(loop->length, 150);
    EXPECT_EQ(bank.sampled(shot)->samples.size(), size_t(0.4 * 8000));
    std::vector<VoiceState> none;
    bank.fill(none);
    EXPECT_EQ(bank.sampled(song), loop);  // kept across a scene without music
}

// In a fight whose clips are made ahead, as the window makes them, no frame synthesises a clip
// (each one asked for early is silent until the worker has made it); without that the frames
// make every clip of the fight themselves.
TEST(ClipBank, NoFrameOfAFightSynthesisesWhenTheClipsAreMadeAhead) {
    HordeMix fight;
    fight.zombies = 20;
    fight.seconds = 1.5f;
    fight.ahead = true;
    const MixResult ahead = renderHordeMix(fight);
    EXPECT_EQ(ahead.clipsMadeInFrames, 0u);
    EXPECT_EQ(ahead.clipped, 0);
    fight.ahead = false;
    // The uzi's three takes, the five kinds' running loops and two takes of each kind's cry:
    // the one its sources hold while waiting (take 0) and their first cry's (take 1).
    EXPECT_EQ(renderHordeMix(fight).clipsMadeInFrames, 18u);
}

}  // namespace
