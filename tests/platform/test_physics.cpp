// Physics on small fixture scenes: rays, overlaps, contacts, forces, the character controller,
// determinism.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/store/Store.h"
#include "tests/StrictWorld.h"

using namespace horde;

namespace {

// Counts the contact calls its object receives and remembers who came in.
class ContactLog : public Component {
public:
    int triggers = 0;
    int collisions = 0;
    // Trigger and collision names share this one list in arrival order, so index 0 is the first
    // contact of either kind.
    std::vector<std::string> others;
    // Overwritten by each collision, so after a run it describes the latest one.
    Collision last;

protected:
    void onTriggerEnter(Collider& other) override {
        ++triggers;
        others.push_back(other.gameObject().name);
    }
    void onCollisionEnter(const Collision& c) override {
        ++collisions;
        others.push_back(c.gameObject->name);
        last = c;
    }
};

// The world is built from the scenes and the store, and physics is taken from the world, so the
// members must stay declared in this order. Destruction runs the other way, and the world goes
// before the store it refers to. GoogleTest makes a new fixture for each test, so each starts with
// its own world.
struct PhysicsTest : ::testing::Test {
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    World world{scenes, *store, test::strictWorld()};
    Physics& physics = world.service<Physics>();

    // Takes the centre and the full edge lengths: a box at z 5 that is 2 m deep has its faces at z
    // 4 and z 6. The expected distances in the tests below rest on this.
    GameObject& box(const char* name, Vec3 at, Vec3 size, int layer = 0) {
        GameObject& o = world.createObject(name);
        o.layer = layer;
        o.setPosition(at);
        o.addComponent<BoxCollider>(size);
        return o;
    }
    // The slab is 1 m thick and centred half a metre down, which puts its top at y 0. Heights in
    // the tests can then be read as heights above ground.
    GameObject& ground() { return box("ground", {0, -0.5f, 0}, {40, 1, 40}); }
    // The body starts out dynamic, so it falls unless a test turns gravity off or makes it
    // kinematic. Resting on the ground, its centre is one radius up.
    GameObject& ball(const char* name, Vec3 at, float radius = 0.5f) {
        GameObject& o = world.createObject(name);
        o.setPosition(at);
        o.addComponent<SphereCollider>(radius);
        o.addComponent<RigidBody>();
        return o;
    }
};

// --- queries -------------------------------------------------------------------------------------

TEST_F(PhysicsTest, RayHitsTheNearerBoxUnlessMaskedOrDisabled) {
    // The layer gets its name before getMask looks that name up.
    physics.setLayerName(8, "Near");
    GameObject& near = box("near", {0, 0, 5}, {2, 2, 2}, 8);
    GameObject& far = box("far", {0, 0, 10}, {2, 2, 2});
    struct Case {
        const char* what;
        LayerMask mask;
        bool disableNear;
        // Null means that the ray must hit nothing; the distance in that row is then not read.
        const char* hit;
        // From the ray's start to the facing side: centre 5 less half the depth 1 gives 4 for the
        // near box, and 10 less 1 gives 9 for the far one.
        float distance;
    } cases[] = {
        {"all layers", kAllLayers, false, "near", 4},
        {"mask without Near", ~physics.getMask({"Near"}), false, "far", 9},
        {"near collider disabled", kAllLayers, true, "far", 9},
        {"mask of Near only, near disabled", physics.getMask({"Near"}), true, nullptr, 0},
    };
    std::optional<RaycastHit> hit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set in each row, on or off, so no row depends on the one before. The last row leaves the
        // collider off, which is why it is switched on again after the loop.
        near.getComponent<Collider>()->setEnabled(!c.disableNear);
        // The direction is 2 long on purpose: the distances still have to come out as 4 and 9 m,
        // so its length must not scale the result. No step runs between the switch above and this
        // query.
        hit = physics.raycast(Vec3{0, 0, 0}, Vec3{0, 0, 2}, 50, c.mask);
        if (!c.hit) {
            EXPECT_FALSE(hit);
            continue;
        }
        // Leaves the test here on a miss, before the empty optional would be dereferenced below.
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->gameObject->name, c.hit);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3);
        EXPECT_NEAR(hit->point.z, c.distance, 1e-3);
        EXPECT_NEAR(hit->normal.z, -1, 1e-4);
        EXPECT_EQ(hit->rigidbody, nullptr);
    }
    // A new layer counts at once, before any step.
    near.getComponent<Collider>()->setEnabled(true);
    // On layer 0 the near box is no longer excluded by the inverted mask, so the same ray now
    // stops at it; back on layer 8 it is passed over again.
    near.layer = 0;
    hit = physics.raycast(Vec3{0, 0, 0}, Vec3::forward(), 50, ~physics.getMask({"Near"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name, "near");
    near.layer = 8;
    hit = physics.raycast(Vec3{0, 0, 0}, Vec3::forward(), 50, ~physics.getMask({"Near"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name, "far");
    // Beyond maxDistance nothing counts; a turned box gives the turned face's normal.
    EXPECT_FALSE(physics.raycast(Vec3{0, 0, 0}, Vec3::forward(), 3.9f));
    // Turned by 45 degrees, the box points an edge at the ray's side, at x 0. The ray below starts
    // at x 0.5 so that it meets one flat face, whose normal has equal parts in x and z.
    far.setRotation(Quat::euler(0, 45, 0));
    // The near box spans x from -1 to 1 and would otherwise stop the ray at x 0.5 first.
    near.getComponent<Collider>()->setEnabled(false);
    hit = physics.raycast(Ray{{0.5f, 0, 0}, Vec3::forward()}, 50);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->normal.x, 0.7071f, 1e-3);  // the face right of the corner
    EXPECT_NEAR(hit->normal.z, -0.7071f, 1e-3);
}

TEST_F(PhysicsTest, RayReportsTheBodyAndItsObjectAndHitsMeshes) {
    GameObject& zombie = world.createObject("zombie");
    zombie.setPosition({0, 0, 6});
    // The centre is half the height up, so the object's origin is at the capsule's feet.
    zombie.addComponent<CapsuleCollider>(0.4f, 1.8f, Vec3{0, 0.9f, 0});
    RigidBody& body = zombie.addComponent<RigidBody>();
    body.setKinematic(true);
    GameObject& hand = world.createObject("hand", &zombie);
    // In the world the hand is at y 1.2 and z 5.4, so its front at z 5.3 lies ahead of the
    // capsule's at 5.6.
    hand.setLocalPosition({0, 1.2f, -0.6f});
    hand.addComponent<SphereCollider>(0.1f).setTrigger(true);

    // At y 1 the ray passes 0.2 m below the hand's centre, clear of its 0.1 m radius, and reaches
    // the capsule at 6 - 0.4 = 5.6.
    auto hit = physics.raycast(Vec3{0, 1, 0}, Vec3::forward(), 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &zombie);
    EXPECT_EQ(hit->rigidbody, &body);
    EXPECT_EQ(hit->collider, zombie.getComponent<Collider>());
    EXPECT_NEAR(hit->distance, 5.6f, 1e-2);

    // Triggers count unless the query leaves them out.
    auto onHand = physics.raycast(Vec3{0, 1.2f, 0}, Vec3::forward(), 20);
    ASSERT_TRUE(onHand);
    // The collider names the part that was struck, while gameObject names the owner of the body
    // that the part belongs to. Here they differ: the hand has no body of its own and counts
    // towards its parent's.
    EXPECT_EQ(onHand->collider->gameObject().name, "hand");
    EXPECT_EQ(onHand->gameObject, &zombie);
    auto past =
        physics.raycast(Vec3{0, 1.2f, 0}, Vec3::forward(), 20, kAllLayers, QueryTriggers::Ignore);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->collider->gameObject().name, "zombie");

    // A triangle mesh blocks from either side and reports the face facing the ray.
    GameObject& wall = world.createObject("wall");
    // Added only now, because at z 3 the triangle would block the earlier rays before they reached
    // the zombie. At y 0 it still spans x from -2.5 to 2.5, so the rays along x 0 go through its
    // inside.
    wall.addComponent<MeshCollider>(std::vector<Vec3>{{-5, -5, 3}, {5, -5, 3}, {0, 5, 3}},
                                    std::vector<int>{0, 1, 2});
    auto front = physics.raycast(Vec3{0, 0, 0}, Vec3::forward(), 20);
    ASSERT_TRUE(front);
    EXPECT_EQ(front->gameObject, &wall);
    EXPECT_NEAR(front->distance, 3, 1e-4);
    EXPECT_NEAR(front->normal.z, -1, 1e-4);
    // Starts between the triangle at z 3 and the hand's front at z 5.3, so nothing else lies on
    // the way back and the distance is 5 - 3 = 2.
    auto back = physics.raycast(Vec3{0, 0, 5}, Vec3::back(), 20);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->gameObject, &wall);
    EXPECT_NEAR(back->distance, 2, 1e-4);
    EXPECT_NEAR(back->normal.z, 1, 1e-4);
}

