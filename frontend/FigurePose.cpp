// Posing the articulated figure: a shamble, a run cycle, an attack swing, a fall on the back and
// the still stance.
#include "frontend/FigurePose.h"

#include <algorithm>
#include <cmath>

namespace horde::frontend {

namespace {

// Joint angles in degrees about the figure's x axis (right). A positive angle swings a limb
// that hangs down backwards (toward -z) and tips an upright body forward (toward +z).
struct Angles {
    float body = 0;  // whole figure about the feet (falls)
    float lean = 0;  // torso about the hips
    float head = 0;
    float shoulderL = 0, elbowL = 0, shoulderR = 0, elbowR = 0;
    float hipL = 0, kneeL = 0, hipR = 0, kneeR = 0;
    float bob = 0;  // pelvis lift, fraction of the height
};

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float fraction(float t) { return t - std::floor(t); }

Angles anglesFor(const FigureState& s) {
    using Motion = MeshRenderer::StandInMotion;
    Angles a;
    const float n = std::isfinite(s.normalizedTime) ? s.normalizedTime : 0;
    const float t = s.loop ? fraction(n) : std::clamp(n, 0.0f, 1.0f);
    switch (s.motion) {
        case Motion::Walk: {  // a shamble: shorter strides, one foot dragging, arms reaching
            float ph = t * 2 * kPi;
            float sw = std::sin(ph);
            a.hipL = 25 * sw;
            a.hipR = -22 * sw;
            a.kneeL = 8 + 30 * std::max(0.0f, -std::cos(ph));
            a.kneeR = 8 + 22 * std::max(0.0f, std::cos(ph));
            a.shoulderL = -70 - 10 * sw;
            a.shoulderR = -62 + 10 * sw;
            a.elbowL = a.elbowR = -15;
            a.lean = 10;
            a.head = -6 + 5 * sw;
            a.bob = 0.02f * std::fabs(std::cos(ph));
            break;
        }
        case Motion::Run: {
            float ph = t * 2 * kPi;
            float sw = std::sin(ph);
            a.hipL = 38 * sw;
            a.hipR = -38 * sw;
            a.kneeL = 10 + 45 * std::max(0.0f, -std::cos(ph));
            a.kneeR = 10 + 45 * std::max(0.0f, std::cos(ph));
            a.shoulderL = -80 - 12 * sw;
            a.shoulderR = -80 + 12 * sw;
            a.elbowL = a.elbowR = -10;
            a.lean = 14;
            a.head = -8;
            a.bob = 0.025f * std::fabs(std::cos(ph));
            break;
        }
        case Motion::Attack: {
            // Raise both arms over the head for the first 40 %, strike down to the front, recover.
            float raise = t < 0.4f ? smooth(t / 0.4f) : 1 - smooth((t - 0.4f) / 0.25f);
            float strike = t < 0.4f ? 0
                                    : (t < 0.65f ? smooth((t - 0.4f) / 0.25f)
                                                 : 1 - smooth((t - 0.65f) / 0.35f));
            a.shoulderL = a.shoulderR = -70 - 90 * raise - 10 * strike;
            a.elbowL = a.elbowR = -25 * raise;
            a.lean = -6 * raise + 22 * strike;
            a.hipL = -15;
            a.hipR = 12;
            a.kneeL = 15;
            a.kneeR = 8;
            break;
        }
        case Motion::Fall: {  // held on the ground once over, whether the state loops or not
            float f = smooth(std::clamp(n, 0.0f, 1.0f));
            a.body = -88 * f;
            a.shoulderL = -40 - 100 * f;
            a.shoulderR = -40 - 80 * f;
            a.hipL = -25 * f;
            a.kneeL = 30 * f;
            a.hipR = -10 * f;
            a.kneeR = 15 * f;
            a.head = 20 * f;
            break;
        }
        case Motion::Stand:  // still: arms hanging a little forward, the back bent
            a.shoulderL = -25;
            a.shoulderR = -20;
            a.elbowL = a.elbowR = -15;
            a.lean = 6;
            break;
    }
    return a;
}

Color shade(Color c, float k, Color mix, float m) {
    return {(c.r * (1 - m) + mix.r * m) * k, (c.g * (1 - m) + mix.g * m) * k,
            (c.b * (1 - m) + mix.b * m) * k, c.a};
}

}  // namespace

FigureState standInState(const MeshRenderer& mr, const Animator* an, double seconds) {
    FigureState st;
    const MeshRenderer::StateClip* entry = nullptr;
    for (const MeshRenderer::StateClip& sc : mr.stateClips)
        if (sc.layer == 0) {
            entry = &sc;
            break;
        }
    if (!entry) return st;
    if (an && an->layerCount() > 0) {
        const std::string& state = an->currentState(0);
        for (const MeshRenderer::StateClip& sc : mr.stateClips)
            if (sc.layer == 0 && sc.state == state) entry = &sc;
        st.normalizedTime = an->normalizedTime(0);
    } else {
        st.normalizedTime = float(seconds / 2.0);
    }
    st.motion = entry->standIn;
    st.loop = entry->loop;
    return st;
}

void poseFigure(const FigureState& s, Vec3 size, Vec3 center, Color color,
                std::vector<FigureBox>& out) {
    const Angles a = anglesFor(s);
    const float H = size.y, W = size.x, D = size.z;
    const float legLen = 0.47f * H, thigh = 0.245f * H, shin = legLen - thigh;
    const float torsoLen = 0.30f * H, pelvisLen = 0.06f * H, headLen = 0.14f * H;
    const float upperArm = 0.17f * H, foreArm = 0.16f * H;
    const float limb = std::max(0.05f, 0.28f * W);
    const Color skin = shade(color, 0.9f, Color{0.45f, 0.6f, 0.35f, 1}, 0.6f);
    const Color trousers = shade(color, 0.45f, Color{0.25f, 0.22f, 0.3f, 1}, 0.5f);

    auto rotX = [](float deg) { return Mat4::rotation(Quat::angleAxis(deg, Vec3::right())); };
    auto T = [](float x, float y, float z) { return Mat4::translation({x, y, z}); };
    // A box hanging from its joint: from the joint down by `len`, `w` by `d` thick.
    auto hanging = [&](const Mat4& joint, float len, float w, float d) {
        return joint * T(0, -len * 0.5f, 0) * Mat4::scale({w, len, d});
    };
    auto rising = [&](const Mat4& joint, float len, float w, float d) {
        return joint * T(0, len * 0.5f, 0) * Mat4::scale({w, len, d});
    };

    // The figure's frame: feet at the bottom of its box, pivoting about the heels for falls.
    Mat4 root = T(center.x, center.y - H * 0.5f, center.z) * T(0, 0, -0.15f * D) * rotX(a.body) *
                T(0, 0, 0.15f * D);
    Mat4 hips = root * T(0, legLen + a.bob * H, 0);
    out.push_back({rising(hips, pelvisLen, W * 0.7f, D * 0.8f), trousers});
    Mat4 waist = hips * T(0, pelvisLen, 0) * rotX(a.lean);
    out.push_back({rising(waist, torsoLen, W * 0.85f, D), color});
    Mat4 neck = waist * T(0, torsoLen + 0.01f * H, 0) * rotX(a.head);
    out.push_back(
        {neck * T(0, headLen * 0.5f, 0.02f * H) * Mat4::scale({W * 0.42f, headLen, D * 0.95f}),
         skin});

    const float shoulderX = W * 0.5f;
    for (int side = 0; side < 2; ++side) {
        float sx = side == 0 ? -1.0f : 1.0f;
        float sh = side == 0 ? a.shoulderL : a.shoulderR;
        float el = side == 0 ? a.elbowL : a.elbowR;
        Mat4 shoulder = waist * T(sx * shoulderX, torsoLen - limb * 0.5f, 0) * rotX(sh);
        out.push_back({hanging(shoulder, upperArm, limb, limb), color});
        Mat4 elbow = shoulder * T(0, -upperArm, 0) * rotX(el);
        out.push_back({hanging(elbow, foreArm, limb * 0.85f, limb * 0.85f), skin});
    }
    for (int side = 0; side < 2; ++side) {
        float sx = side == 0 ? -1.0f : 1.0f;
        float hp = side == 0 ? a.hipL : a.hipR;
        float kn = side == 0 ? a.kneeL : a.kneeR;
        Mat4 hip = hips * T(sx * W * 0.2f, 0, 0) * rotX(hp);
        out.push_back({hanging(hip, thigh, limb * 1.15f, limb * 1.15f), trousers});
        Mat4 knee = hip * T(0, -thigh, 0) * rotX(kn);
        out.push_back({hanging(knee, shin, limb, limb), trousers});
    }
}

}  // namespace horde::frontend
