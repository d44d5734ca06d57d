// The headless demo scene: walkers come out of a gate on a timer, head for the centre and a
// guard there removes the nearest one each second; a report tells what happened each second.
#include "app/Demo.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "platform/core/World.h"

namespace horde::app {

namespace {

// Runs a small scene one second at a time and prints a row of running totals after each second.
// The gate's routine makes walkers from the template, each walker steps itself towards the origin
// on update, and the guard's routine destroys the nearest one in range. They all count into one
// Tally on runDemo's stack, through plain pointers set while the scene and the walkers are built.
struct Tally {
    int spawned = 0, shot = 0, reached = 0;
};

class Walker : public Component {
public:
    Tally* tally = nullptr;
    float speed = 3;

protected:
    void update() override {
        Vec3 to = Vec3::zero() - gameObject().position();
        float step = speed * world().time().deltaTime();
        // Within one unit of the origin the walker counts as arrived. Returning here keeps a
        // removed walker from moving on, and normalized() below never gets a zero vector.
        if (to.magnitude() <= 1.0f) {
            ++tally->reached;
            world().destroy(gameObject());
            return;
        }
        gameObject().translate(to.normalized() * step);
    }
};

class Gate : public Component {
public:
    Tally* tally = nullptr;
    Template walker;
    float interval = 0.5f;

protected:
    void start() override { startRoutine(spawn(), "Spawn"); }
    Routine spawn() {
        for (;;) {
            float angle = world().random().range(0, 360);
            Vec3 at = Quat::euler(0, angle, 0) * Vec3{0, 0, 20};
            auto& w = world().instantiate(walker, at, Quat::identity());
            need(w.getComponent<Walker>()).speed = world().random().range(2, 4);
            ++tally->spawned;
            // The wait comes after the spawn, so the first walker appears as soon as the routine
            // runs and the next ones follow at the interval.
            co_await WaitSeconds{interval};
        }
    }
};

class Guard : public Component {
public:
    Tally* tally = nullptr;
    float reach = 8;

protected:
    void start() override { startRoutine(shoot()); }
    Routine shoot() {
        for (;;) {
            co_await WaitSeconds{1.0};
            GameObject* best = nullptr;
            // Starting from the reach itself leaves out walkers at that distance or beyond; the
            // strict comparison below keeps the first found of two equally near.
            float bestDist = reach;
            for (Walker* w : world().findObjectsOfType<Walker>()) {
                float d = distance(w->gameObject().position(), gameObject().position());
                if (d < bestDist) bestDist = d, best = &w->gameObject();
            }
            if (best) {
                ++tally->shot;
                world().destroy(*best);
            }
        }
    }
};

}  // namespace

int runDemo(Store& store, const DemoOptions& options, std::ostream& out) {
    // Declared before the world, so it is destroyed after it: the components hold its address.
    Tally tally;
    SceneRegistry scenes;
    Template walker("Walker", [&tally](World& w) -> GameObject& {
        auto& o = w.createObject("Walker");
        // The report's alive column counts objects by this tag.
        o.tag = "walker";
        o.addComponent<Walker>().tally = &tally;
        return o;
    });
    scenes.add("Demo", [&](World& w) {
        auto& gate = w.createObject("Gate").addComponent<Gate>();
        gate.tally = &tally;
        gate.walker = walker;
        w.createObject("Guard").addComponent<Guard>().tally = &tally;
    });

    WorldOptions wo;
    wo.seed = options.seed;
    World world(scenes, store, wo);
    if (!world.openScene("Demo")) return 1;
    out << "Demo scene: walkers leave a gate every 0.5 s on a 20 m ring and walk to the centre;\n"
           "a guard there removes the nearest walker within 8 m once a second.\n"
           "seed "
        << options.seed << ", fixed frame 1/60 s\n\n";
    out << "  time  frames  alive  spawned  shot  reached\n";
    char line[128];
    // The cast drops the fraction: 10.9 seconds give 10 rows, and less than 1 gives none, though
    // the heading and the hash still print.
    for (int s = 1; s <= static_cast<int>(options.seconds); ++s) {
        world.runFor(1.0);
        std::snprintf(line, sizeof line, "%5ds  %6llu  %5zu  %7d  %4d  %7d\n", s,
                      static_cast<unsigned long long>(world.time().frameCount()),
                      world.findGameObjectsWithTag("walker").size(), tally.spawned, tally.shot,
                      tally.reached);
        out << line;
    }
    std::snprintf(line, sizeof line, "%016llx", static_cast<unsigned long long>(world.stateHash()));
    out << "\nstate hash " << line << " (the same seed gives the same hash)\n";
    return 0;
}

}  // namespace horde::app
