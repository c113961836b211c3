// The game's globals: one flat table of named values that live for the whole run.
// Flags are the numbers 0 and 1. The table lives on the world (World::state), so every
// test world has its own; game code reaches it through globals(world).
#pragma once

#include <string>
#include <vector>

#include "engine/core/colour.h"
#include "engine/core/world.h"
#include "shell/game_value.h"

namespace engine {
class FieldSink;
}

struct Globals {
    using Colour = engine::Colour;

    std::vector<std::vector<Colour>> md_color;  // colour table: families of shades
    Colour petal_color = Colour::white();
    std::string love_name;
    int loves_you = 0;
    int petals_started = 0;
    std::string saveFileName = "KD_save.txt";
    std::string rate_page;
    std::string pub_location;
    std::string facebook_page;
    std::string playerName = "noone";
    int music = 1;
    int sound = 1;
    double highScore = 0;

    std::string admob_interstitial;
    std::string admob_banner;
    int admob_interstitial_ready = 0;
    int interstitial_timer = 2700;
    int interstitial_count = 5;
    int interstitial_timer_curr = 2700;
    int interstitial_count_curr = 5;
    int internet = 0;
    GameValue ads_error = 0.0;  // -1, or the error value of a load failure as it came
    std::string ads_result1, ads_result2, ads_result3;
    int admob_rewarded_ready = 0;

    double bLeftX = 0, bRightX = 0, bUpY = 0, bDownY = 0;
    double appScale = 1;
    double width = 0, height = 0, display_w = 0, display_h = 0;

    int txt_dismised = 0;
    int col_selected = 0;
    int col_dismised = 0;
    std::vector<std::string> arr;

    // Lists every global by its name.
    void describe(engine::FieldSink& out) const;
};

// The globals of `world`.
inline Globals& globals(engine::World& world) { return world.state<Globals>(); }