TEST_F(PhysicsTest, RayThroughTheViewportCentreIsTheCamerasForwardRay) {
    GameObject& eye = world.createObject("camera");
    eye.setPosition({1, 1.6f, -2});
    eye.setRotation(Quat::euler(10, 30, 0));
    auto& cam = eye.addComponent<Camera>();
    cam.aspectOverride = 16.0f / 9.0f;
    cam.nearClipPlane = 0.3f;
    // A target 8 m down the camera's forward line.
    GameObject& target = box("target", eye.position() + eye.forward() * 8, {1, 1, 1});
    // Turned like the camera, the box shows it a face square to the view line. That makes the
    // distance exactly 8 - 0.5 - 0.3 = 7.2 and the normal the reverse of the camera's forward.
    target.setRotation(eye.rotation());
    auto hit = physics.raycast(cam, Vec2{0.5f, 0.5f}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &target);
    EXPECT_NEAR(hit->distance, 8 - 0.5f - 0.3f, 1e-3);  // from the near plane to the facing side
    // The cross product with a unit direction has the length of the offset from that line, so this
    // checks that the hit lies on the camera's axis, however far along it is.
    EXPECT_LT(cross(hit->point - eye.position(), eye.forward()).magnitude(), 1e-3f);
    EXPECT_NEAR(dot(hit->normal, eye.forward()), -1, 1e-3);
    // Off-centre points miss the small target.
    EXPECT_FALSE(physics.raycast(cam, Vec2{0.1f, 0.9f}, 100));
}

