// Figure poses: the run cycle, the attack swing, the fall on the back and the idle stance.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/FigurePose.h"

using namespace horde;
using namespace horde::frontend;

namespace {

const Vec3 kSize{0.5f, 1.8f, 0.3f};
const Vec3 kCentre{0, 0.9f, 0};  // feet on y = 0

std::vector<FigureBox> pose(std::string_view state, float t) {
    std::vector<FigureBox> out;
    poseFigure({state, t, 0}, kSize, kCentre, {0.4f, 0.5f, 0.3f, 1}, out);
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
    auto f = pose("Idle", 0);
    ASSERT_EQ(f.size(), size_t(kFigureParts));
    EXPECT_NEAR(lowest(f), 0.0f, 0.05f);
    Vec3 head = centreOf(f, FigurePart::Head);
    EXPECT_GT(head.y, 1.55f);
    EXPECT_LT(head.y, 1.8f);
    EXPECT_LT(centreOf(f, FigurePart::ThighL).x, 0);  // left is -x
    EXPECT_GT(centreOf(f, FigurePart::ThighR).x, 0);
}

TEST(FigurePose, RunCycleSwingsTheLegsOppositelyAndReturnsEachPass) {
    auto q = pose("ChaseRun", 0.25f);  // a quarter pass: legs at their widest
    float l = centreOf(q, FigurePart::ShinL).z, r = centreOf(q, FigurePart::ShinR).z;
    EXPECT_LT(l * r, 0);  // one ahead (+z), one behind
    EXPECT_GT(std::abs(l - r), 0.5f);
    auto h = pose("ChaseRun", 0.75f);  // half a pass later they have changed places
    EXPECT_LT(centreOf(h, FigurePart::ShinL).z * l, 0);
    // Arms reach forward like a zombie's; the next pass repeats the pose.
    EXPECT_GT(centreOf(q, FigurePart::ForeArmL).z, 0.3f);
    EXPECT_NEAR(centreOf(pose("ChaseRun", 1.25f), FigurePart::ShinL).z, l, 1e-4f);
}

TEST(FigurePose, AttackRaisesTheArmsOverTheHeadThenStrikesForward) {
    auto up = pose("AttackPlayer", 0.4f);
    EXPECT_GT(centreOf(up, FigurePart::ForeArmR).y, centreOf(up, FigurePart::Head).y);
    auto strike = pose("AttackPlayer", 0.65f);
    Vec3 hand = centreOf(strike, FigurePart::ForeArmR);
    EXPECT_LT(hand.y, centreOf(strike, FigurePart::Head).y);
    EXPECT_GT(hand.z, 0.4f);
}

TEST(FigurePose, FallingBackEndsLyingBehindTheFeetAndStaysDown) {
    auto start = pose("Z_FallingBack", 0);
    EXPECT_GT(centreOf(start, FigurePart::Head).y, 1.5f);
    auto end = pose("Z_FallingBack", 1);
    Vec3 head = centreOf(end, FigurePart::Head);
    EXPECT_LT(head.y, 0.4f);
    EXPECT_LT(head.z, -1.2f);  // on its back: the head lies behind (-z)
    auto later = pose("Z_FallingBack", 3);
    EXPECT_NEAR(centreOf(later, FigurePart::Head).y, head.y, 1e-4f);
}

}  // namespace
