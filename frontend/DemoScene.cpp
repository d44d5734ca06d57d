// The demo room's objects and its few behaviours (walkers, the player rig, zoom, look drag).
#include "frontend/DemoScene.h"

#include <cmath>
#include <cstdio>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneLook.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/maps/MapLook.h"
#include "scenes/weapons/EffectStyles.h"

namespace horde::frontend {

namespace {

// Objects on this layer are drawn by the weapon camera alone: build() gives that camera the mask
// 1u << 8 = 256 and the view camera its complement. Both masks and the gun parts' layer have to
// use this same constant.
constexpr int kWeaponLayer = 8;

// Runs around a circle (or stands, attacks or falls, by its role) with its Animator in step.
class DemoWalker : public Component {
public:
    enum class Role { Run, Attack, Fall, Idle };
    Role role = Role::Run;
    Vec3 center;
    // The angle is in degrees around the vertical axis, with 0 on the +z side of the centre. A
    // runner's radius must not be zero, because update() divides by it; for the other roles zero
    // is fine and puts the figure exactly on the centre.
    float radius = 4, angle = 0;
    float speed = 2;  // m/s along the circle

protected:
    // An Idle walker plays nothing here and stays in the controller's default state. place() runs
    // for all roles, and for those that don't run it is the only time their position is set.
    void start() override {
        if (auto* a = getComponent<Animator>()) {
            if (role == Role::Run) a->play("ChaseRun");
            if (role == Role::Attack) a->play("AttackPlayer");
            if (role == Role::Fall) a->play("Z_FallingBack");
        }
        place();
    }
    void update() override {
        float dt = world().time().deltaTime();
        if (role == Role::Run) {
            // Distance over radius is an angle in radians, hence the factor to degrees. At 2 m/s
            // on a 4 m circle, 0.1 s covers 0.2 m, which is 0.05 rad or about 2.9 degrees, and a
            // full lap takes about 12.6 s.
            angle += speed * dt / radius * kRad2Deg;
            place();
        }
        if (role == Role::Fall) {
            auto* a = getComponent<Animator>();
            // The falling state does not loop, so its normalized time runs on past 1 while the
            // figure lies there. Past 2.5 lengths the state is played again.
            if (a && a->normalizedTime(0) > 2.5f)
                a->play("Z_FallingBack");  // lie still, rise again
        }
    }

private:
    void place() {
        Vec3 at = center + Quat::euler(0, angle, 0) * Vec3{0, 0, radius};
        gameObject().setPosition(at);
        // The direction of travel is a quarter turn ahead of the direction from the centre, so a
        // runner faces along the circle. Other roles keep the rotation they were created with.
        if (role == Role::Run) gameObject().setRotation(Quat::euler(0, angle + 90, 0));
    }
};

// The look field: a drag turns the player (yaw and pitch), like the game's touch field, and so
// does the raw look motion of a captured mouse.
class DemoLook : public Component, public PointerHandler {
public:
    Ref<GameObject> player;
    // Degrees turned per unit of drag: a delta of 100 turns the view by 15 degrees. Mouse counts
    // have their own, lower factor below, where 100 counts give 9 degrees.
    float degreesPerPixel = 0.15f;
    float degreesPerCount = 0.09f;

protected:
    void onPointerDown(const PointerEventData&) override {}
    void onDrag(const PointerEventData& e) override { turn(e.delta * degreesPerPixel); }
    void update() override {
        // The input service may be absent, in which case only drags turn the player.
        if (const Input* in = world().findService<Input>()) {
            const Vec2 counts = in->lookMotion();
            if (counts.x != 0 || counts.y != 0) turn(counts * degreesPerCount);
        }
    }

private:
    // Both inputs add to the same stored angles, and the player's whole rotation is rebuilt from
    // them, so a rotation set elsewhere is lost at the next turn. A positive y lowers the pitch.
    // The clamp is applied to the stored value: at 55, a y of -15 gives 70 and is kept as 60, so
    // turning back takes effect at once instead of first undoing the excess.
    void turn(Vec2 degrees) {
        GameObject& p = *player;
        yaw_ += degrees.x;
        pitch_ = std::clamp(pitch_ - degrees.y, -60.0f, 60.0f);
        p.setRotation(Quat::euler(pitch_, yaw_, 0));
    }

