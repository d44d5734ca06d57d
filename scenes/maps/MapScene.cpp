// The level scenes built from map data.
#include "scenes/maps/MapScene.h"

#include <string>

#include "levels/SceneController.h"
#include "levels/TriggerFail.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneLook.h"
#include "scenes/SoundClips.h"
#include "scenes/level/LevelHud.h"
#include "scenes/level/PauseDisplay.h"
#include "scenes/maps/MapLook.h"
#include "scenes/player/PlayerTuning.h"
#include "scenes/rig/PlayerRig.h"
#include "scenes/zombies/ZombieTemplates.h"
#include "zombies/EscapeAreaOne.h"
#include "zombies/EscapeDust.h"
#include "zombies/ObjectsChangerForDust.h"
#include "zombies/WavesSystem.h"
#include "zombies/ZombieKinds.h"
#include "zombies/ZombiesSpawner.h"

namespace horde::scenes {

namespace {

// Assembles playable levels in a World from map data. buildCommon makes what the scenes share, and
// Level carries the references later steps wire into their components. A single-area scene leaves
// its area active, while the Dust scene switches each area off and hands it to a chooser.
// survivalChain links the stages of a gated area through nextArea. Order matters: the solids must
// exist before a gate is looked up by name, and the HUD before its texts are handed out.
struct Level {
    Ref<SceneController> controller;
    LevelHud hud;
    PlayerRig rig;
    Ref<GameObject> map;  // "Map": parent of the solids
};

// Marks a place and heading for other components to refer to. With a null parent the point stands
// outside the areas, so switching an area off leaves it alone; the Dust weapon points rely on
// this.
GameObject& point(World& w, const maps::Spot& s, GameObject* parent) {
    GameObject& o = w.createObject(std::string(s.name), parent);
    o.setPositionAndRotation(s.position, Quat::euler(0, s.yaw, 0));
    return o;
}

// Geometry, failure volumes, the controller, its HUD and the rig at `start`.
Level buildCommon(World& w, const maps::MapData& m, const maps::Spot& start) {
    maps::configureLayers(w, tuning::kPlayerLayer);
    maps::configureNavigation(w);
    Level l;
    GameObject& mapRoot = w.createObject("Map");
    l.map = mapRoot;
    maps::buildSolids(w, m, mapRoot);
    mapRoot.addComponent<SceneLook>().look = maps::mapLook(m.name);

    GameObject& lc = w.createObject("LevelController");
    auto& sc = lc.addComponent<SceneController>();
    l.controller = sc;
    for (const maps::FailBox& f : m.failVolumes) {
        GameObject& o = w.createObject(std::string(f.name));
        o.layer = maps::kFailVolumeLayer;
        o.setPosition(f.position);
        auto& volume = o.addComponent<BoxCollider>(f.size);
        volume.setTrigger(true);
        if (!f.material.empty()) volume.surface = maps::surfaceOf(f.material);
        o.addComponent<TriggerFail>().sceneController = sc;
        // A material makes the volume visible at exactly its trigger's size; without one it stays
        // an unseen trigger.
        if (!f.material.empty()) {
            auto& r = o.addComponent<MeshRenderer>();
            r.size = f.size;
            r.material = std::string(f.material);
            r.castShadows = false;
        }
    }
    l.hud = buildLevelHud(w, sc);
    l.rig = buildPlayerRig(w, sc, start.position, start.yaw);
    // The rig builder itself takes the controller, so the weapon holder can be filled in only
    // after both exist.
    sc.weapons = l.rig.weapons.holder;
    buildPauseDisplay(w, l.hud, l.rig, sc);
    return l;
}

// Kind may be any component with zombiesPrefab and spawnPoint. The kind number picks the template
// and must agree with the type; count and interval keep the component's own defaults, unlike in
// extraSpawner.
template <class Kind>
void kindSpawner(World& w, GameObject& area, const std::string& name, int kind, GameObject& at) {
    GameObject& o = w.createObject(name, &area);
    auto& s = o.addComponent<Kind>();
    s.zombiesPrefab = zombieTemplate(kind);
    s.spawnPoint = at;
}

// The area's spawn points and one spawner of each kind below `area`.
void kindSpawners(World& w, GameObject& area, const maps::Area& a, const std::string& prefix) {
    // These pointers are held while more objects are created, so the world must not move its
    // objects.
    std::vector<GameObject*> pts;
    for (const maps::Spot& s : a.kindSpawns) pts.push_back(&point(w, s, &area));
    // Spawn points match kinds by position: the first serves ZombieOne, the fifth ZombieFive. The
    // area needs at least five, as at() throws on a shorter list; further points get no spawner.
    kindSpawner<ZombieOne>(w, area, prefix + "ZombieOne", 1, *pts.at(0));
    kindSpawner<ZombieTwo>(w, area, prefix + "ZombieTwo", 2, *pts.at(1));
    kindSpawner<ZombieThree>(w, area, prefix + "ZombieThree", 3, *pts.at(2));
    kindSpawner<ZombieFour>(w, area, prefix + "ZombieFour", 4, *pts.at(3));
    kindSpawner<ZombieFive>(w, area, prefix + "ZombieFive", 5, *pts.at(4));
}

// A spawner with its own count, switched off until a survival stage switches it on.
GameObject& extraSpawner(World& w, GameObject& parent, const char* name, int kind, int count,
                         float interval, GameObject& at) {
    GameObject& o = w.createObject(name, &parent);
    auto& s = o.addComponent<ZombiesSpawner>();
    s.totalZombies = count;
    s.nextZombieSpawnTime = interval;
    s.zombiesPrefab = zombieTemplate(kind);
    s.spawnPoint = at;
    o.setActive(false);
    return o;
}

// The compound's chain: the gated survival area, then a wave, then the cleared marker.
void survivalChain(World& w, Level& l, GameObject& area, const maps::Area& a) {
    // The extra spawners add five zombies in total: two of kind 1 and one of kind 2 in the
    // survival stage, then two of kind 3 in the wave.
    const SurvivalTuning& t = kCompoundSurvival;
    // A gated area must list at least two survival spawns; the wave reuses the first.
    GameObject* spawnA = &point(w, a.survivalSpawns.at(0), &area);
    GameObject* spawnB = &point(w, a.survivalSpawns.at(1), &area);
    // The sounds play from an object outside the area chain, so the gate sound outlives the
    // survival area that removes itself as it starts it.
    // They are heard from the gate.
    GameObject& soundsObj = w.createObject("AreaSounds");
    if (GameObject* gate = l.map ? l.map->findChild(a.gate) : nullptr)
        soundsObj.setPosition(gate->position());
    auto& sounds = soundsObj.addComponent<AudioSource>();
    AudioClipRef gateOpen = sounds::gateOpen();
    AudioClipRef zombiesFall = sounds::zombiesFall();

    // The chain is built back to front, because each stage needs its nextArea to exist already. In
    // play it runs the other way: survival, wave, cleared.
    GameObject& cleared = w.createObject(std::string(a.name) + "Cleared", &area);
    cleared.setActive(false);

    GameObject& wave = w.createObject(std::string(a.name) + "Wave", &area);
    auto& ws = wave.addComponent<WavesSystem>();
    ws.startingTime = t.waveLeadIn;
    ws.surviveTime = t.waveSurvive;
    ws.timerText = l.hud.timerText;
    ws.informerText = l.hud.informerText;
    // Two members differ only in case: Spawner1 is the flag, spawner1 the object it goes with.
    ws.Spawner1 = true;
    ws.spawner1 =
        extraSpawner(w, wave, "Area3WaveSpawner", 3, t.waveKind3, t.waveInterval, *spawnA);
    ws.nextArea = cleared;
    ws.soundsAudioSource = sounds;
    ws.gateOpenSound = gateOpen;
    ws.zombiesFallSound = zombiesFall;
    wave.setActive(false);
    l.hud.readout->countdowns.push_back(ws);

    // Unlike the wave and the marker, this stage is not switched off itself, so it starts the
    // chain once its area is active.
    GameObject& surv = w.createObject(std::string(a.name) + "Survival", &area);
    auto& es = surv.addComponent<EscapeAreaOne>();
    es.startingTime = t.leadIn;
    es.surviveTime = t.survive;
    es.timerText = l.hud.timerText;
    es.informerText = l.hud.informerText;
    es.gate = l.map->findChild(a.gate);
    es.nextArea = wave;
    es.Spawner1 = true;
    es.spawner1 =
        extraSpawner(w, surv, "Area3SurvivalSpawnerA", 1, t.extraKind1, t.extraInterval, *spawnA);
    es.Spawner2 = true;
    es.spawner2 =
        extraSpawner(w, surv, "Area3SurvivalSpawnerB", 2, t.extraKind2, t.extraInterval, *spawnB);
    es.soundsAudioSource = sounds;
    es.gateOpenSound = gateOpen;
    es.zombiesFallSound = zombiesFall;
    l.hud.readout->countdowns.push_back(es);
}

void buildSingleAreaScene(World& w, const maps::MapData& m) {
    // The map must have at least one area; the rig starts at its weapon point, so no chooser is
    // needed.
    const maps::Area& a = m.areas.at(0);
    Level l = buildCommon(w, m, a.weaponPoint);
    GameObject& area = w.createObject(std::string(a.name));
    kindSpawners(w, area, a, "");
}

}  // namespace

void buildDustScene(World& w) {
    const maps::MapData& m = maps::dustMap();
    // The rig stands at the map's open centre until the area chooser moves it.
    Level l = buildCommon(w, m, {"RigStart", {0, 0, 0}, 0});

    auto& changerObj = w.createObject("AreaChanger");
    auto& ch = changerObj.addComponent<ObjectsChangerForDust>();
    // Despite the name, this takes the root of the whole rig, not the weapon holder the controller
    // got.
    ch.Weapons = l.rig.root;
    // The two tables let the loop fill the chooser's numbered fields by index. They have three
    // entries, so the map may hold at most three areas.
    Ref<GameObject>* areas[] = {&ch.Area1, &ch.Area2, &ch.Area3};
    Ref<GameObject>* points[] = {&ch.weaponPoint1, &ch.weaponPoint2, &ch.weaponPoint3};
    for (size_t i = 0; i < m.areas.size(); ++i) {
        const maps::Area& a = m.areas[i];
        *points[i] = point(w, a.weaponPoint, nullptr);
        GameObject& area = w.createObject(std::string(a.name));
        kindSpawners(w, area, a, std::string(a.name));
        if (!a.gate.empty()) survivalChain(w, l, area, a);
        // Switched off last, once its spawners and any survival chain are in place below it.
        area.setActive(false);
        *areas[i] = area;
    }

    GameObject& mission = w.createObject("EscapeDust");
    auto& ed = mission.addComponent<EscapeDust>();
    // The mission has a timer text of its own, apart from the one the survival chain writes to,
    // but shares the informer text with it.
    ed.timerText = l.hud.missionTimerText;
    ed.informerText = l.hud.informerText;
    ed.startingTime = kDustMissionSeconds;
}

void buildJungleScene(World& w) { buildSingleAreaScene(w, maps::jungleMap()); }
void buildCityScene(World& w) { buildSingleAreaScene(w, maps::cityMap()); }

}  // namespace horde::scenes