TEST_F(PhysicsTest, SphereOverlapFindsVolumesReachingIntoTheRadius) {
    physics.setLayerName(9, "Zombie");
    // Capsules of radius 0.5 standing upright; their axis 3.4 m and 3.6 m from the centre.
    auto capsule = [&](const char* name, float x, int layer) -> GameObject& {
        GameObject& o = world.createObject(name);
        o.layer = layer;
        o.setPosition({x, 0, 0});
        o.addComponent<CapsuleCollider>(0.5f, 2.0f);
        return o;
    };
    capsule("inside", 3.4f, 9);    // edge at 2.9 m
    capsule("outside", -3.6f, 9);  // edge at 3.1 m
    // The helper places capsules along x only, so this one is moved to z 2 afterwards; its edge is
    // then 1.5 m from the centre.
    capsule("otherLayer", 0, 0).setPosition({0, 0, 2});
    box("crate", {0, 0, -3.2f}, {1, 1, 1});  // face at 2.7 m

    std::vector<std::string> names;
    for (Collider* c : physics.overlapSphere({0, 0, 0}, 3.0f))
        names.push_back(c->gameObject().name);
    // Comparing whole vectors checks the order too. It is the order of creation, not of distance:
    // otherLayer is the closest of the three and still comes second.
    EXPECT_EQ(names, (std::vector<std::string>{"inside", "otherLayer", "crate"}));

    names.clear();
    for (Collider* c : physics.overlapSphere({0, 0, 0}, 3.0f, physics.getMask({"Zombie"})))
        names.push_back(c->gameObject().name);
    EXPECT_EQ(names, (std::vector<std::string>{"inside"}));

    EXPECT_TRUE(physics.checkSphere({0, 0, 0}, 3.0f, physics.getMask({"Zombie"})));
    // The crate's face at 2.7 m is within this radius, but its layer is not in the mask, and the
    // nearest masked capsule begins at 2.9 m.
    EXPECT_FALSE(physics.checkSphere({0, 0, 0}, 2.8f, physics.getMask({"Zombie"})));
    // This small sphere lies wholly inside the capsule, which must count as an overlap although it
    // touches no surface.
    EXPECT_TRUE(physics.checkSphere({-3.6f, 0, 0}, 0.1f));
    // An object moved by game code is found where it is now.
    world.find("outside")->setPosition({-3.4f, 0, 0});
    // Moved to 3.4 m, the capsule has its edge at 2.9 m and joins the first one, with no step
    // between the move and the query.
    EXPECT_EQ(physics.overlapSphere({0, 0, 0}, 3.0f, physics.getMask({"Zombie"})).size(), 2u);
}