    float yaw_ = 0, pitch_ = 0;
};

// Walks the player with the joystick, shows where it is, zooms on the button.
class DemoPlayer : public Component {
public:
    // build() fills these three references after it has made the widgets. update() uses them
    // without a check, so they must be set before the first frame.
    Ref<Joystick> joystick;
    Ref<Text> status;
    Ref<Slider> slider;
    float walkSpeed = 4;

    // Called by the zoom button. Only the player's own camera changes; the weapon camera is a
    // child object with its own field of view, so the gun keeps its size on screen. The unzoomed
    // 60 must match what build() sets, since zoomed_ starts false.
    void toggleZoom() {
        zoomed_ = !zoomed_;
        if (auto* c = getComponent<Camera>()) c->fieldOfView = zoomed_ ? 20.0f : 60.0f;
        if (auto* s = getComponent<AudioSource>()) s->play();
    }

protected:
    void update() override {
        Vec2 d = joystick->direction();
        Vec3 fwd = gameObject().forward();
        // Dropping the vertical part keeps walking level and its speed independent of where the
        // player looks. DemoLook limits the pitch to 60 degrees, so at least cos 60 = 0.5 of the
        // vector is left to normalize.
        fwd.y = 0;
        fwd = fwd.normalized();
        // The order of the factors decides the side: up (0,1,0) crossed with forward (0,0,1) gives
        // (1,0,0), while swapping them would reverse left and right.
        Vec3 right = cross(Vec3::up(), fwd);
        gameObject().translate((fwd * d.y + right * d.x) * walkSpeed * world().time().deltaTime());
        // The slider overrides the walkers' own speed on every frame. All walkers receive it, but
        // only those in the Run role use it. At 0 the runners stop moving while their run
        // animation goes on.
        for (DemoWalker* w : world().findObjectsOfType<DemoWalker>()) w->speed = slider->value();
        Vec3 p = gameObject().position();
        char buf[160];
        // The field of view shown is worked out from zoomed_, not read from the camera, so its two
        // numbers have to change together with those in toggleZoom().
        std::snprintf(buf, sizeof buf, "x %.1f  z %.1f   speed %.1f   fov %.0f", p.x, p.z,
                      slider->value(), zoomed_ ? 20.0 : 60.0);
        status->text = buf;
    }

private:
    bool zoomed_ = false;
};

AnimatorControllerRef zombieController() {
    // Built at the first call and shared by all the walkers.
    static AnimatorControllerRef c = [] {
        AnimatorControllerDef d;
        d.name = "DemoZombie";
        AnimatorLayerDef l;
        l.name = "Base";
        l.defaultState = "Idle";
        // DemoWalker plays these states by name, so a renamed state must be renamed there too.
        // Only the fall is not repeated, which leaves the figure lying until DemoWalker restarts
        // it.
        l.states = {{"Idle", 2.0f, true},
                    {"ChaseRun", 0.7f, true},
                    {"AttackPlayer", 1.2f, true},
                    {"Z_FallingBack", 1.0f, false}};
        d.layers.push_back(l);
        return AnimatorController::make(d);
    }();
    return c;
}

AudioClipRef clickClip() {
    static AudioClipRef c = [] {
        AudioClip clip;
        clip.name = "demo_click";
        clip.sampleRate = 44100;
        // Integer division gives 5512 samples, just under an eighth of a second.
        const int n = 44100 / 8;
        clip.samples.resize(n);
        for (int i = 0; i < n; ++i) {
            float t = float(i) / clip.sampleRate;
            // An 880 Hz tone that starts at no more than 0.4 and fades fast: by the last sample
            // the decay is about exp(-3.75) = 0.024, so the clip ends close to silence rather than
            // with an audible cut.
            clip.samples[i] = 0.4f * std::sin(2 * kPi * 880 * t) * std::exp(-t * 30);
        }
        // Taken from the real sample count, so that length and samples agree despite the rounding
        // above.
        clip.length = float(n) / clip.sampleRate;
        return std::make_shared<const AudioClip>(std::move(clip));
    }();
    return c;
}

// The position is the middle of the shape, so something standing on the ground needs a y of half
// its height. The size goes to the renderer and not to the object's transform. The object is
// returned for callers that add to it, as the pyramid does.
GameObject& shape(World& w, const char* name, MeshRenderer::Shape s, Vec3 at, Vec3 size,
                  Color color, const char* material = "", Quat rot = Quat::identity()) {
    GameObject& o = w.createObject(name);
    o.setPositionAndRotation(at, rot);
    auto& mr = o.addComponent<MeshRenderer>();
    mr.shape = s;
    mr.size = size;
    mr.color = color;
    mr.material = material;
    return o;
}

GameObject& widget(World& w, const char* name, GameObject& parent, RectTransform::Layout l) {
    GameObject& o = w.createObject(name, &parent);
    o.addComponent<RectTransform>(l);
    return o;
}

// Builds the room from the ground up: scenery, walkers, the player with its cameras, then the
// widgets. The player comes before the widgets that refer to it, and its own references to them
// are filled in last.
void build(World& w) {
    using S = MeshRenderer::Shape;
    const Color grey{0.6f, 0.6f, 0.6f, 1};
    w.createObject("Look").addComponent<SceneLook>().look = maps::mapLook("");
    // The slab is 0.2 thick and centred at -0.1, which puts its top at y = 0, the level the rest
    // of the room stands on. It reaches from -20 to 20 in x and from -10 to 30 in z, and the walls
    // are centred on those edges.
    shape(w, "Ground", S::Box, {0, -0.1f, 10}, {40, 0.2f, 40}, grey, "ground");
    shape(w, "WallNorth", S::Box, {0, 1.5f, 30}, {40, 3, 0.5f}, grey, "wall");
    shape(w, "WallSouth", S::Box, {0, 1.5f, -10}, {40, 3, 0.5f}, grey, "wall");
    shape(w, "WallEast", S::Box, {20, 1.5f, 10}, {0.5f, 3, 40}, grey, "wall");
    shape(w, "WallWest", S::Box, {-20, 1.5f, 10}, {0.5f, 3, 40}, grey, "wall");
    shape(w, "Target", S::Box, {0, 1.6f, 8}, {1, 1, 1}, {1, 0, 0, 1});
    shape(w, "Crate1", S::Box, {-5, 0.5f, 6}, {1, 1, 1}, {0.55f, 0.38f, 0.2f, 1}, "wood",
          Quat::euler(0, 20, 0));
    // Rests on the first crate, whose top is at 0.5 + 0.5 = 1.
    shape(w, "Crate2", S::Box, {-5.6f, 1.5f, 6.2f}, {1, 1, 1}, {0.55f, 0.38f, 0.2f, 1}, "wood");
    shape(w, "Ramp1", S::Ramp, {6, 0.75f, 4}, {3, 1.5f, 5}, grey, "rock");
    shape(w, "Ramp2", S::Ramp, {-10, 1, 18}, {4, 2, 6}, grey, "rock", Quat::euler(0, 180, 0));
    shape(w, "Ball", S::Sphere, {3, 0.6f, 2}, {1.2f, 1.2f, 1.2f}, {0.2f, 0.5f, 0.9f, 1});
    shape(w, "Barrel", S::Cylinder, {-3, 0.6f, 3}, {0.8f, 1.2f, 0.8f}, {0.2f, 0.55f, 0.25f, 1});
    shape(w, "Post", S::Capsule, {9, 1.2f, 14}, {0.6f, 2.4f, 0.6f}, {0.9f, 0.8f, 0.2f, 1});
    for (int i = 0; i < 3; ++i)
        shape(w, "Pillar", S::Box, {-12.0f + 12 * i, 2.5f, 26}, {2, 5, 2}, grey, "building");

    // A mesh shape: a small pyramid.
    auto pyramid = std::make_shared<TriangleMesh>();
    pyramid->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 1.6f, 0}};
    // Four sides meeting at the tip, vertex 4, then the square base as two triangles. All six are
    // wound the same way: for 0, 1, 4 the cross product of the edges from the first corner is (0,
    // -2, 3.2), which points into the solid. A triangle added or reordered must keep that sense.
    pyramid->indices = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4, 0, 2, 1, 0, 3, 2};
    auto& pyr = shape(w, "Pyramid", S::Mesh, {12, 0, 8}, {1, 1, 1}, {0.8f, 0.7f, 0.5f, 1}, "sand");
    pyr.getComponent<MeshRenderer>()->mesh = pyramid;

    auto& smoke = w.createObject("Smoke");
    smoke.setPosition({9, 0.3f, 20});
    auto& fx = smoke.addComponent<ParticleEffect>();
    fx.look = "smoke";
    fx.style = scenes::rocketSmokeStyle();
    fx.loop = true;
    fx.playOnAwake = true;
    fx.startLifetime = 2.5f;
    // With a lifetime of 2.5, a rate of 30 settles at about 75 live particles.
    fx.rate = 30;
    fx.size = 0.3f;
    fx.color = {0.5f, 0.5f, 0.5f, 0.7f};

    const DemoWalker::Role roles[6] = {DemoWalker::Role::Run,    DemoWalker::Role::Run,
                                       DemoWalker::Role::Attack, DemoWalker::Role::Fall,
                                       DemoWalker::Role::Idle,   DemoWalker::Role::Idle};
    // Runs parallel to roles, by walker index. There are five kinds for six walkers, so the first
    // is used again for the last.
    const char* kinds[6] = {"zombie1", "zombie2", "zombie3", "zombie4", "zombie5", "zombie1"};
    for (int i = 0; i < 6; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Walker%d", i);
        GameObject& z = w.createObject(name);
        auto& mr = z.addComponent<MeshRenderer>();
        mr.shape = S::Figure;
        mr.size = {0.55f, 1.8f, 0.3f};
        // Half the height of 1.8, which puts the figure's feet at the object's origin and lets
        // DemoWalker place it at ground level.
        mr.offset = {0, 0.9f, 0};
        mr.material = kinds[i];
        z.addComponent<Animator>(zombieController());
        auto& wk = z.addComponent<DemoWalker>();
        wk.role = roles[i];
        if (i < 2) {
            wk.center = {0, 0, 14};
            wk.radius = 4;
            // The two runners share a circle and start at 0 and 180 degrees, at z = 18 and z = 10.
            // Getting the same speed from the slider, they stay opposite one another.
            wk.angle = 180.0f * i;
        } else {
            // Walkers 2 to 5 stand in a row at x = -6, -3, 0 and 3.
            wk.center = {-6.0f + 3 * (i - 2), 0, 11};
            wk.radius = 0;
        }
    }

    GameObject& player = w.createObject("Player");
    // The eye is at the height of the Target's centre and has the same x, so the unturned view
    // looks straight at it, 14 units ahead.
    player.setPosition({0, 1.6f, -6});
    auto& cam = player.addComponent<Camera>();
    cam.fieldOfView = 60;
    cam.nearClipPlane = 0.1f;
    cam.farClipPlane = 200;
    cam.cullingMask = ~(1u << kWeaponLayer);
    auto& click = player.addComponent<AudioSource>();
    click.clip = clickClip();
    auto& dp = player.addComponent<DemoPlayer>();

    // As a child of the player, this camera follows its walking and turning without code of its
    // own.
    GameObject& wcam = w.createObject("WeaponCamera", &player);
    auto& wc = wcam.addComponent<Camera>();
    wc.fieldOfView = 50;
    wc.nearClipPlane = 0.05f;
    wc.farClipPlane = 10;
    wc.depth = 1;
    // The view camera's picture is kept and only its depth is cleared, so the gun is drawn over
    // the room and is not hidden by a wall the player stands close to.
    wc.clearDepthOnly = true;
    wc.cullingMask = 1u << kWeaponLayer;
    GameObject& gun = w.createObject("Gun", &wcam);
    gun.layer = kWeaponLayer;
    gun.setLocalPosition({0.2f, -0.2f, 0.55f});
    auto& g1 = gun.addComponent<MeshRenderer>();
    g1.size = {0.06f, 0.1f, 0.4f};
    g1.material = "weapon";
    GameObject& barrel = w.createObject("Barrel", &gun);
    barrel.layer = kWeaponLayer;
    barrel.setLocalPosition({0, 0.02f, 0.3f});
    // A cylinder's length runs along y, so a quarter turn about x lays it along the gun. Its 0.3
    // length around z = 0.3 spans 0.15 to 0.45 and overlaps the body, which ends at 0.2, leaving
    // no gap.
    barrel.setLocalRotation(Quat::euler(90, 0, 0));
    auto& g2 = barrel.addComponent<MeshRenderer>();
    g2.shape = S::Cylinder;
    g2.size = {0.03f, 0.3f, 0.03f};
    g2.material = "metal";

    GameObject& canvasObj = w.createObject("Canvas");
    auto& canvas = canvasObj.addComponent<Canvas>();
    canvas.referenceResolution = {1280, 720};
    // The look field first, so every other widget lies above it.
    GameObject& field =
        widget(w, "TouchField", canvasObj, {{0.35f, 0}, {1, 0.8f}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    field.addComponent<Image>().color = {1, 1, 1, 0};
    field.addComponent<DemoLook>().player = Ref<GameObject>(player);

    GameObject& title =
        widget(w, "Title", canvasObj, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 60}});
    // The escapes are the UTF-8 bytes of a long dash. The space after the last one matters,
    // because a hex digit there would be read as part of the escape.
    auto& tt =
        title.addComponent<Text>("Horde \xe2\x80\x94 frontend demo", 44, TextAnchor::UpperCenter);
    tt.bold = true;
    GameObject& status =
        widget(w, "Status", canvasObj, {{0, 1}, {0, 1}, {0, 1}, {20, -70}, {600, 40}});
    // Empty until DemoPlayer's first update writes the position and speed into it.
    auto& st = status.addComponent<Text>("", 26, TextAnchor::UpperLeft);
    st.color = {1, 1, 0.7f, 1};

    GameObject& zoom =
        widget(w, "ZoomButton", canvasObj, {{1, 0}, {1, 0}, {1, 0}, {-40, 40}, {200, 90}});
    zoom.addComponent<Image>().color = {0.2f, 0.45f, 0.8f, 0.9f};
    auto& zb = zoom.addComponent<Button>();
    zb.onClick.add(dp, &DemoPlayer::toggleZoom);
    GameObject& zl = widget(w, "Label", zoom, RectTransform::stretch());
    zl.addComponent<Text>("Zoom", 36, TextAnchor::MiddleCenter);

    GameObject& locked =
        widget(w, "LockedButton", canvasObj, {{1, 0}, {1, 0}, {1, 0}, {-260, 40}, {200, 90}});
    locked.addComponent<Image>().color = {0.8f, 0.3f, 0.2f, 0.9f};
    locked.addComponent<Button>().interactable = false;
    GameObject& ll = widget(w, "Label", locked, RectTransform::stretch());
    ll.addComponent<Text>("Locked", 36, TextAnchor::MiddleCenter);

    GameObject& panel =
        widget(w, "Panel", canvasObj, {{1, 1}, {1, 1}, {1, 1}, {-20, -80}, {320, 110}});
    panel.addComponent<Image>().color = {0, 0, 0, 0.45f};
    GameObject& sl =
        widget(w, "SpeedLabel", panel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -8}, {-20, 34}});
    sl.addComponent<Text>("Runner speed", 26, TextAnchor::UpperCenter);
    GameObject& slider =
        widget(w, "SpeedSlider", panel, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 18}, {-40, 44}});
    auto& s = slider.addComponent<Slider>(Slider::Settings{0, 3, false, 2});

    GameObject& joy =
        widget(w, "MoveJoystick", canvasObj, {{0, 0}, {0, 0}, {0, 0}, {60, 50}, {240, 240}});
    auto& j = joy.addComponent<Joystick>();

    // The widgets exist only now, so the player is connected to them here, after everything else
    // is built.
    dp.joystick = Ref<Joystick>(j);
    dp.status = Ref<Text>(st);
    dp.slider = Ref<Slider>(s);
}

}  // namespace

// Only registers the builder under the scene's name; no object is created until build() is run
// with a world.
void addDemoScene(SceneRegistry& scenes) { scenes.add(kDemoSceneName, build); }

}  // namespace horde::frontend
