// Figure poses: the shamble and run cycles, the attack swing, the fall on the back and the still
// stance, and which of them the scene's table gives a figure's state.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/FigurePose.h"

using namespace horde;
using namespace horde::frontend;

namespace {

const Vec3 kSize{0.5f, 1.8f, 0.3f};
const Vec3 kCentre{0, 0.9f, 0};  // feet on y = 0

using Motion = MeshRenderer::StandInMotion;

// As the zombies' table has them: the fall holds its last pose, the others loop.
std::vector<FigureBox> pose(Motion m, float t) {
    std::vector<FigureBox> out;
    poseFigure({m, t, m != Motion::Fall}, kSize, kCentre, {0.4f, 0.5f, 0.3f, 1}, out);
    return out;
}
Vec3 centreOf(const std::vector<FigureBox>& f, FigurePart p) {
    return f[static_cast<int>(p)].model.transformPoint({0, 0, 0});
}
// Lowest point of any box (its eight corners).
float lowest(const std::vector<FigureBox>& f) {
    float y = 1e9f;
    for (const FigureBox& b : f)
        for (int k = 0; k < 8; ++k)
            y = std::min(y, b.model
                                .transformPoint({k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f,
                                                 k & 4 ? 0.5f : -0.5f})
                                .y);
    return y;
}

TEST(FigurePose, StandsOnItsFeetWithItsHeadAtTheTopOfItsSize) {
    auto f = pose(Motion::Stand, 0);
    ASSERT_EQ(f.size(), size_t(kFigureParts));
    EXPECT_NEAR(lowest(f), 0.0f, 0.05f);
    Vec3 head = centreOf(f, FigurePart::Head);
    EXPECT_GT(head.y, 1.55f);
    EXPECT_LT(head.y, 1.8f);
    EXPECT_LT(centreOf(f, FigurePart::ThighL).x, 0);  // left is -x
    EXPECT_GT(centreOf(f, FigurePart::ThighR).x, 0);
    // Standing is still: the same boxes at any time of the state.
    auto later = pose(Motion::Stand, 0.6f);
    for (int p = 0; p < kFigureParts; ++p)
        EXPECT_NEAR(centreOf(later, FigurePart(p)).z, centreOf(f, FigurePart(p)).z, 1e-6f) << p;
}

// The shamble and the run: the legs swing oppositely, changing places each half pass, the
// shamble's stride the shorter; the arms reach forward like a zombie's; the next pass repeats
// the pose.
TEST(FigurePose, WalkAndRunCyclesSwingTheLegsOppositelyAndReturnEachPass) {
    float stride[2] = {};
    for (Motion m : {Motion::Walk, Motion::Run}) {
        SCOPED_TRACE(static_cast<int>(m));
        auto q = pose(m, 0.25f);  // a quarter pass: legs at their widest
        float l = centreOf(q, FigurePart::ShinL).z, r = centreOf(q, FigurePart::ShinR).z;
        EXPECT_LT(l * r, 0);  // one ahead (+z), one behind
        stride[m == Motion::Run] = std::abs(l - r);
        auto h = pose(m, 0.75f);  // half a pass later they have changed places
        EXPECT_LT(centreOf(h, FigurePart::ShinL).z * l, 0);
        EXPECT_GT(centreOf(q, FigurePart::ForeArmL).z, 0.3f);
        EXPECT_NEAR(centreOf(pose(m, 1.25f), FigurePart::ShinL).z, l, 1e-4f);
    }
    EXPECT_GT(stride[0], 0.3f);
    EXPECT_GT(stride[1], stride[0] * 1.3f) << stride[0];
}

TEST(FigurePose, AttackRaisesTheArmsOverTheHeadThenStrikesForward) {
    auto up = pose(Motion::Attack, 0.4f);
    EXPECT_GT(centreOf(up, FigurePart::ForeArmR).y, centreOf(up, FigurePart::Head).y);
    auto strike = pose(Motion::Attack, 0.65f);
    Vec3 hand = centreOf(strike, FigurePart::ForeArmR);
    EXPECT_LT(hand.y, centreOf(strike, FigurePart::Head).y);
    EXPECT_GT(hand.z, 0.4f);
}

TEST(FigurePose, FallingBackEndsLyingBehindTheFeetAndStaysDown) {
    auto start = pose(Motion::Fall, 0);
    EXPECT_GT(centreOf(start, FigurePart::Head).y, 1.5f);
    auto end = pose(Motion::Fall, 1);
    Vec3 head = centreOf(end, FigurePart::Head);
    EXPECT_LT(head.y, 0.4f);
    EXPECT_LT(head.z, -1.2f);  // on its back: the head lies behind (-z)
    auto later = pose(Motion::Fall, 3);
    EXPECT_NEAR(centreOf(later, FigurePart::Head).y, head.y, 1e-4f);
}

}  // namespace