// --- contacts -----------------------------------------------------------------------------------

TEST_F(PhysicsTest, CharacterEntersATriggerOnceEachTimeItComesIn) {
    ground();
    GameObject& zone = box("zone", {0, 1, 5}, {2, 2, 2});
    zone.getComponent<Collider>()->setTrigger(true);
    auto& zoneLog = zone.addComponent<ContactLog>();
    GameObject& player = world.createObject("player");
    auto& cc = player.addComponent<CharacterController>(0.4f, 1.8f, Vec3{0, 0.9f, 0});
    auto& playerLog = player.addComponent<ContactLog>();

    // Each frame moves the controller first and steps the world afterwards, so contacts are worked
    // out from the new place. The small downward part keeps it pressed to the ground while it
    // walks.
    auto walk = [&](float dz, int frames) {
        for (int i = 0; i < frames; ++i) {
            cc.move({0, -0.05f, dz});
            world.step();
        }
    };
    walk(0.1f, 70);  // through the zone (z 3.6 to 6.4 for the capsule) and out (z 7)
    EXPECT_EQ(zoneLog.triggers, 1);
    EXPECT_EQ(playerLog.triggers, 1);
    // Checked before indexing, since an empty list would make the next line read out of bounds.
    ASSERT_EQ(zoneLog.others.size(), 1u);
    EXPECT_EQ(zoneLog.others[0], "player");
    EXPECT_EQ(playerLog.others[0], "zone");
    walk(0.0f, 10);   // standing outside: nothing new
    // Twenty frames of 0.1 m bring it from z 7 to z 5, the middle of the zone, where it stays for
    // the checks below.
    walk(-0.1f, 20);  // back in
    EXPECT_EQ(zoneLog.triggers, 2);

    // Standing inside: a disabled trigger ends the contact and sees nothing; on again, it enters.
    zone.getComponent<Collider>()->setEnabled(false);
    walk(0.0f, 5);
    EXPECT_EQ(zoneLog.triggers, 2);
    zone.getComponent<Collider>()->setEnabled(true);
    walk(0.0f, 2);
    // The character has not moved; only switching the trigger back on makes a third entry.
    EXPECT_EQ(zoneLog.triggers, 3);
    // Nor does the controller collide with it: it blocks neither sweeps nor rays when off.
    EXPECT_GT(player.position().z, 3.0f);
}

TEST_F(PhysicsTest, FallingBodyReportsOneCollisionAndRestsOnTheGround) {
    ground();
    GameObject& b = ball("ball", {0, 3, 0});
    auto& log = b.addComponent<ContactLog>();
    auto& groundLog = world.find("ground")->addComponent<ContactLog>();
    world.runFor(3);
    // Exactly one over the whole three seconds: lying on the ground must not count as new
    // collisions. Each side gets its own call, so the ground's log shows one as well.
    EXPECT_EQ(log.collisions, 1);
    EXPECT_EQ(groundLog.collisions, 1);
    EXPECT_EQ(log.others[0], "ground");
    // The normal is given from the receiver's point of view, so for the ball it points up.
    EXPECT_NEAR(log.last.normal.y, 1, 1e-3);     // from the ground towards the ball
    EXPECT_LT(log.last.relativeVelocity.y, -3);  // it came down at speed
    EXPECT_NEAR(b.position().y, 0.5f, 0.02f);

    // Removing the body leaves the ball standing as scenery; removing the collider ends rays.
    world.destroy(*b.getComponent<RigidBody>());
    // Destruction takes effect when a frame ends, so this step removes the body before the ball is
    // lifted. Otherwise it could still fall.
    world.step();
    b.setPosition({0, 5, 0});
    world.runFor(1);
    // Compared exactly: without a body nothing may move the ball at all.
    EXPECT_EQ(b.position().y, 5);
    EXPECT_TRUE(physics.raycast(Vec3{-3, 5, 0}, Vec3::right(), 10));
    world.destroy(*b.getComponent<Collider>());
    EXPECT_TRUE(physics.raycast(Vec3{-3, 5, 0}, Vec3::right(), 10));  // until the frame ends
    world.step();
    EXPECT_FALSE(physics.raycast(Vec3{-3, 5, 0}, Vec3::right(), 10));
}

