// Cameras: rays through viewport points, several cameras per scene, the screen's aspect.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/input/Screen.h"
#include "platform/store/Store.h"
#include "tests/StrictWorld.h"

using namespace horde;

namespace {

struct CameraScene : ::testing::Test {
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    World world{scenes, *store, test::strictWorld()};
};

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(CameraScene, CornerRaysSpanTheFieldOfViewFromTheNearPlane) {
    world.service<Screen>().setSize({1600, 800});  // aspect 2
    auto& o = world.createObject("View");
    o.setPosition({1, 2, 3});
    auto& cam = o.addComponent<Camera>();
    cam.fieldOfView = 90;
    cam.nearClipPlane = 0.5f;

    Ray centre = cam.viewportPointToRay({0.5f, 0.5f});
    expectNear(centre.origin, {1, 2, 3.5f});
    expectNear(centre.direction, {0, 0, 1});

    // tan(45 deg) = 1: the top edge is one metre up per metre ahead, the side edge two.
    struct Corner {
        Vec2 vp;
        Vec3 dirUnnormalised;
    } corners[] = {
        {{0, 0}, {-2, -1, 1}}, {{1, 0}, {2, -1, 1}}, {{0, 1}, {-2, 1, 1}}, {{1, 1}, {2, 1, 1}}};
    for (auto& c : corners) {
        Ray r = cam.viewportPointToRay(c.vp);
        expectNear(r.direction, c.dirUnnormalised.normalized());
        EXPECT_NEAR(r.direction.magnitude(), 1, 1e-5f);
        expectNear(r.origin, Vec3{1, 2, 3} + c.dirUnnormalised * 0.5f);  // on the near plane
        Vec3 back = cam.worldToViewportPoint(r.at(7));
        EXPECT_NEAR(back.x, c.vp.x, 1e-4f);
        EXPECT_NEAR(back.y, c.vp.y, 1e-4f);
    }
}

TEST_F(CameraScene, RaysFollowTheObjectsRotationAndEachCameraKeepsItsOwnView) {
    auto& rig = world.createObject("Rig");
    rig.setRotation(Quat::angleAxis(90, Vec3::up()));  // forward becomes +x
    auto& view = world.createObject("View", &rig);
    auto& gun = world.createObject("GunCam", &rig);
    auto& viewCam = view.addComponent<Camera>();
    auto& gunCam = gun.addComponent<Camera>();
    viewCam.fieldOfView = 60;
    gunCam.fieldOfView = 20;
    gunCam.aspectOverride = 1;

    expectNear(viewCam.viewportPointToRay({0.5f, 0.5f}).direction, {1, 0, 0});
    // Right edge of the view turns toward -z (the rig's right), by half the horizontal angle.
    Vec3 r = viewCam.viewportPointToRay({1, 0.5f}).direction;
    float halfH = std::atan(std::tan(30 * kDeg2Rad) * (1280.0f / 720.0f));
    expectNear(r, {std::cos(halfH), 0, -std::sin(halfH)});
    Vec3 g = gunCam.viewportPointToRay({0.5f, 1}).direction;
    EXPECT_NEAR(std::asin(g.y) * kRad2Deg, 10, 1e-3f);
    // Screen pixels map through the world's screen size.
    expectNear(viewCam.screenPointToRay({640, 360}).direction, {1, 0, 0});
}
