// Rooms, persistence, restart, suspend/resume, weak references and pointer input.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/gfx/recording_canvas.h"
#include "tests/engine/core_fixture.h"
#include "tests/support/case_names.h"

namespace core_test {
namespace {

using Lines = std::vector<std::string>;

bool has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Three rooms; each places one recorder named after it; "start" also places a
// persistent one.
class RoomTest : public ::testing::Test, public CoreWorld {
protected:
    RoomTest() {
        for (const char* name : {"start", "middle", "end"}) {
            engine::Room room;
            room.name = name;
            room.width = 800;
            room.height = 1280;
            room.populate = [this, n = std::string(name)](engine::World& w) {
                w.state<Trace>().lines.push_back("populate " + n);
                spawn(n);
                if (n == "start") spawn("keeper")->persistent = true;
            };
            world.addRoom(room);
        }
    }
    Recorder* named(const std::string& name) {
        Recorder* found = nullptr;
        world.each<Recorder>([&](Recorder& r) {
            if (r.name == name) found = &r;
        });
        return found;
    }
};

// Where in the frame a room is asked for, and what runs after it in that frame.
struct ChangeCase {
    const char* handler;  // the start room's handler that asks for the next room
    Lines after;          // the trace from the change on
};

class RoomChangeDuringAPass : public RoomTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(RoomChangeDuringAPass, HappensAtTheEndOfThatPassAndOnlySurvivorsRunOn) {
    world.start();
    Recorder* start = named("start");
    ASSERT_NE(start, nullptr);
    start->alarm[0] = 1;
    start->hooks[GetParam().handler] = [](Recorder& self) { self.world().gotoNextRoom(); };
    take();
    engine::FrameInput in;
    in.released = true;  // the pointer is lifted over nobody (no sprites here)
    frame(in);
    Lines got = take();
    const auto change = std::find(got.begin(), got.end(), "populate middle");
    ASSERT_NE(change, got.end());
    // Nothing of the old room runs after the change; the keeper (persistent) goes on;
    // the new room's recorder first runs in the next frame.
    EXPECT_EQ(Lines(change, got.end()), GetParam().after);
    EXPECT_EQ(world.room().name, "middle");
    frame();
    EXPECT_EQ(take(), (Lines{"keeper:step", "middle:step", "keeper:endstep", "middle:endstep"}));
}

INSTANTIATE_TEST_SUITE_P(
    Passes, RoomChangeDuringAPass,
    ::testing::Values(ChangeCase{"alarm0",
                                 {"populate middle", "middle:create", "keeper:globalreleased",
                                  "keeper:step", "keeper:endstep"}},
                      ChangeCase{
                          "globalreleased",
                          {"populate middle", "middle:create", "keeper:step", "keeper:endstep"}},
                      ChangeCase{"step", {"populate middle", "middle:create", "keeper:endstep"}},
                      ChangeCase{"endstep", {"populate middle", "middle:create"}}),
    [](const auto& p) { return std::string(p.param.handler); });

TEST_F(RoomTest, ARoomEnteredMidFrameKeepsItsAnimationsForTheNextFrame) {
    world.start();
    Recorder* keeper = named("keeper");
    const auto kept =
        world.tweens().start(*keeper, {{engine::Prop::X, 60}}, 1.0, engine::Ease::Release);
    named("start")->hooks["step"] = [](Recorder& self) { self.world().gotoNextRoom(); };
    frame();
    Recorder* middle = named("middle");
    ASSERT_NE(middle, nullptr);
    // The survivor's animation moved in the frame of the change; one started by the new
    // room's instances waits, as it would after a change at the frame's end.
    EXPECT_GT(keeper->x, 0);
    EXPECT_TRUE(world.tweens().exists(kept));
    const auto fresh =
        world.tweens().start(*middle, {{engine::Prop::X, 60}}, 1.0 / 60, engine::Ease::Release);
    frame();
    EXPECT_FALSE(world.tweens().exists(fresh));
    EXPECT_EQ(middle->x, 60);
}

TEST_F(RoomTest, ARoomAskedForOutsideAPassIsEnteredAtTheEndOfTheNextFrame) {
    world.start();
    named("start")->alarm[0] = 1;
    take();
    world.gotoNextRoom();  // between frames, as a tool or a test asks
    frame();
    EXPECT_EQ(take(), (Lines{"start:alarm0", "start:step", "keeper:step", "start:endstep",
                             "keeper:endstep", "populate middle", "middle:create"}));
}

TEST_F(RoomTest, PersistentInstancesSurviveAndTheRestGoWithoutDestroy) {
    world.start();
    const engine::Ref<Recorder> start(named("start"));
    const engine::Ref<Recorder> keeper(named("keeper"));
    const auto startId = start.id();
    const auto keepId = keeper.id();
    ASSERT_TRUE(startId && keepId);
    const auto stay = world.tweens().start(*keeper.get(), {{engine::Prop::X, 50}}, 1.0,
                                           engine::Ease::Release, engine::OnEnd::User0);
    const auto gone = world.tweens().start(*start.get(), {{engine::Prop::X, 50}}, 1.0,
                                           engine::Ease::Release, engine::OnEnd::User0);
    take();
    ASSERT_TRUE(world.gotoRoom("end"));
    frame();
    const Lines got = take();
    EXPECT_FALSE(has(got, "start:destroy"));
    EXPECT_FALSE(start);
    EXPECT_EQ(start.id(), std::nullopt);
    EXPECT_EQ(world.find(*startId), nullptr);
    ASSERT_TRUE(keeper);
    EXPECT_EQ(keeper.id(), keepId);
    EXPECT_TRUE(world.tweens().exists(stay));
    EXPECT_FALSE(world.tweens().exists(gone));

    Lines names;
    world.each<Recorder>([&](Recorder& r) { names.push_back(r.name); });
    EXPECT_EQ(names, (Lines{"keeper", "end"}));

    frames(70);
    EXPECT_EQ(keeper->x, 50);
    const Lines later = take();
    EXPECT_EQ(std::count(later.begin(), later.end(), "keeper:user0"), 1);
}

TEST_F(RoomTest, GoingToARoomThatIsNotThereLogsAndStays) {
    world.start();
    log.take();
    EXPECT_FALSE(world.gotoRoom("nowhere"));
    world.gotoRoom(3);
    world.gotoRoom(-1);
    frame();
    EXPECT_EQ(world.roomIndex(), 0);
    EXPECT_EQ(log.take().size(), 3u);  // one line for each
    EXPECT_TRUE(named("start"));
}

TEST_F(RoomTest, RestartDiscardsEverythingAndEntersTheFirstRoomWithItsDefinitions) {
    world.start();
    world.gotoRoom(2);
    frame();
    ASSERT_EQ(world.roomIndex(), 2);
    Recorder* keeper = named("keeper");
    ASSERT_NE(keeper, nullptr);
    const engine::Ref<Recorder> keeperRef(keeper);
    const auto lastId = named("end")->id();
    const auto anim =
        world.tweens().start(*keeper, {{engine::Prop::Y, 9}}, 1.0, engine::Ease::Release);
    world.room(0).width = 5;
    world.room(0).viewsEnabled = true;
    world.room(0).camera = engine::Camera{1, 2, 3, 4};

    bool hookSawEmptyWorld = false;
    world.onRestart([&](engine::World& w) {
        hookSawEmptyWorld = w.instances().empty();
        w.state<Trace>().lines.push_back("restart hook");
    });
    keeper->hooks["step"] = [](Recorder& self) { self.world().restart(); };
    take();
    frame();
    const Lines got = take();

    EXPECT_TRUE(hookSawEmptyWorld);
    // The pass finishes, nobody's Destroy runs, the hook runs, then the first room fills;
    // nothing survives a restart, so nothing else runs in that frame.
    EXPECT_EQ(got, (Lines{"keeper:step", "end:step", "restart hook", "populate start",
                          "start:create", "keeper:create"}));
    EXPECT_EQ(world.roomIndex(), 0);
    EXPECT_FALSE(keeperRef);
    EXPECT_FALSE(world.tweens().exists(anim));
    EXPECT_EQ(world.tweens().size(), 0u);
    EXPECT_EQ(world.room(0).width, 800);
    EXPECT_FALSE(world.room(0).viewsEnabled);
    EXPECT_FALSE(world.room(0).camera.has_value());
    EXPECT_EQ(world.count<Recorder>(), 2);
    // Ids are never reused, not even after a restart; nor are request handles.
    for (engine::Instance* it : world.instances()) EXPECT_GT(it->id(), lastId);
    const auto fresh =
        world.tweens().start(*named("start"), {{engine::Prop::Y, 9}}, 1.0, engine::Ease::Release);
    EXPECT_NE(fresh.id, anim.id);
    EXPECT_FALSE(world.tweens().exists(anim));
}

TEST_F(RoomTest, RestartWinsOverARoomChangeInTheSameFrame) {
    world.start();
    world.gotoRoom(2);
    world.restart();
    frame();
    EXPECT_EQ(world.roomIndex(), 0);
    frame();
    EXPECT_EQ(world.roomIndex(), 0);
}

TEST_F(RoomTest, DrawingShowsTheCurrentRoomOnly) {
    sprites.add(makeSprite("s_test", 4, 4, 0, 0, {[](int, int) { return true; }}));
    world.start();
    world.gotoRoom(1);
    frame();
    take();
    engine::RecordingCanvas canvas;
    world.draw(canvas);
    EXPECT_EQ(take(), (Lines{"keeper:draw", "middle:draw", "keeper:drawend", "middle:drawend"}));
}

TEST(WorldWithoutRooms, StartingWithNoRoomLogsInsteadOfFailing) {
    CoreWorld w;
    w.world.start();
    EXPECT_EQ(w.world.roomIndex(), -1);
    EXPECT_FALSE(w.log.take().empty());
    w.world.runFrame({});
    engine::RecordingCanvas canvas;
    w.world.draw(canvas);
    EXPECT_TRUE(canvas.calls.empty());
}

// Suspending every instance but one, and resuming all.
class SuspendTest : public ::testing::Test, public CoreWorld {
protected:
    SuspendTest() {
        sprites.add(makeSprite("s_test", 4, 4, 0, 0,
                               {[](int, int) { return true; }, [](int, int) { return true; },
                                [](int, int) { return true; }, [](int, int) { return true; }}));
        oneRoom();
        keep = spawn<Sprited>("keep");
        sleeper = spawn<Sprited>("sleeper");
        take();
    }
    Recorder* keep = nullptr;
    Recorder* sleeper = nullptr;
};

TEST_F(SuspendTest, SuspendedInstancesRunNothingAreNotDrawnOrCountedAndTheirAnimationsWait) {
    sleeper->alarm[0] = 3;
    const auto anim = world.tweens().start(*sleeper, {{engine::Prop::X, 100}}, 10.0 / 60,
                                           engine::Ease::Release, engine::OnEnd::User1);
    frame();  // alarm at 2, animation one tenth in, frame 1
    const double xBefore = sleeper->x;
    const double indexBefore = sleeper->image_index;
    EXPECT_GT(xBefore, 0);

    world.suspendAllBut(keep);
    take();
    engine::FrameInput in;
    in.down = in.pressed = in.released = true;
    in.keys = {engine::Key::S};
    for (int i = 0; i < 20; ++i) frame(in);
    engine::RecordingCanvas canvas;
    world.draw(canvas);
    for (const std::string& line : take())
        EXPECT_EQ(line.rfind("sleeper:", 0), std::string::npos) << line;
    EXPECT_EQ(canvas.spritesNamed("s_test").size(), 1u);
    EXPECT_EQ(world.count<Recorder>(), 1);
    EXPECT_EQ(world.first<Recorder>(), keep);
    EXPECT_EQ(sleeper->x, xBefore);
    EXPECT_EQ(sleeper->image_index, indexBefore);
    EXPECT_EQ(sleeper->alarm[0], 2);
    EXPECT_TRUE(world.tweens().exists(anim));
    EXPECT_EQ(keep->image_index, 1);  // 21 frames on a 4-frame sprite

    world.resumeAll();
    EXPECT_EQ(world.count<Recorder>(), 2);
    frames(2);
    EXPECT_TRUE(has(take(), "sleeper:alarm0"));
    frames(7);
    EXPECT_EQ(sleeper->x, 100);
    Lines expected;
    for (int i = 0; i < 7; ++i)
        expected.insert(expected.end(),
                        {"keep:step", "sleeper:step", "keep:endstep", "sleeper:endstep"});
    expected.push_back("sleeper:user1");  // exactly once, at the tenth active frame
    EXPECT_EQ(take(), expected);
}

TEST_F(SuspendTest, ALoopDoesNotDestroySuspendedInstances) {
    world.suspendAllBut(keep);
    world.destroyAll<Recorder>();
    world.resumeAll();
    EXPECT_EQ(world.count<Recorder>(), 1);
    EXPECT_EQ(world.first<Recorder>(), sleeper);
}

// Weak references.
TEST(RefTest, TestsFalseOnceDestroyedAndNeverReachesANewerInstance) {
    CoreWorld w;
    auto* a = w.spawn<Derived>("a");
    const engine::Ref<Recorder> asBase(a);
    const engine::Ref<Derived> asDerived(a);
    const engine::Ref<Recorder> none;
    EXPECT_TRUE(asBase);
    EXPECT_EQ(asDerived.get(), a);
    EXPECT_EQ(asBase.id(), a->id());
    EXPECT_FALSE(none);
    EXPECT_EQ(none.id(), std::nullopt);

    const auto oldId = a->id();
    a->destroy();
    EXPECT_FALSE(asBase);
    EXPECT_FALSE(asDerived);
    EXPECT_EQ(asBase.get(), nullptr);
    EXPECT_EQ(asBase.id(), std::nullopt);
    w.world.runFrame({});  // the instance is let go

    std::uint64_t last = oldId;
    for (int i = 0; i < 50; ++i) {
        auto* made = w.spawn("n");
        EXPECT_GT(made->id(), last);
        last = made->id();
        if (i % 2 == 0) made->destroy();
    }
    EXPECT_FALSE(asBase);
    EXPECT_EQ(w.world.find(oldId), nullptr);
}

TEST(RefTest, AReferenceOfTheWrongKindFindsNothing) {
    CoreWorld w;
    auto* a = w.spawn("a");
    EXPECT_EQ(w.world.find<Derived>(a->id()), nullptr);
    EXPECT_EQ(w.world.find<Recorder>(a->id()), a);
    EXPECT_EQ(w.world.find(0), nullptr);
}

// Pointer input: Pressed and Released follow the mask; the global handlers do not.
class InputTest : public ::testing::Test, public CoreWorld {
protected:
    InputTest() {
        // 20 x 20, origin in the middle; frame 0 is solid on its left half only, frame 1
        // on its top half only.
        sprites.add(
            makeSprite("s_test", 20, 20, 10, 10,
                       {[](int px, int) { return px < 10; }, [](int, int py) { return py < 10; }}));
        sprites.add(makeSprite("s_half", 20, 20, 10, 10, {[](int px, int) { return px < 10; }}));
    }
    engine::FrameInput at(double x, double y, bool pressed, bool released) {
        engine::FrameInput in;
        in.x = x, in.y = y;
        in.pressed = pressed, in.released = released;
        in.down = pressed && !released;
        return in;
    }
};

struct HitCase {
    double xscale, yscale, angle;
    int frame;
    double px, py;  // pointer, relative to the instance
    bool hit;
};

class HitTest : public InputTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, PressedAndReleasedFollowTheSolidPixels) {
    const HitCase& c = GetParam();
    auto* a = spawn<Sprited>("a", 200, 300);
    a->image_xscale = c.xscale, a->image_yscale = c.yscale, a->image_angle = c.angle;
    a->image_index = c.frame;
    a->image_speed = 0;
    take();
    frame(at(200 + c.px, 300 + c.py, true, false));
    frame(at(200 + c.px, 300 + c.py, false, true));
    const Lines got = take();
    EXPECT_EQ(has(got, "a:pressed"), c.hit);
    EXPECT_EQ(has(got, "a:released"), c.hit);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, HitTest,
    ::testing::Values(HitCase{1, 1, 0, 0, -5, 0, true},    // left half is solid
                      HitCase{1, 1, 0, 0, 5, 0, false},    // inside the box, but clear
                      HitCase{1, 1, 0, 0, -11, 0, false},  // outside the image
                      HitCase{1, 1, 0, 1, 5, -5, true},    // frame 1: top half
                      HitCase{1, 1, 0, 1, -5, 5, false},
                      HitCase{2, 2, 0, 0, -15, 15, true},  // scaled up: reaches further
                      HitCase{2, 2, 0, 0, 15, 0, false},
                      HitCase{-1, 1, 0, 0, 5, 0, true},  // mirrored: the right half
                      HitCase{-1, 1, 0, 0, -5, 0, false},
                      HitCase{1, 1, 180, 0, 5, 0, true},  // turned half round
                      HitCase{1, 1, 90, 0, 0, 5, true},   // a quarter turn: left goes down
                      HitCase{1, 1, 90, 0, 0, -5, false}, HitCase{0, 1, 0, 0, -5, 0, false}),
    [](const auto& p) {
        const HitCase& c = p.param;
        return "scale_" + testing_support::numberName(c.xscale) + "_" +
               testing_support::numberName(c.yscale) + "_angle_" +
               testing_support::numberName(c.angle) + "_frame_" + std::to_string(c.frame) + "_at_" +
               testing_support::numberName(c.px) + "_" + testing_support::numberName(c.py) +
               (c.hit ? "_hits" : "_misses");
    });

// The collision shape's box as it stands: the solid part (left half) placed, scaled, turned.
struct BoxCase {
    double xscale, yscale, angle;
    engine::Rect want;
};

class BoundingBox : public InputTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBox, FollowsPlacementScaleAndRotation) {
    const BoxCase& c = GetParam();
    auto* a = world.create<Recorder>(100, 100);
    a->sprite = sprites.find("s_half");
    a->image_xscale = c.xscale, a->image_yscale = c.yscale, a->image_angle = c.angle;
    engine::Rect box;
    ASSERT_TRUE(a->bbox(box));
    EXPECT_NEAR(box.left, c.want.left, 1e-9);
    EXPECT_NEAR(box.top, c.want.top, 1e-9);
    EXPECT_NEAR(box.right, c.want.right, 1e-9);
    EXPECT_NEAR(box.bottom, c.want.bottom, 1e-9);
    engine::Rect untouched{1, 2, 3, 4};
    EXPECT_FALSE(world.create<Recorder>(0, 0)->bbox(untouched));
}

