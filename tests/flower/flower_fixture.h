// Helpers shared by the flower tests: a test world holding the flower room as the game
// builds it, points on a petal's shape, and plucking a petal the way a player does.
#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "flower/o_controler.h"
#include "flower/o_flower.h"
#include "flower/o_lodyga.h"
#include "flower/o_petal.h"
#include "flower/room_flower.h"
#include "shell/globals.h"
#include "tests/support/test_world.h"

namespace flower_testing {

struct Point {
    double x = 0, y = 0;
};

// A point on the solid part of `petal`, along its axis (its angle from its position),
// in the middle of the solid run; nothing when the axis misses the shape.
inline std::optional<Point> pointOn(const engine::Instance& petal) {
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    const double c = std::cos(petal.image_angle * kRadians),
                 s = std::sin(petal.image_angle * kRadians);
    std::vector<double> solid;
    for (int t = 0; t <= 300; ++t)
        if (petal.containsPoint(petal.x + t * c, petal.y - t * s)) solid.push_back(t);
    if (solid.empty()) return std::nullopt;
    const double t = solid[solid.size() / 2];
    return Point{petal.x + t * c, petal.y - t * s};
}

// A world with a room that holds nothing by design (drawing needs a room).
inline void addEmptyRoom(engine::World& world) {
    engine::Room room;
    room.name = "empty";
    world.addRoom(room);
    world.start();
}

// The flower room as the game enters it, with the name already typed.
class FlowerGame : public testing_support::TestWorld {
public:
    explicit FlowerGame(unsigned long long seed = 1, std::string name = "Ala",
                        engine::Colour colour = engine::Colour::hex(0xFF3366))
        : TestWorld(seed) {
        Globals& g = globals(world);
        g.love_name = std::move(name);
        g.petal_color = colour;
        engine::Room room;
        room.name = "flower";
        room.populate = populate_flower;
        world.addRoom(room);
        world.start();
    }

    // Frames until the stem (60), the head (30) and the slowest ring (60) have grown.
    static constexpr int kBloomFrames = 150;
    void bloom() { frames(kBloomFrames + 2); }

    Globals& g() { return globals(world); }
    o_controler* controller() { return world.first<o_controler>(); }
    o_lodyga* stem() { return world.first<o_lodyga>(); }
    o_flower* flower() { return world.first<o_flower>(); }

    std::array<std::size_t, 3> ringSizes() {
        std::array<std::size_t, 3> sizes{0, 0, 0};
        if (o_flower* head = flower())
            for (int r = 0; r < 3; ++r)
                if (auto list = head->ringI(r)) sizes[static_cast<std::size_t>(r)] = list->size();
        return sizes;
    }

    // Presses on the first open petal (creation order), drags far away along it, lets
    // go and waits for a petal to go. False when no open petal could be pressed or none
    // went within the fade's time.
    bool pluckOne() {
        o_petal* target = nullptr;
        world.each<o_petal>([&target](o_petal& p) {
            if (!target && p.can_be_removed == 1 && p.alarm[0] < 0) target = &p;
        });
        if (!target) return false;
        const auto point = pointOn(*target);
        if (!point) return false;
        const double c = (point->x - target->x), s = (point->y - target->y);
        const double len = std::hypot(c, s);
        const int before = world.count<o_petal>();
        press(point->x, point->y);
        hold(point->x + c / len * 500, point->y + s / len * 500);
        release();
        for (int i = 0; i < 15 && world.count<o_petal>() == before; ++i) frames(1);
        return world.count<o_petal>() == before - 1;
    }
};

}  // namespace flower_testing
