// Animation requests and the four easing curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/engine/core_fixture.h"

namespace core_test {
namespace {

using engine::Ease;
using engine::OnEnd;
using engine::Prop;
using Lines = std::vector<std::string>;

// Names of the cases below.
std::string easeName(Ease e) {
    // The table is indexed by the enumerator's integer value, so its order has to follow the
    // declaration of Ease, and a fifth curve needs an entry here before it is used as a test
    // parameter; otherwise the read runs past the array.
    constexpr const char* names[] = {"entrance", "exit", "snap_back", "release"};
    return names[static_cast<int>(e)];
}
std::string propName(Prop p) {
    // As with the curves, position stands for enumerator value. The results become parts of gtest
    // case names, which accept only letters, digits and underscores, hence "snap_back" rather than
    // a spaced form.
    constexpr const char* names[] = {"x", "y", "xscale", "yscale", "angle", "scale"};
    return names[static_cast<int>(p)];
}

// Gives each test one target whose x, y, both scales and angle all differ, so a request that
// writes the wrong property, or starts from another property's value, shows up in the comparisons.
class TweenTest : public ::testing::Test, public CoreWorld {
protected:
    TweenTest() {
        target = spawn("t", 10, 20);
        target->image_xscale = 0.5, target->image_yscale = 0.25, target->image_angle = 30;
        // Drops what setup put in the trace, so later counts cover only what the test itself
        // causes.
        take();
    }
    engine::Tweens& tweens() { return world.tweens(); }
    long long count(const Lines& lines, const std::string& line) {
        // Compares whole lines, name included: "t:user0" does not match "later:user0".
        return std::count(lines.begin(), lines.end(), line);
    }
    Recorder* target = nullptr;
};

// Every property lands exactly on its end value, whatever the curve does on the way.
struct EndCase {
    Prop prop;
    Ease curve;
    double end;
    // x, y, xscale, yscale, angle after the request
    double want[5];
};

// Crosses properties with curves. Scale appears twice in the list, so case names need both parts
// to stay unique.
class EndValues : public TweenTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndValues, LandExactlyOnTheEndValueAndTouchNothingElse) {
    const EndCase& c = GetParam();
    tweens().start(*target, {{c.prop, c.end}}, 0.7, c.curve);
    // 0.7 s at 60 frames per second is 42 frames, so the request ends on the last of these. The
    // checks below use exact equality on doubles: an end value that is only approached fails.
    frames(42);
    EXPECT_EQ(tweens().size(), 0u);
    EXPECT_EQ(target->x, c.want[0]);
    EXPECT_EQ(target->y, c.want[1]);
    EXPECT_EQ(target->image_xscale, c.want[2]);
    EXPECT_EQ(target->image_yscale, c.want[3]);
    EXPECT_EQ(target->image_angle, c.want[4]);
}

// Ends chosen so that from + (to - from) * 1 would not round back to them.
INSTANTIATE_TEST_SUITE_P(
    Props, EndValues,
    ::testing::Values(EndCase{Prop::X, Ease::Entrance, 0.1, {0.1, 20, 0.5, 0.25, 30}},
                      EndCase{Prop::Y, Ease::Exit, -1e-7, {10, -1e-7, 0.5, 0.25, 30}},
                      EndCase{Prop::XScale, Ease::SnapBack, 1.3, {10, 20, 1.3, 0.25, 30}},
                      EndCase{Prop::YScale, Ease::Release, 0.7, {10, 20, 0.5, 0.7, 30}},
                      EndCase{Prop::Angle, Ease::SnapBack, -721.3, {10, 20, 0.5, 0.25, -721.3}},
                      EndCase{Prop::Scale, Ease::Entrance, 1.1, {10, 20, 1.1, 1.1, 30}},
                      EndCase{Prop::Scale, Ease::Exit, 0, {10, 20, 0, 0, 30}}),
    [](const auto& p) { return propName(p.param.prop) + "_" + easeName(p.param.curve); });

TEST_F(TweenTest, SeveralPropertiesInOneRequestAllEndTogether) {
    const auto h = tweens().start(*target, {{Prop::X, 640}, {Prop::Y, -3.3}, {Prop::Scale, 2}}, 0.5,
                                  Ease::Entrance, OnEnd::User0);
    // One frame short of the 30 that 0.5 s takes; the request must still exist and must not have
    // completed. The single frame after the checks finishes all three properties together.
    frames(29);
    EXPECT_TRUE(tweens().exists(h));
    EXPECT_EQ(count(take(), "t:user0"), 0);
    frame();
    EXPECT_FALSE(tweens().exists(h));
    EXPECT_EQ(target->x, 640);
    EXPECT_EQ(target->y, -3.3);
    EXPECT_EQ(target->image_xscale, 2);
    EXPECT_EQ(target->image_yscale, 2);
}

TEST_F(TweenTest, TheCombinedScaleStartsEachScaleFromItsOwnValue) {
    tweens().start(*target, {{Prop::Scale, 1}}, 2.0 / 60, Ease::Release);
    frame();
    // The request lasts two frames, so after one the progress is 0.5. The x scale has 0.5 left to
    // go to reach 1 and the y scale 0.75, each weighted by the same curve value.
    const double k = engine::ease(Ease::Release, 0.5);
    EXPECT_DOUBLE_EQ(target->image_xscale, 0.5 + 0.5 * k);
    EXPECT_DOUBLE_EQ(target->image_yscale, 0.25 + 0.75 * k);
}

// Duration in frames is seconds x 60; completion runs once, on the last frame.
struct DurationCase {
    double seconds;
    int frames;
};

class Duration : public TweenTest, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(Duration, RunsSecondsTimesSixtyFramesAndCompletesOnce) {
    const auto [seconds, n] = GetParam();
    const auto h = tweens().start(*target, {{Prop::X, 500}}, seconds, Ease::Entrance, OnEnd::User1);
    long long endedAt = -1;
    target->hooks["user1"] = [&](Recorder& self) {
        // Comparing this with n relies on the frame number being n during the n-th frame after
        // setup, so a test that ran extra frames first would have to subtract them.
        endedAt = self.world().frame();
        EXPECT_EQ(self.x, 500);  // the completion sees the end value
    };
    // Stops after n - 1 frames, and for n = 1 does not run at all. ASSERT leaves at the first
    // early end, so the message names the frame count once.
    for (int i = 1; i < n; ++i) {
        frame();
        ASSERT_TRUE(tweens().exists(h)) << "ended after " << i << " frames";
    }
    // One frame is enough to finish; the rest give a wrongly repeated completion time to show in
    // the count.
    frames(n + 10);
    EXPECT_FALSE(tweens().exists(h));
    EXPECT_EQ(endedAt, n);
    const Lines got = take();
    EXPECT_EQ(count(got, "t:user1"), 1);
    EXPECT_EQ(count(got, "t:user0"), 0);
}

INSTANTIATE_TEST_SUITE_P(Seconds, Duration,
                         ::testing::Values(DurationCase{1.0 / 60, 1}, DurationCase{0.1, 6},
                                           DurationCase{0.25, 15}, DurationCase{0.5, 30},
                                           DurationCase{1.0, 60}, DurationCase{1.6, 96},
                                           DurationCase{3.0, 180}),
                         [](const auto& p) { return "frames_" + std::to_string(p.param.frames); });

TEST_F(TweenTest, ZeroOrNegativeSecondsEndOnTheNextUpdate) {
    for (const double seconds : {0.0, -2.0}) {
        // Reset on each pass, or the second would find x already at 8 and prove nothing.
        target->x = 0;
        tweens().start(*target, {{Prop::X, 8}}, seconds, Ease::Release, OnEnd::User0);
        frame();
        EXPECT_EQ(target->x, 8);
        EXPECT_EQ(count(take(), "t:user0"), 1);
        EXPECT_EQ(tweens().size(), 0u);
    }
}

TEST_F(TweenTest, StartValuesAreTakenAtTheFirstUpdateNotAtTheRequest) {
    target->x = 0;
    tweens().start(*target, {{Prop::X, 100}}, 2.0 / 60, Ease::Release);
    // Moved after the request, before it first runs (in the same frame's End Step).
    target->hooks["endstep"] = [](Recorder& self) {
        self.x = 40;
        self.hooks.erase("endstep");
    };
    frame();
    // After one of two frames x has covered the curve's share of the way from 40 to 100. Had the
    // start been read at the request, it would be 100 * ease(Release, 0.5) instead.
    EXPECT_DOUBLE_EQ(target->x, 40 + 60 * engine::ease(Ease::Release, 0.5));
    frame();
    EXPECT_EQ(target->x, 100);
}

TEST_F(TweenTest, CancelStopsWhereItIsWithoutCompletion) {
    const auto h = tweens().start(*target, {{Prop::X, 100}}, 1.0, Ease::Release, OnEnd::User0);
    // Ten of 60 frames, so x is strictly between its start of 10 and its end of 100 when the
    // request is cancelled.
    frames(10);
    const double where = target->x;
    EXPECT_GT(where, 10);
    EXPECT_LT(where, 100);
    tweens().cancel(h);
    tweens().cancel(h);                      // twice: nothing
    tweens().cancel(engine::TweenHandle{});  // no request: nothing
    EXPECT_FALSE(tweens().exists(h));
    EXPECT_FALSE(tweens().exists(engine::TweenHandle{}));
    // More than the 50 frames that were left, so a request that survived the cancel would have
    // moved x and completed by now.
    frames(80);
    EXPECT_EQ(target->x, where);
    EXPECT_EQ(count(take(), "t:user0"), 0);
}

TEST_F(TweenTest, CancellingOneRequestLeavesTheOthers) {
    auto* other = spawn("o");
    const auto a = tweens().start(*target, {{Prop::X, 100}}, 0.5, Ease::Release);
    const auto b = tweens().start(*other, {{Prop::Y, 100}}, 0.5, Ease::Release, OnEnd::User0);
    EXPECT_NE(a.id, b.id);
    frame();
    tweens().cancel(a);
    EXPECT_TRUE(tweens().exists(b));
    frames(40);
    EXPECT_EQ(other->y, 100);
    EXPECT_EQ(count(take(), "o:user0"), 1);
}

TEST_F(TweenTest, ARequestOnADestroyedTargetDoesNothingAndIsDropped) {
    const auto h = tweens().start(*target, {{Prop::X, 100}}, 0.5, Ease::Release, OnEnd::User0);
    frames(5);
    target->destroy();
    EXPECT_FALSE(tweens().exists(h));  // at once, not only at the end of the frame
    frame();
    EXPECT_FALSE(tweens().exists(h));
    EXPECT_EQ(tweens().size(), 0u);
    // A newer instance is never taken for the old target.
    auto* later = spawn("later", 1, 1);
    frames(40);
    EXPECT_EQ(later->x, 1);
    const Lines got = take();
    EXPECT_EQ(count(got, "t:user0"), 0);
    EXPECT_EQ(count(got, "later:user0"), 0);
}

TEST_F(TweenTest, ACompletionThatDestroysAnotherTargetStopsItsCompletion) {
    auto* other = spawn("o");
    // Both requests take six frames and end in the same update. The one started first completes
    // first, and its handler destroys the other target before that target's own completion is due.
    tweens().start(*target, {{Prop::X, 1}}, 0.1, Ease::Release, OnEnd::User0);
    tweens().start(*other, {{Prop::X, 1}}, 0.1, Ease::Release, OnEnd::User0);
    target->hooks["user0"] = [other](Recorder&) { other->destroy(); };
    frames(10);
    const Lines got = take();
    EXPECT_EQ(count(got, "t:user0"), 1);
    EXPECT_EQ(count(got, "o:destroy"), 1);
    EXPECT_EQ(count(got, "o:user0"), 0);
}

TEST_F(TweenTest, ACompletionMayStartTheNextRequest) {
    target->x = 0;
    tweens().start(*target, {{Prop::X, 10}}, 3.0 / 60, Ease::Release, OnEnd::User0);
    target->hooks["user0"] = [](Recorder& self) {
        self.hooks.erase("user0");
        self.world().tweens().start(self, {{Prop::X, 0}}, 3.0 / 60, Ease::Release, OnEnd::User1);
    };
    // The first request ends on frame 3 and its completion starts the second. That x is still 10
    // shows the new request is not advanced in the update that started it; it runs on frames 4 to
    // 6.
    frames(3);
    EXPECT_EQ(target->x, 10);
    EXPECT_EQ(tweens().size(), 1u);
    frames(2);
    // Two of three frames back towards 0. The Release curve does not overshoot, so x stays above 0
    // until the last frame.
    EXPECT_GT(target->x, 0);
    frame();
    EXPECT_EQ(target->x, 0);
    const Lines got = take();
    EXPECT_EQ(count(got, "t:user0"), 1);
    EXPECT_EQ(count(got, "t:user1"), 1);
}

// Grows from nothing by a request started in its own Create.
class Grower : public Recorder {
public:
    ENGINE_KIND(o_grower)
    void onCreate() override {
        Recorder::onCreate();
        // Start values are read at the first update, so the scales must be 0 by then for the
        // growth to begin from nothing.
        image_xscale = image_yscale = 0;
        world().tweens().start(*this, {{Prop::Scale, 1}}, 0.2, Ease::Entrance, OnEnd::User0);
    }
};

TEST_F(TweenTest, ARequestStartedInCreateRuns) {
    auto* g = spawn<Grower>("g");
    // 0.2 s is 12 frames, so the first frame after creation already counts towards a request made
    // in Create.
    frames(12);
    EXPECT_EQ(g->image_xscale, 1);
    EXPECT_EQ(g->image_yscale, 1);
    EXPECT_EQ(count(take(), "g:user0"), 1);
}

// The curves: 0 at 0, exactly 1 at 1, no jump at either end.
class Curve : public ::testing::TestWithParam<Ease> {};

TEST_P(Curve, StartsAtZeroEndsExactlyAtOneAndIsContinuousThere) {
    const Ease c = GetParam();
    EXPECT_EQ(engine::ease(c, 0), 0);
    EXPECT_EQ(engine::ease(c, 1), 1);
    // Progress outside 0 to 1 is held to the nearer end, so a caller stepping past the end still
    // gets exactly 1.
    EXPECT_EQ(engine::ease(c, -0.5), 0);
    EXPECT_EQ(engine::ease(c, 1.5), 1);
    EXPECT_NEAR(engine::ease(c, 1e-4), 0, 0.01);
    EXPECT_NEAR(engine::ease(c, 1 - 1e-4), 1, 0.01);
    // Covers 1001 points with both ends included, to catch a NaN or infinity in the middle of a
    // formula.
    for (int i = 0; i <= 1000; ++i) EXPECT_TRUE(std::isfinite(engine::ease(c, i / 1000.0)));
}

INSTANTIATE_TEST_SUITE_P(AllFour, Curve,
                         ::testing::Values(Ease::Entrance, Ease::Exit, Ease::SnapBack,
                                           Ease::Release),
                         [](const auto& p) { return easeName(p.param); });

std::vector<double> sampled(Ease c) {
    std::vector<double> v;
    // Leaves out 0 and 1 themselves, so the shape tests judge only what the curve does between its
    // fixed ends.
    for (int i = 1; i < 2000; ++i) v.push_back(engine::ease(c, i / 2000.0));
    return v;
}

TEST(CurveShape, TheEntranceCurveOvershootsALittle) {
    const auto v = sampled(Ease::Entrance);
    const double peak = *std::max_element(v.begin(), v.end());
    EXPECT_GT(peak, 1.01);
    EXPECT_LT(peak, 1.25);
    EXPECT_GE(*std::min_element(v.begin(), v.end()), 0);
}

TEST(CurveShape, TheSnapBackCurveRingsAroundItsEnd) {
    const auto v = sampled(Ease::SnapBack);
    // Sign changes of (value - 1), stepping over samples that sit exactly on 1.
    int crossings = 0, side = 0;
    for (const double value : v) {
        const int now = value > 1 ? 1 : value < 1 ? -1 : 0;
        // Samples 0.9, 1.0, 1.1, 0.95 give two crossings: 1.0 leaves side at -1, 1.1 flips it to 1
        // and 0.95 flips it back. The first sample off 1 only sets side, as nothing precedes it.
        if (now != 0 && side != 0 && now != side) ++crossings;
        if (now != 0) side = now;
    }
    // A curve that overshoots once and settles from above crosses only once; ringing means it also
    // falls back below 1.
    EXPECT_GE(crossings, 2);
    EXPECT_GT(*std::max_element(v.begin(), v.end()), 1);
}

TEST(CurveShape, TheExitCurvePullsBackFirstAndTheReleaseCurveSettlesWithoutOvershoot) {
    const auto exit = sampled(Ease::Exit);
    EXPECT_LT(*std::min_element(exit.begin(), exit.end()), 0);
    const auto release = sampled(Ease::Release);
    // Sorted samples make the last the largest and the first the smallest, so the two checks that
    // follow bound every sample between 0 and 1.
    EXPECT_TRUE(std::is_sorted(release.begin(), release.end()));
    EXPECT_LE(release.back(), 1);
    EXPECT_GE(release.front(), 0);
}

}  // namespace
}  // namespace core_test