INSTANTIATE_TEST_SUITE_P(Shapes, BoundingBox,
                         ::testing::Values(BoxCase{1, 1, 0, {90, 90, 100, 110}},
                                           BoxCase{2, 2, 0, {80, 80, 100, 120}},
                                           BoxCase{-1, 1, 0, {100, 90, 110, 110}},
                                           BoxCase{1, 1, 90, {90, 100, 110, 110}},
                                           BoxCase{1, 1, 180, {100, 90, 110, 110}}),
                         [](const auto& p) {
                             return "scale_" + testing_support::numberName(p.param.xscale) + "_" +
                                    testing_support::numberName(p.param.yscale) + "_angle_" +
                                    testing_support::numberName(p.param.angle);
                         });

TEST_F(InputTest, PressedNeedsASpriteAndGlobalHandlersReachEveryone) {
    auto* over = spawn<Sprited>("over", 100, 100);
    auto* far = spawn<Sprited>("far", 600, 600);
    spawn("bare", 100, 100);  // no sprite: never pressed
    over->image_speed = far->image_speed = 0;
    take();
    frame(at(95, 100, true, false));
    EXPECT_EQ(take(),
              (Lines{"over:pressed", "over:held", "far:held", "bare:held", "over:step", "far:step",
                     "bare:step", "over:endstep", "far:endstep", "bare:endstep"}));
    for (int i = 0; i < 3; ++i) {
        engine::FrameInput in = at(300, 300, false, false);
        in.down = true;
        frame(in);
        const Lines got = take();
        EXPECT_TRUE(has(got, "over:held") && has(got, "far:held") && has(got, "bare:held"));
    }
    // Lifted over "far" although the press began on "over".
    frame(at(595, 600, false, true));
    EXPECT_EQ(take(), (Lines{"far:released", "over:globalreleased", "far:globalreleased",
                             "bare:globalreleased", "over:step", "far:step", "bare:step",
                             "over:endstep", "far:endstep", "bare:endstep"}));
    frame(at(595, 600, false, false));
    for (const std::string& line : take()) EXPECT_EQ(line.find("held"), std::string::npos) << line;
}

