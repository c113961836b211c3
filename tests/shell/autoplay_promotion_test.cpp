// The built-in player meets the promotion overlay: it finishes what it was doing, taps
// the close mark once the overlay takes presses, and plays on. Its events are played
// through the test world's pointer, as the run loop feeds them to the real input path.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/autoplay.h"
#include "engine/gfx/sprite.h"
#include "flower/o_petal.h"
#include "game/rooms.h"
#include "options/o_keyboard.h"
#include "services/o_HOUSE_APP.h"
#include "shell/run_options.h"
#include "tests/support/test_world.h"

namespace {

struct PlayedWorld : testing_support::TestWorld {
    PlayedWorld() {
        world.state<RunOptions>().seed = 5;
        add_game_rooms(world);
        world.start();
    }
    ~PlayedWorld() {
        for (long long id = 1; id <= 100; ++id) world.sprites().remove(engine::loadedImageName(id));
    }
    // One frame of the player's events.
    void play() {
        bool moved = false;
        for (const ScriptEvent& e : player.next(world)) {
            if (e.type == ScriptEvent::Type::Down) press(e.x, e.y), moved = true;
            if (e.type == ScriptEvent::Type::Move) hold(e.x, e.y), moved = true;
            if (e.type == ScriptEvent::Type::Up) release(), moved = true;
        }
        if (!moved) frames(1);
    }
    // The promotion server's two answers: a 480 x 720 picture, then another app.
    void promotionArrives() {
        o_HOUSE_APP* house = world.first<o_HOUSE_APP>();
        ASSERT_NE(house, nullptr);
        world.sprites().add(std::make_unique<engine::Sprite>(
            engine::loadedImageName(house->promo_image), 480, 720, 0, 0));
        engine::AsyncResult picture;
        picture.id = house->promo_image;
        world.deliver(&engine::Instance::onImageLoaded, picture);
        engine::AsyncResult id;
        id.id = static_cast<long long>(std::get<double>(house->promo_url));
        id.values["result"] = "com.petals.daisychain";
        world.deliver(&engine::Instance::onHttpResult, id);
    }
    bool logged(const std::string& line) {
        for (const std::string& l : log.take()) seen.push_back(l);
        return std::find(seen.begin(), seen.end(), line) != seen.end();
    }

    Autoplay player;
    std::vector<std::string> seen;
};

TEST(AutoplayPromotion, ClosesTheOverlayByItsMarkAndPlaysOn) {
    // The overlay comes while the player types, and again while it plucks petals.
    for (const bool plucking : {false, true}) {
        SCOPED_TRACE(plucking ? "while plucking" : "while typing");
        PlayedWorld pw;
        int frame = 0;
        for (; frame < 3000; ++frame) {
            const bool ready =
                plucking ? pw.world.room().name == "flower" && pw.world.first<o_petal>() != nullptr
                         : pw.world.exists<o_keyboard>();
            if (ready) break;
            pw.play();
        }
        ASSERT_LT(frame, 3000) << "the player got going";
        pw.promotionArrives();
        for (frame = 0; frame < 200 && pw.world.exists<o_HOUSE_APP>(); ++frame) pw.play();
        EXPECT_FALSE(pw.world.exists<o_HOUSE_APP>()) << "the player closed it";
        EXPECT_TRUE(pw.logged("House add dismissed"));
        EXPECT_FALSE(pw.logged("House add clicked"));
        EXPECT_TRUE(pw.platform.journal().opened.empty()) << "no page was opened";
        // And a game is played to its end.
        const int before = pw.player.games();
        for (frame = 0; frame < 4000 && pw.player.games() == before; ++frame) pw.play();
        EXPECT_EQ(pw.player.games(), before + 1);
    }
}

}  // namespace