TEST_F(PhysicsTest, LayerTableDecidesWhatTouches) {
    ground();
    physics.setLayerName(10, "Ghost");
    // Switches off the pair of layer 0, where the ground is, and layer 10. The ghost gets its
    // layer after its collider and body, but before the first step.
    physics.setLayerCollision(0, 10, false);
    GameObject& ghost = ball("ghost", {0, 2, 0});
    ghost.layer = 10;
    auto& log = ghost.addComponent<ContactLog>();
    world.runFor(1);
    EXPECT_LT(ghost.position().y, -1);  // fell through the ground
    EXPECT_EQ(log.collisions, 0);
}

// --- forces -------------------------------------------------------------------------------------

TEST_F(PhysicsTest, ExplosionPushesAwayWithFalloffAndSparesBodiesBeyondItsRadius) {
    // Without gravity, any speed that the bodies gain comes from the explosion alone.
    physics.setGravity({0, 0, 0});
    GameObject& close = ball("close", {1, 0, 0});
    GameObject& middle = ball("middle", {0, 0, -3});
    GameObject& beyond = ball("beyond", {0, 0, 6});
    // As far from the centre as the close ball, on the opposite side, so only being kinematic can
    // explain why it stays put.
    GameObject& heavy = ball("kinematic", {-1, 0, 0});
    heavy.getComponent<RigidBody>()->setKinematic(true);
    for (GameObject* o : {&close, &middle, &beyond, &heavy})
        o->getComponent<RigidBody>()->addExplosionForce(700, {0, 0, 0}, 5);
    // One frame exactly as long as a fixed step, so the force acts for a single physics step and
    // the speeds can be worked out by hand.
    world.step(physics.world().time().fixedDeltaTime());
    Vec3 vClose = close.getComponent<RigidBody>()->velocity();
    Vec3 vMiddle = middle.getComponent<RigidBody>()->velocity();
    EXPECT_GT(vClose.x, 0);
    EXPECT_NEAR(vClose.y, 0, 1e-5);
    EXPECT_LT(vMiddle.z, 0);
    // 700 N for one 0.02 s step on 1 kg, scaled by 1 - d/r: 0.8 and 0.4.
    EXPECT_NEAR(vClose.x, 700 * 0.8f * 0.02f, 0.05f);
    // That gives 11.2 m/s for the close ball and 5.6 for the middle one. The distance d runs to
    // the ball's centre: measured to its surface, the factors would be 0.9 and 0.5.
    EXPECT_NEAR(-vMiddle.z, 700 * 0.4f * 0.02f, 0.05f);
    EXPECT_EQ(beyond.getComponent<RigidBody>()->velocity(), Vec3{});
    EXPECT_EQ(beyond.position(), (Vec3{0, 0, 6}));
    EXPECT_EQ(heavy.position(), (Vec3{-1, 0, 0}));
    EXPECT_EQ(heavy.getComponent<RigidBody>()->velocity(), Vec3{});
    // The force was used up by that step.
    world.runFor(0.5);
    // With no gravity the ball coasts, so an unchanged speed shows that the force did not act a
    // second time.
    EXPECT_NEAR(close.getComponent<RigidBody>()->velocity().x, vClose.x, 1e-4);
}

TEST_F(PhysicsTest, ForceActsInTheNextStepOnlyAndKinematicBodiesIgnoreIt) {
    physics.setGravity({0, 0, 0});
    world.time().setFixedDeltaTime(0.02f);
    GameObject& a = ball("a", {0, 0, 0});
    GameObject& k = ball("k", {5, 0, 0});
    auto& ka = *k.getComponent<RigidBody>();
    ka.setKinematic(true);
    a.getComponent<RigidBody>()->addForce({10, 0, 0});
    ka.addForce({10, 0, 0});
    ka.addExplosionForce(1000, {4, 0, 0}, 5);
    // Half a fixed step. The next half completes it, and the waiting force then acts once: 10 N
    // for 0.02 s on 1 kg gives 0.2 m/s.
    world.step(0.01);  // no physics step yet in this frame: the force waits
    EXPECT_EQ(a.getComponent<RigidBody>()->velocity(), Vec3{});
    world.step(0.01);
    EXPECT_NEAR(a.getComponent<RigidBody>()->velocity().x, 0.2f, 1e-5);
    world.step(0.04);  // two steps, no new force
    // If the force had stayed on through these two steps, the speed would be 0.6.
    EXPECT_NEAR(a.getComponent<RigidBody>()->velocity().x, 0.2f, 1e-5);
    EXPECT_EQ(k.position(), (Vec3{5, 0, 0}));
    // Moving a kinematic body by hand carries it, and it pushes dynamic ones out of its way
    // without being slowed.
    for (int i = 0; i < 40; ++i) {
        // Forty moves of 0.1 m take it from x 5 to x 1, with one physics step after each, so it
        // meets the other ball in small stages.
        k.setPosition(k.position() - Vec3{0.1f, 0, 0});
        world.step(0.02);
    }
    EXPECT_NEAR(k.position().x, 1, 1e-4);
    EXPECT_LT(a.position().x, 0.0f);
    // Two radii of 0.5 make 1 m when the balls just touch; the limit allows 2 cm of overlap.
    EXPECT_GT(distance(a.position(), k.position()), 0.98f);
    // Back to dynamic, it moves under forces again.
    ka.setKinematic(false);
    // VelocityChange adds to the speed directly, without mass or step length, so 50 means 50 m/s
    // after the step.
    ka.addForce({0, 50, 0}, ForceMode::VelocityChange);
    world.step(0.02);
    EXPECT_NEAR(ka.velocity().y, 50, 0.5f);
}

