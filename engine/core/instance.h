// Instance: one object of a kind. A kind is a class derived from Instance (or from a
// base kind); its handlers are the virtual on...() methods, and a kind that "first runs
// its base kind's behaviour" calls Base::onX() at the start of its override. Kinds that
// do not override a handler take their base kind's.
//
// Instances are created and owned by the World (World::create), which runs onCreate at
// once, before the creator sets any field. Game code keeps Ref<T> handles, never raw
// pointers across frames.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/async.h"
#include "engine/core/colour.h"
#include "engine/core/input.h"

namespace engine {

class Canvas;
class FieldSink;
class Sprite;
class World;
struct Rect;

// Declares the kind's name, as dumps and logs show it.
#define ENGINE_KIND(NAME)                            \
    static constexpr std::string_view kKind = #NAME; \
    std::string_view kind() const override { return kKind; }

class Instance {
public:
    static constexpr int kAlarms = 12;

    virtual ~Instance() = default;
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    virtual std::string_view kind() const = 0;

    // Handlers; the defaults do nothing, except onDraw, which draws the instance's sprite.
    virtual void onCreate() {}
    virtual void onDestroy() {}
    virtual void onStep() {}
    virtual void onEndStep() {}
    virtual void onAlarm(int /*index*/) {}
    virtual void onDraw(Canvas& canvas);
    virtual void onDrawEnd(Canvas& /*canvas*/) {}
    virtual void onPressed() {}
    virtual void onReleased() {}
    virtual void onGlobalHeld() {}
    virtual void onGlobalReleased() {}
    virtual void onKey(Key /*key*/) {}
    // Text typed this frame (UTF-8), after the key presses; only while text input is on.
    virtual void onText(const std::string& /*text*/) {}
    // The window changed size and the view was fitted again (between frames).
    virtual void onWindowResized() {}
    virtual void onUser(int /*index*/) {}
    virtual void onImageLoaded(const AsyncResult& /*result*/) {}
    virtual void onHttpResult(const AsyncResult& /*result*/) {}
    virtual void onDialogResult(const AsyncResult& /*result*/) {}
    virtual void onAdsEvent(const AsyncResult& /*result*/) {}

    // Lists the kind's own fields by name (base kind's first) for the state dump.
    virtual void describe(FieldSink& /*out*/) const {}
    // Whether this instance takes typed text now (an open on-screen keyboard): while any
    // does, the device delivers letters as text instead of as keys.
    virtual bool takesText() const { return false; }
    // Sprite the world gives the instance before onCreate, or null for none.
    virtual const char* defaultSprite() const { return nullptr; }

    // Draws the sprite frame with the instance's position, scales, angle, blend and alpha.
    void drawSelf(Canvas& canvas) const;
    // Sets the sprite by name (null when unknown; logged).
    void setSprite(const std::string& name);
    // Whether (px, py) lies on the solid part of the current frame as drawn.
    bool containsPoint(double px, double py) const;
    // The collision shape's bounding box as it stands; false without a sprite.
    bool bbox(Rect& out) const;
    // Destroys this instance (runs onDestroy once).
    void destroy();

    std::uint64_t id() const { return id_; }
    bool alive() const { return alive_; }
    World& world() const { return *world_; }

    // Properties every instance has.
    double x = 0, y = 0;
    double depth = 0;
    bool visible = true;
    bool persistent = false;
    bool active = true;
    const Sprite* sprite = nullptr;
    double image_index = 0;
    double image_speed = 1;  // frames advanced per frame
    double image_xscale = 1, image_yscale = 1;
    double image_angle = 0;  // degrees, counter-clockwise, not wrapped
    double image_alpha = 1;
    Colour image_blend = Colour::white();
    std::array<int, kAlarms> alarm{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

    // The frame drawn: image_index wrapped into the sprite's frames.
    int frameIndex() const;

protected:
    Instance() = default;

private:
    friend class World;
    World* world_ = nullptr;
    std::uint64_t id_ = 0;
    bool alive_ = true;
};

}  // namespace engine
