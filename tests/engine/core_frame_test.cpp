// The frame: handler order, creation order within a pass, Create at once, instances made
// or destroyed during a pass, alarms, base-kind chaining and loops over kinds.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/gfx/recording_canvas.h"
#include "tests/engine/core_fixture.h"

namespace core_test {
namespace {

using Lines = std::vector<std::string>;

// Runs the real world on the null device and compares the lines its recorders leave with the order
// the frame should have. The fixture is both a gtest fixture and a CoreWorld, so each test gets a
// fresh world, log and trace. A test spawns recorders, usually calls take() to throw away their
// create lines, runs frame() or world.draw(), and takes the trace again to compare it. Hooks let a
// test act from inside a handler, since a recorder runs them right after writing the handler's
// line. Drawing is a separate call from the frame, and the tests that draw enter a room first.
class FrameTest : public ::testing::Test, public CoreWorld {
protected:
    FrameTest() {
        // Sprited names this sprite, so it has to be in the bank before any test spawns one. Three
        // opaque frames give the animation something to step through; the origin in the middle
        // puts the instance's position inside its own picture.
        sprites.add(makeSprite("s_test", 10, 10, 5, 5,
                               {[](int, int) { return true; }, [](int, int) { return true; },
                                [](int, int) { return true; }}));
    }
};

TEST_F(FrameTest, HandlersRunInFrameOrderAndAnimationAdvancesAfterEndStep) {
    oneRoom();
    auto* a = spawn<Sprited>("a", 100, 100);
    a->alarm[0] = 1;
    // The tween lasts a sixtieth of a second, so a single frame completes it: x is still 100 in
    // End Step and 300 once the frame is over.
    a->hooks["step"] = [](Recorder& self) {
        self.world().tweens().start(self, {{engine::Prop::X, 300}}, 1.0 / 60,
                                    engine::Ease::Release);
    };
    a->hooks["endstep"] = [](Recorder& self) {
        // Neither the frame nor the animation request has moved yet.
        EXPECT_EQ(self.image_index, 0);
        EXPECT_EQ(self.x, 100);
    };
    take();

    engine::FrameInput in;
    // The pointer lies on the sprite's origin, so the press hits the instance and its pressed
    // handler runs as well as the global held one.
    in.x = 100, in.y = 100;
    in.down = in.pressed = true;
    in.keys = {engine::Key::S, engine::Key::R};
    frame(in);
    EXPECT_EQ(take(), (Lines{"a:alarm0", "a:pressed", "a:held", "a:keyS", "a:keyR", "a:step",
                             "a:endstep"}));
    EXPECT_EQ(a->image_index, 1);
    EXPECT_EQ(a->x, 300);

    // Both hooks must go before the second frame: the step hook would start another tween, and the
    // endstep hook would fail, as x is now 300.
    a->hooks.clear();
    engine::FrameInput up;
    up.x = 300, up.y = 100;  // where the request moved it
    up.released = true;
    frame(up);
    EXPECT_EQ(take(), (Lines{"a:released", "a:globalreleased", "a:step", "a:endstep"}));

    engine::RecordingCanvas canvas;
    world.draw(canvas);
    EXPECT_EQ(take(), (Lines{"a:draw", "a:drawend"}));
}

TEST_F(FrameTest, PassesRunInCreationOrderAndDrawingByDepthLargerFirst) {
    oneRoom();
    spawn("a", 0, 0, 0);
    spawn("b", 0, 0, 10);
    spawn("c", 0, 0, -5);
    spawn("d", 0, 0, 10);  // same depth as b: creation order breaks the tie
    take();
    // The frame's own passes ignore depth; only the drawing further down sorts by it.
    frame();
    EXPECT_EQ(take(), (Lines{"a:step", "b:step", "c:step", "d:step", "a:endstep", "b:endstep",
                             "c:endstep", "d:endstep"}));
    engine::RecordingCanvas canvas;
    world.draw(canvas);
    // Draw end is a pass of its own: it starts after every instance has drawn and keeps the same
    // depth order.
    EXPECT_EQ(take(), (Lines{"b:draw", "d:draw", "a:draw", "c:draw", "b:drawend", "d:drawend",
                             "a:drawend", "c:drawend"}));
}

TEST_F(FrameTest, DrawingOrderHoldsForManyInstancesAndEveryFrame) {
    // Odd counts and long runs of one depth are where a merge of sorted runs slips.
    oneRoom();
    struct Made {
        std::string name;
        int depth, made;
    };
    std::vector<Made> made;
    for (int i = 0; i < 37; ++i) {
        std::string name = "i";
        name += std::to_string(i);  // (a sum of strings trips GCC 12's -Wrestrict at -O3)
        // The depths repeat as -2, 0, 2, -1, 1, so neighbours in creation order always differ in
        // depth. Over 37 instances, -2 and 0 come up eight times and the other depths seven times,
        // which gives long ties to keep in order.
        made.push_back({name, (i * 7) % 5 - 2, i});
        spawn(made.back().name, 0, 0, made.back().depth);
    }
    // The creation number settles equal depths, so no two entries compare equal and the unstable
    // std::sort still has only one possible result.
    std::sort(made.begin(), made.end(), [](const Made& a, const Made& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.made < b.made;
    });
    Lines expected;
    for (const char* handler : {":draw", ":drawend"})
        for (const Made& m : made) expected.push_back(m.name + handler);
    take();
    // The second round draws again with no frame in between, so it also shows that drawing leaves
    // the order intact.
    for (int round = 0; round < 2; ++round) {
        engine::RecordingCanvas canvas;
        world.draw(canvas);
        EXPECT_EQ(take(), expected) << "round " << round;
    }
}

TEST_F(FrameTest, InvisibleInstancesAreNotDrawnButStillStep) {
    oneRoom();
    auto* a = spawn<Sprited>("a");
    a->visible = false;
    take();
    frame();
    engine::RecordingCanvas canvas;
    world.draw(canvas);
    EXPECT_EQ(take(), (Lines{"a:step", "a:endstep"}));
    // The instance has a sprite, so a default draw would have left a call here.
    EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(FrameTest, DefaultDrawDrawsTheCurrentFrameWithTheInstancesLook) {
    oneRoom();
    auto* a = world.create<Sprited>(40, 50);
    // 4.7 is cut down to 4, and 4 modulo the three frames gives 1.
    a->image_index = 4.7;  // three frames: frame 1
    a->image_xscale = 2, a->image_yscale = -1, a->image_angle = 30, a->image_alpha = 0.5;
    a->image_blend = engine::Colour::hex(0x102030);
    engine::RecordingCanvas canvas;
    world.draw(canvas);
    // An assertion rather than an expectation, because the next line indexes the first call.
    ASSERT_EQ(canvas.calls.size(), 1u);
    const engine::DrawCall& c = canvas.calls[0];
    EXPECT_EQ(c.sprite, "s_test");
    EXPECT_EQ(c.frame, 1);
    EXPECT_EQ(c.x, 40);
    EXPECT_EQ(c.y, 50);
    EXPECT_EQ(c.xscale, 2);
    EXPECT_EQ(c.yscale, -1);
    EXPECT_EQ(c.angle, 30);
    EXPECT_EQ(c.alpha, 0.5);
    EXPECT_EQ(c.colour, engine::Colour::hex(0x102030));
}

// Recorder copies its position, depth and sprite state into createdAt during Create, so later
// assignments by the creator cannot change what is compared here.
TEST_F(FrameTest, CreateRunsAtOnceBeforeTheCreatorSetsFields) {
    auto* given = spawn<Derived>("g", 3, 4, 7);
    auto* byKind = spawn<Derived>("k", 5, 6);
    auto* sprited = spawn<Sprited>("s");
    EXPECT_EQ(take(), (Lines{"g:create", "k:create", "s:create"}));
    given->x = 99;
    EXPECT_EQ(given->createdAt.x, 3);
    EXPECT_EQ(given->createdAt.y, 4);
    EXPECT_EQ(given->createdAt.depth, 7);    // the creator's depth wins over the kind's
    EXPECT_EQ(byKind->createdAt.depth, 25);  // the kind's own default
    EXPECT_TRUE(sprited->createdAt.hadSprite);
    ASSERT_NE(sprited->sprite, nullptr);
    EXPECT_EQ(sprited->sprite->name(), "s_test");
}

TEST_F(FrameTest, CreateInsideAHandlerRunsBeforeTheHandlerGoesOn) {
    auto* a = spawn("a");
    // note() runs the hook after writing "a:step", so the child's create line can only fall
    // between the two lines of a if Create runs inside spawn().
    a->hooks["step"] = [this](Recorder& self) {
        spawn("child");
        world.state<Trace>().lines.push_back(self.name + ":after-create");
    };
    take();
    frame();
    const Lines got = take();
    ASSERT_GE(got.size(), 3u);
    // Only the first three lines matter; the End Step lines of the frame follow them.
    EXPECT_EQ(Lines(got.begin(), got.begin() + 3),
              (Lines{"a:step", "child:create", "a:after-create"}));
}

// An instance made in one pass first runs in the next pass of the frame.
struct MadeDuring {
    // Serves as the hook's key, as the handler part of b's trace line and as the test's name
    // suffix, so it must be spelled exactly as the recorder writes it.
    const char* pass;
    Lines childLines;  // what the child did in the rest of the frame
};

class MadeDuringPass : public FrameTest, public ::testing::WithParamInterface<MadeDuring> {};

TEST_P(MadeDuringPass, FirstRunsInTheNextPass) {
    oneRoom();
    auto* a = spawn("a");
    auto* b = spawn("b");  // created before the child: still runs this pass
    // An alarm of 1 is due in the very next frame, so the alarm0 case has a handler to hook.
    a->alarm[0] = 1;
    b->alarm[0] = 1;
    // The child's alarm is also set to 1, yet no case expects "child:alarm0": even when the child
    // is made in the alarm pass, it has to wait for the pass after it.
    a->hooks[GetParam().pass] = [this](Recorder&) {
        auto* child = spawn("child");
        child->alarm[0] = 1;
    };
    take();
    engine::FrameInput in;
    // Without the button down there would be no held pass, and the held case would never make its
    // child.
    in.down = true;
    frame(in);
    const Lines all = take();
    Lines child;
    // rfind with position 0 only looks at the start of the line, so this is a prefix test.
    for (const std::string& line : all)
        if (line.rfind("child:", 0) == 0) child.push_back(line);
    EXPECT_EQ(child, GetParam().childLines);
    // b, created before the child, still ran the pass in which the child was made.
    EXPECT_NE(std::find(all.begin(), all.end(), std::string("b:") + GetParam().pass), all.end());
}

INSTANTIATE_TEST_SUITE_P(
    Passes, MadeDuringPass,
    ::testing::Values(MadeDuring{"alarm0",
                                 {"child:create", "child:held", "child:step", "child:endstep"}},
                      MadeDuring{"held", {"child:create", "child:step", "child:endstep"}},
                      MadeDuring{"step", {"child:create", "child:endstep"}},
                      MadeDuring{"endstep", {"child:create"}}),
    [](const auto& p) { return std::string(p.param.pass); });

TEST_F(FrameTest, AnInstanceCreatedInTheFrameIsDrawnThatFrame) {
    oneRoom();
    auto* a = spawn("a");
    // End Step is the last handler pass of the frame, so the child has run nothing but Create when
    // it is drawn.
    a->hooks["endstep"] = [this](Recorder&) { spawn("child"); };
    frame();
    take();
    engine::RecordingCanvas canvas;
    world.draw(canvas);
    EXPECT_EQ(take(), (Lines{"a:draw", "child:draw", "a:drawend", "child:drawend"}));
}

// A destroyed instance runs nothing more in the frame, whichever handler destroyed it.
class DestroyedDuring : public FrameTest, public ::testing::WithParamInterface<const char*> {};

// a is created first, so its hook destroys b before b's turn in the same pass. Lines b wrote in
// earlier passes are legitimate; only those after "b:destroy" count as wrong.
TEST_P(DestroyedDuring, RunsNothingMoreThatFrame) {
    oneRoom();
    auto* a = spawn("a");
    auto* b = spawn("b");
    a->alarm[0] = 1;
    b->alarm[0] = 1;
    // With a second alarm due in the same frame, the alarm0 case also shows that none of b's
    // alarms fires after the destruction.
    b->alarm[1] = 1;
    const engine::Ref<Recorder> refB(b);
    a->hooks[GetParam()] = [b](Recorder&) { b->destroy(); };
    take();
    engine::FrameInput in;
    in.down = true;
    frame(in);
    engine::RecordingCanvas canvas;
    world.draw(canvas);
    Lines afterDestroy;
    bool destroyed = false;
    for (const std::string& line : take()) {
        if (line == "b:destroy") {
            EXPECT_FALSE(destroyed) << "Destroy ran twice";
            destroyed = true;
        } else if (destroyed && line.rfind("b:", 0) == 0) {
            afterDestroy.push_back(line);
        }
    }
    EXPECT_TRUE(destroyed);
    // The message is built only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(afterDestroy.empty()) << afterDestroy.front();
    // The reference turns false and the count drops at once, without waiting for another frame.
    EXPECT_FALSE(refB);
    EXPECT_EQ(world.count<Recorder>(), 1);
    // The hook holds b as a plain pointer and would run again in the next frame, so it must be
    // removed first.
    a->hooks.clear();  // b is let go at the end of the frame
    frame();
    world.draw(canvas);
    for (const std::string& line : take()) EXPECT_NE(line.rfind("b:", 0), 0u) << line;
}

INSTANTIATE_TEST_SUITE_P(Handlers, DestroyedDuring,
                         ::testing::Values("alarm0", "held", "step", "endstep", "draw"),
                         [](const auto& p) { return std::string(p.param); });

TEST_F(FrameTest, DestroyingTwiceRunsDestroyOnce) {
    auto* a = spawn("a");
    take();
    a->destroy();
    // No frame has run since the first call, so the reference to a can still be used here.
    world.destroy(*a);
    EXPECT_EQ(take(), (Lines{"a:destroy"}));
    frame();
    EXPECT_TRUE(take().empty());
}

// Alarms: set to n, the alarm fires exactly n frames later, once.
class AlarmDelay : public FrameTest, public ::testing::WithParamInterface<int> {};

TEST_P(AlarmDelay, FiresExactlyNFramesLaterOnce) {
    const int n = GetParam();
    auto* a = spawn("a");
    std::vector<long long> fired;
    a->hooks["alarm3"] = [&](Recorder& self) { fired.push_back(self.world().frame()); };
    a->alarm[3] = n;  // set before frame 1
    // Long enough for a wrongly repeating alarm to fire again at frame 2n: with n = 5, fifteen
    // frames run and only frame 5 may appear.
    frames(2 * n + 5);
    EXPECT_EQ(fired, (std::vector<long long>{n}));
    EXPECT_EQ(a->alarm[3], -1);

    // Set inside a Step: counted from that frame.
    fired.clear();
    // The hook runs in the next frame's Step, hence the plus one. With n = 2, nine frames have
    // passed, the alarm is set in frame 10 and fires in frame 12, because that frame's alarm pass
    // is over before Step.
    const long long setAt = world.frame() + 1;
    // The hook removes itself, or each Step would set the alarm anew. Erasing it while it runs is
    // allowed because note() calls a copy.
    a->hooks["step"] = [n](Recorder& self) {
        self.alarm[3] = n;
        self.hooks.erase("step");
    };
    frames(2 * n + 5);
    EXPECT_EQ(fired, (std::vector<long long>{setAt + n}));
}

INSTANTIATE_TEST_SUITE_P(Delays, AlarmDelay, ::testing::Values(1, 2, 5, 30),
                         [](const auto& p) { return "frames_" + std::to_string(p.param); });

TEST_F(FrameTest, NegativeAlarmsAreOff) {
    auto* a = spawn("a");
    a->alarm[0] = -1;
    a->alarm[1] = -5;
    take();
    frames(10);
    for (const std::string& line : take()) EXPECT_EQ(line.find("alarm"), std::string::npos) << line;
    // An alarm that is off is left as it was: neither counted down nor reset to -1.
    EXPECT_EQ(a->alarm[1], -5);
}

TEST_F(FrameTest, AnAlarmReArmedInItsHandlerFiresAgain) {
    auto* a = spawn("a");
    std::vector<long long> fired;
    a->hooks["alarm0"] = [&](Recorder& self) {
        fired.push_back(self.world().frame());
        // The new value must survive the handler's return, so the alarm cannot be switched off
        // after the handler runs. Set in frame 3, it fires in frame 6, then 9; the next would be
        // 12, beyond the ten frames.
        self.alarm[0] = 3;
    };
    a->alarm[0] = 3;
    frames(10);
    EXPECT_EQ(fired, (std::vector<long long>{3, 6, 9}));
}

TEST_F(FrameTest, AlarmsOfOneInstanceFireInIndexOrderAndStopWhenItIsDestroyed) {
    auto* a = spawn("a");
    // Set out of order on purpose. Alarm 5 is due too but must stay silent, as must Step, once
    // alarm 2's hook has destroyed the instance.
    a->alarm[5] = 1;
    a->alarm[0] = 1;
    a->alarm[2] = 1;
    a->hooks["alarm2"] = [](Recorder& self) { self.destroy(); };
    take();
    frame();
    EXPECT_EQ(take(), (Lines{"a:alarm0", "a:alarm2", "a:destroy"}));
}

TEST_F(FrameTest, ADerivedKindRunsItsBaseHandlerFirstAndInheritsTheRest) {
    spawn<Derived>("d");
    take();
    frame();
    EXPECT_EQ(take(), (Lines{"d:step", "d:derived_step", "d:endstep"}));
}

TEST_F(FrameTest, LoopsOverAKindVisitKindsBuiltOnItInCreationOrder) {
    spawn("a");
    // An unrelated kind in the middle of the creation order, which the Recorder loops must pass
    // over and only the count over Instance includes.
    world.create<Other>(0, 0);
    spawn<Derived>("b");
    spawn<Sprited>("c");
    spawn("d");

    Lines visited;
    world.each<Recorder>([&](Recorder& r) { visited.push_back(r.name); });
    EXPECT_EQ(visited, (Lines{"a", "b", "c", "d"}));
    visited.clear();
    world.each<Derived>([&](Recorder& r) { visited.push_back(r.name); });
    EXPECT_EQ(visited, (Lines{"b"}));

    EXPECT_EQ(world.count<Recorder>(), 4);
    EXPECT_EQ(world.count<Derived>(), 1);
    EXPECT_EQ(world.count<engine::Instance>(), 5);
    EXPECT_EQ(world.first<Recorder>()->name, "a");
    EXPECT_EQ(world.first<Derived>()->name, "b");

    take();
    world.destroyAll<Derived>();
    EXPECT_EQ(take(), (Lines{"b:destroy"}));
    EXPECT_FALSE(world.exists<Derived>());
    EXPECT_TRUE(world.exists<Recorder>());

    world.destroyAll<Recorder>();
    EXPECT_EQ(take(), (Lines{"a:destroy", "c:destroy", "d:destroy"}));
    EXPECT_FALSE(world.exists<Recorder>());
    EXPECT_EQ(world.first<Recorder>(), nullptr);
    EXPECT_TRUE(world.exists<Other>());
}

TEST_F(FrameTest, ALoopDoesNotVisitInstancesCreatedDuringIt) {
    spawn("a");
    spawn("b");
    int visits = 0;
    // Each visit adds an instance, so the loop ends only because its extent is fixed at the start:
    // two visits add two, making four.
    world.each<Recorder>([&](Recorder&) {
        ++visits;
        spawn("more");
    });
    EXPECT_EQ(visits, 2);
    EXPECT_EQ(world.count<Recorder>(), 4);
}

TEST_F(FrameTest, AsynchronousResultsReachEveryActiveInstanceInCreationOrder) {
    auto* a = spawn("a");
    spawn("b");
    auto* c = spawn("c");
    c->active = false;
    // a destroys itself while the result is being handed round, which must not make the loop skip
    // b.
    a->hooks["http7"] = [](Recorder& self) { self.destroy(); };
    take();
    world.deliver(&engine::Instance::onHttpResult, {.id = 7, .status = 0, .values = {}});
    EXPECT_EQ(take(), (Lines{"a:http7", "a:destroy", "b:http7"}));
    // The destroyed a has already left the list though no frame has run, while the inactive c
    // still counts: b and c make two.
    EXPECT_EQ(world.instances().size(), 2u);
}

}  // namespace
}  // namespace core_test