// --- character controller ----------------------------------------------------------------------

TEST_F(PhysicsTest, CharacterControllerStopsAtWallsClimbsStepsAndRestsOnGround) {
    ground();
    box("wall", {0, 1.5f, 3}, {10, 3, 0.4f});     // face at z 2.8
    box("step", {5, 0.125f, -3}, {2, 0.25f, 2});  // 25 cm step, near face z -2
    box("ledge", {-5, 0.5f, -3}, {2, 1, 2});      // 1 m: too tall
    GameObject& player = world.createObject("player");
    player.setPosition({0, 2, 0});  // starts in the air
    auto& cc = player.addComponent<CharacterController>(0.5f, 2.0f, Vec3{0, 1, 0});
    float vy = 0;
    // The controller goes only where it is told, so the test keeps the falling speed itself. In
    // the air it grows by 9.8/60 each frame; on the ground it is held at -2, which keeps pressing
    // the controller down so that it goes on counting as grounded. The grounded state read here
    // comes from the previous frame's move.
    auto frame = [&](Vec3 walk) {
        vy = cc.isGrounded() && vy < 0 ? -2 : vy - 9.8f / 60;
        cc.move(walk / 60.0f + Vec3{0, vy / 60, 0});
        world.step();
    };
    for (int i = 0; i < 90; ++i) frame({});
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(player.position().y, 0, 0.05f);
    // Walking into the wall, also at a slant: it stops at the face (resting at most its skin
    // deep) and slides along it.
    const float stop = 2.8f - cc.radius + cc.skinWidth;
    // Two seconds at 1 m/s sideways and 5 m/s forwards. The wall holds z near 2.8 - 0.5 = 2.3,
    // while x can go on towards 2, so x above 1.5 shows sliding instead of sticking.
    for (int i = 0; i < 120; ++i) frame({1, 0, 5});
    EXPECT_LT(player.position().z, stop);
    EXPECT_GT(player.position().z, 2.2f);
    EXPECT_GT(player.position().x, 1.5f);
    EXPECT_TRUE(cc.collisionFlags() & CharacterController::Sides);
    // A fast move straight through the wall is stopped too.
    cc.move({0, 0, 5});
    // Unhindered, the 5 m move would end well behind the wall, overlapping nothing, so only a
    // check along the whole path can stop it.
    EXPECT_LT(player.position().z, stop);

    // Onto the low step, not onto the tall ledge.
    player.setPosition({5, 0, 0});
    world.step();
    // Sixty frames at 3 m/s cover 3 m, from z 0 to the middle of the step, which reaches from z -2
    // to z -4.
    for (int i = 0; i < 60; ++i) frame({0, 0, -3});
    EXPECT_NEAR(player.position().y, 0.25f, 0.05f);
    EXPECT_LT(player.position().z, -2.5f);
    EXPECT_TRUE(cc.isGrounded());
    player.setPosition({-5, 0, 0});
    world.step();
    // Unblocked, 90 frames would carry it 4.5 m, past the far side of the ledge. Stopped at the
    // face, its centre stays near -2 + 0.5 = -1.5.
    for (int i = 0; i < 90; ++i) frame({0, 0, -3});
    EXPECT_NEAR(player.position().y, 0, 0.05f);
    EXPECT_GT(player.position().z, -1.6f);
}

