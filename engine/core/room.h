// Rooms: their definitions (size, view setup, background layer, the instances placed by
// design) and the settings that change while the system runs (cameras, viewports).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/colour.h"

namespace engine {

class Sprite;
class World;

struct Camera {
    double x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Camera&) const = default;
};

struct Viewport {
    int x = 0, y = 0, w = 0, h = 0;
    bool visible = false;
};

// A room layer with one background element.
struct BackgroundLayer {
    std::string name = "Backgrounds";
    double y = 0;
    const Sprite* sprite = nullptr;
    bool htiled = false;
    bool stretch = false;
    Colour blend = Colour::white();
    double alpha = 1;
};

struct Room {
    std::string name;
    int width = 800, height = 1280;
    bool viewsEnabled = false;
    std::optional<Camera> camera;  // the camera of view 0
    Viewport viewport;             // viewport 0
    BackgroundLayer background;
    // Places the room's instances when the room starts.
    std::function<void(World&)> populate;
};

}  // namespace engine
