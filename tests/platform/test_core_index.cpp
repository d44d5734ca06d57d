// The world's index by type, and each object's kept look-ups by type, against a walk over every
// object, through a long run of random changes: objects and components coming and going,
// switched off and on, reparented, added in hooks (also to an object being destroyed), and
// scene loads that keep one object.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/store/Store.h"

using namespace horde;

namespace {

struct Mixin {
    virtual ~Mixin() = default;
};
struct Base : Component {};
struct Derived : Base {};
struct Other : Component, Mixin {};
struct Plain : Component {};
// Adds a Derived to the oldest live object when it wakes: an index change inside a hook, in
// the middle of the walk order.
struct Grower : Component {
    void awake() override {
        auto all = world().objects();
        if (!all.empty()) all.front()->addComponent<Derived>();
    }
};

// What the lookups gave before the index: objects in creation order, active in the hierarchy,
// each with its components of class T in order.
template <class T>
std::vector<T*> walk(World& w) {
    std::vector<T*> out;
    for (GameObject* o : w.objects())
        if (o->activeInHierarchy())
            for (T* p : o->getComponents<T>()) out.push_back(p);
    return out;
}

struct Tally {
    size_t found = 0, hidden = 0;  // members seen, and members on inactive objects left out
};

template <class T>
void expectSame(World& w, int op, Tally& t) {
    std::vector<T*> want = walk<T>(w);
    ASSERT_EQ(w.findObjectsOfType<T>(), want) << typeid(T).name() << " after operation " << op;
    ASSERT_EQ(w.findObjectOfType<T>(), want.empty() ? nullptr : want.front())
        << typeid(T).name() << " after operation " << op;
    size_t all = 0;
    for (GameObject* o : w.objects()) {
        // The object's own look-up, whose answers are kept between calls, against its list.
        const std::vector<T*> own = o->getComponents<T>();
        ASSERT_EQ(o->getComponent<T>(), own.empty() ? nullptr : own.front())
            << typeid(T).name() << " on " << o->name << " after operation " << op;
        all += own.size();
    }
    t.found += want.size();
    t.hidden += all - want.size();
}

// Adds a Base to its own object as that object is destroyed: a member that is freed without
// ever being marked for removal itself.
struct Mourner : Component {
    void onDestroy() override { gameObject().addComponent<Base>(); }
};

void addRandom(GameObject& o, std::mt19937& rng) {
    switch (rng() % 7) {
        case 0:
            o.addComponent<Base>();
            break;
        case 1:
            o.addComponent<Derived>();
            break;
        case 2:
            o.addComponent<Other>();
            break;
        case 3:
            o.addComponent<Plain>();
            break;
        case 4:
            o.addComponent<Grower>();
            break;
        case 5:
            o.addComponent<Mourner>();
            break;
        default:
            break;  // an object with nothing on it
    }
}

TEST(WorldIndex, LookupsByTypeAgreeWithAWalkOverEveryObjectThroughRandomChanges) {
    SceneRegistry scenes;
    scenes.add("Yard", [](World& w) {
        for (int i = 0; i < 6; ++i) {
            GameObject& o = w.createObject("built" + std::to_string(i));
            o.addComponent<Base>();
            if (i % 2) o.addComponent<Other>();
        }
    });
    auto store = Store::inMemory();
    World w(scenes, *store);
    ASSERT_TRUE(w.openScene("Yard"));
    std::mt19937 rng(20240611);
    auto pick = [&]() -> GameObject* {
        auto all = w.objects();
        return all.empty() ? nullptr : all[rng() % all.size()];
    };
    Tally base, derived, other, mixin, any;
    int loads = 0;
    for (int op = 0; op < 900; ++op) {
        switch (rng() % 10) {
            case 0:
            case 1: {  // a new object, often below another
                GameObject* parent = rng() % 2 ? pick() : nullptr;
                GameObject& o = w.createObject("o" + std::to_string(op), parent);
                for (int k = rng() % 4; k > 0; --k) addRandom(o, rng);
                break;
            }
            case 2:  // a component on an older object
                if (GameObject* o = pick()) addRandom(*o, rng);
                break;
            case 3:
                if (GameObject* o = pick()) o->setActive(!o->activeSelf());
                break;
            case 4:
                if (GameObject* o = pick()) w.destroy(*o, rng() % 3 ? 0.0f : 0.05f);
                break;
            case 5:
                if (GameObject* o = pick(); o && !o->components().empty())
                    w.destroy(*o->components()[rng() % o->components().size()]);
                break;
            case 6:
                if (GameObject* o = pick()) o->setParent(rng() % 3 ? pick() : nullptr);
                break;
            case 7:
                if (rng() % 12 == 0) {  // a scene load that keeps one object across it
                    if (GameObject* o = pick()) w.dontDestroyOnLoad(*o);
                    w.loadScene("Yard");
                    ++loads;
                }
                w.step();
                break;
            default:
                w.step();
                break;
        }
        // Each class is first asked for at a different time, so that its list is made both
        // from an empty world and from one full of members.
        expectSame<Base>(w, op, base);
        if (op >= 100) expectSame<Derived>(w, op, derived);
        if (op >= 200) expectSame<Other>(w, op, other);
        if (op >= 300) expectSame<Mixin>(w, op, mixin);
        if (op >= 400) expectSame<Component>(w, op, any);
        if (testing::Test::HasFatalFailure()) return;
    }
    // The run covered what it is meant to: members found, members hidden by inactive objects,
    // and scene loads.
    for (const Tally* t : {&base, &derived, &other, &mixin, &any}) {
        EXPECT_GT(t->found, 100u);
        EXPECT_GT(t->hidden, 10u);
    }
    EXPECT_GE(loads, 2);
}

}  // namespace