// A taken press: the taker acts in its Step; "under" lies beneath it, created after it.
// Neither the rest of the press frame nor the hold and the lift reach anyone; the next
// gesture does. A frame may hold the lift of the taken gesture and a new press.
TEST_F(InputTest, ATakenPressReachesNoOneUntilItsLift) {
    auto* taker = spawn("taker", 100, 100);
    auto* under = spawn<Sprited>("under", 100, 100);
    under->image_speed = 0;
    take();
    bool taking = true;
    under->hooks["step"] = [](Recorder& r) {
        const engine::FrameInput& in = r.world().input();
        Lines& trace = r.world().state<Trace>().lines;
        if (in.pressed) trace.push_back("under:sawpress");
        if (in.down) trace.push_back("under:sawdown");
        if (in.released) trace.push_back("under:sawrelease");
    };
    const auto seen = [&] {
        Lines out;
        for (const std::string& line : take())
            if (line.rfind("under:", 0) == 0 && line != "under:step" && line != "under:endstep")
                out.push_back(line);
        return out;
    };

    // Suspended beneath the taker in the press frame, as under a promotion.
    world.suspendAllBut(taker);
    taker->hooks["step"] = [&](Recorder& r) {
        if (!taking || !r.world().input().pressed) return;
        r.world().resumeAll();
        r.world().takePress();
    };
    frame(at(95, 100, true, false));
    EXPECT_EQ(seen(), Lines{}) << "the rest of the press frame sees no press";
    engine::FrameInput held = at(95, 100, false, false);
    held.down = true;
    frame(held);
    frame(held);
    EXPECT_EQ(seen(), Lines{}) << "nor the hold";
    taking = false;
    frame(at(95, 100, false, true));
    EXPECT_EQ(seen(), Lines{}) << "nor the lift, where a button's Released would act";

    // The next gesture is anyone's again.
    frame(at(95, 100, true, false));
    EXPECT_EQ(seen(), (Lines{"under:pressed", "under:held", "under:sawpress", "under:sawdown"}));
    frame(at(95, 100, false, true));
    EXPECT_EQ(seen(), (Lines{"under:released", "under:globalreleased", "under:sawrelease"}));

    // The taken gesture's lift and a new press in one frame: the new press is seen.
    taking = true;
    frame(at(95, 100, true, false));
    taking = false;
    seen();
    engine::FrameInput liftAndPress = at(95, 100, true, true);
    liftAndPress.down = true;
    frame(liftAndPress);
    EXPECT_EQ(seen(), (Lines{"under:pressed", "under:held", "under:sawpress", "under:sawdown"}));
    frame(at(95, 100, false, true));
    seen();

    // Pressed and lifted within the frame it was taken in: nothing is left to hide.
    taking = true;
    frame(at(95, 100, true, true));
    EXPECT_EQ(seen(), (Lines{"under:pressed", "under:released", "under:globalreleased"}))
        << "handlers before the take ran as usual";
    taking = false;
    frame(at(95, 100, true, false));
    EXPECT_TRUE(has(seen(), "under:sawpress"));
}

}  // namespace
}  // namespace core_test