TEST_F(PhysicsTest, CharacterControllerStandsOnGentleSlopesAndSlidesOffSteepOnes) {
    // Ramps are 3 m wide and stand 6 m apart, so neither player touches the other's ramp. The
    // angles of 30 and 60 degrees must lie on either side of the controller's default slope limit.
    auto ramp = [&](const char* name, float x, float degrees) {
        GameObject& o = box(name, {x, 0, 0}, {3, 0.2f, 10});
        o.setRotation(Quat::euler(-degrees, 0, 0));  // rises towards +z
        return &o;
    };
    ramp("gentle", 0, 30);
    ramp("steep", 6, 60);
    for (auto [x, steep] : {std::pair{0.0f, false}, std::pair{6.0f, true}}) {
        SCOPED_TRACE(steep ? "steep" : "gentle");
        GameObject& p = world.createObject("player");
        p.setPosition({x, 2.0f, 0});
        auto& cc = p.addComponent<CharacterController>(0.4f, 1.8f, Vec3{0, 0.9f, 0});
        // Sinks 2 m in all, enough to reach either ramp from y 2. The second round presses down in
        // the same way, and whatever moves after the settled position was taken is sliding.
        for (int i = 0; i < 60; ++i) {
            cc.move({0, -2.0f / 60, 0});
            world.step();
        }
        Vec3 settled = p.position();
        for (int i = 0; i < 60; ++i) {
            cc.move({0, -2.0f / 60, 0});
            world.step();
        }
        if (steep) {
            EXPECT_LT(p.position().y, settled.y - 0.3f);
        } else {
            EXPECT_TRUE(cc.isGrounded());
            // Neither height nor z may creep, although the controller is pushed into the slope
            // each frame.
            EXPECT_NEAR(p.position().y, settled.y, 1e-3);
            EXPECT_NEAR(p.position().z, settled.z, 1e-3);
        }
        world.destroy(p);
        // Lets the destroyed player go before the next case creates another one.
        world.step();
    }
}

// --- determinism --------------------------------------------------------------------------------

TEST(PhysicsDeterminism, TwoRunsGiveTheSamePositionsBitForBit) {
    // Each run builds its own scenes, store and world, so the second can't inherit anything from
    // the first.
    auto run = [] {
        SceneRegistry scenes;
        auto store = Store::inMemory();
        World w(scenes, *store, test::strictWorld());
        GameObject& g = w.createObject("ground");
        g.setPosition({0, -0.5f, 0});
        g.addComponent<BoxCollider>(Vec3{20, 1, 20});
        std::vector<GameObject*> pile;
        for (int i = 0; i < 12; ++i) {
            GameObject& o = w.createObject("crate" + std::to_string(i));
            // Unit crates set 1.05 m apart leave 5 cm gaps, and the lowest starts 0.1 m above the
            // ground. The small sideways shifts and the turn of 17 degrees per crate make the
            // stack uneven, so it has many contacts to resolve.
            o.setPosition({0.3f * (i % 3), 0.6f + 1.05f * i, 0.2f * (i % 2)});
            o.setRotation(Quat::euler(0, 17.0f * i, 0));
            o.addComponent<BoxCollider>(Vec3::one());
            o.addComponent<RigidBody>();
            pile.push_back(&o);
        }
        std::vector<float> out;
        for (int f = 0; f < 150; ++f) {
            // The blast comes partway through, so the comparison covers forces applied during a
            // run as well as falling and stacking.
            if (f == 60)
                for (GameObject* o : pile)
                    o->getComponent<RigidBody>()->addExplosionForce(400, {0.2f, 0, 0.1f}, 6);
            w.step();
        }
        for (GameObject* o : pile) {
            Vec3 p = o->position();
            Quat q = o->rotation();
            // Seven numbers for each crate, 84 in all. The loop after the two runs steps by seven
            // to pick out the x values, so it must change if this layout does.
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return std::pair{out, w.stateHash()};
    };
    auto a = run(), b = run();
    // Compared without a tolerance: a difference in the last bit of one number fails the test.
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
    float spread = 0;
    for (size_t i = 0; i < a.first.size(); i += 7) spread = std::max(spread, std::fabs(a.first[i]));
    EXPECT_GT(spread, 0.5f);  // the pile really fell and scattered
}

}  // namespace
