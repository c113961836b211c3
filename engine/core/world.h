// World: every instance, the rooms and the room order, the frame, the animation
// requests, and the services a handler may use (log, random generator, sprites, device).
//
// One frame (runFrame): alarms that reach zero fire; then Pressed, Released, Global
// Held, Global Released and key presses; Step; End Step; the animation requests
// advance; then destroyed instances are let go. Key presses come before typed text.
// draw() then draws by depth (larger first), Draw then Draw End. Within one handler pass
// instances run in creation order; an instance created during a pass first runs in the
// next pass.
//
// A room change or restart asked for during a pass happens at the end of that pass, so
// no later pass of the frame runs in the old room: what a handler stopped (a sound, say)
// cannot be started again by the old room's Step. The rest of that frame runs only for
// the instances that lived on (the persistent ones); the new room's instances, made by
// its populate, first run in the next frame, as they would after a change at the frame's
// end. One asked for outside a pass (between frames, or by an animation's completion)
// happens at the end of the next frame, as it always did.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/instance.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/room.h"
#include "engine/core/tween.h"

namespace engine {

class Canvas;
class Platform;
class SpriteBank;

class World {
public:
    World(Log& log, Random& random, SpriteBank& sprites, Platform& platform);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Creates an instance of T at (x, y), at `depth` or the kind's own default, and runs
    // its Create handler at once.
    template <class T>
    T* create(double x, double y, std::optional<double> depth = std::nullopt) {
        auto owned = std::make_unique<T>();
        T* instance = owned.get();
        if (depth) instance->depth = *depth;
        adopt(std::move(owned), x, y);
        instance->onCreate();
        return instance;
    }

    // The instance with `id` if it exists and is a T.
    template <class T = Instance>
    T* find(std::uint64_t id) const {
        const auto it = byId_.find(id);
        return it == byId_.end() ? nullptr : dynamic_cast<T*>(it->second);
    }

    // Runs f(T&) on every existing, active instance of T or of kinds built on it, in
    // creation order. Instances created meanwhile are not visited.
    template <class T, class F>
    void each(F&& f) {
        const std::size_t end = instances_.size();
        for (std::size_t i = 0; i < end; ++i) {
            Instance* instance = instances_[i].get();
            if (!instance->alive_ || !instance->active) continue;
            if (T* typed = dynamic_cast<T*>(instance)) f(*typed);
        }
    }
    template <class T>
    int count() {
        int n = 0;
        each<T>([&n](T&) { ++n; });
        return n;
    }
    template <class T>
    bool exists() {
        return first<T>() != nullptr;
    }
    template <class T>
    T* first() {
        for (auto& owned : instances_)
            if (owned->alive_ && owned->active)
                if (T* typed = dynamic_cast<T*>(owned.get())) return typed;
        return nullptr;
    }
    template <class T>
    void destroyAll() {
        each<T>([](T& instance) { instance.destroy(); });
    }

    // Destroys `instance`: runs its Destroy handler once; references to it stop existing.
    void destroy(Instance& instance);

    // Rooms. The order in which they are added is the room order.
    void addRoom(Room room);
    // Enters the first room (also what a restart does).
    void start();
    // Moves to a room at the end of the current pass (by index in the room order, or by
    // name); see the top of this file.
    void gotoRoom(int index);
    bool gotoRoom(const std::string& name);
    void gotoNextRoom() { gotoRoom(roomIndex_ + 1); }
    // Discards everything at the end of the current pass and enters the first room again.
    void restart() {
        restartPending_ = true;
        askedInPass_ = askedInPass_ || inPass_;
    }
    // Runs after a restart has discarded everything, before the first room is entered.
    void onRestart(std::function<void(World&)> hook) { restartHook_ = std::move(hook); }
    int roomIndex() const { return roomIndex_; }
    int roomCount() const { return static_cast<int>(rooms_.size()); }
    Room& room() { return rooms_.at(static_cast<std::size_t>(roomIndex_)); }
    Room& room(int index) { return rooms_.at(static_cast<std::size_t>(index)); }
    // The current room's view rectangle (camera of view 0, or the whole room).
    Camera view() const;

    // Suspends every instance but `keep`; resumeAll() wakes them all.
    void suspendAllBut(const Instance* keep);
    void resumeAll();

    // Takes the press of this frame for the caller: the handlers still to run see no
    // press, and no handler sees that gesture held or lifted. One who acts on a press
    // (a promotion over the game) uses it so the press is not also one for what lies
    // beneath: a button's Released runs wherever its press began.
    void takePress();

    // One logic frame with this frame's input.
    void runFrame(const FrameInput& input);
    // Draws the current room into `canvas`.
    void draw(Canvas& canvas);
    // Hands an asynchronous result to every instance (between frames).
    void deliver(void (Instance::*handler)(const AsyncResult&), const AsyncResult& result);
    // Tells every instance that the window changed size (between frames).
    void deliverResize();
    // Whether any active instance takes typed text now.
    bool wantsText();

    // Frames run so far, and this frame's input.
    long long frame() const { return frame_; }
    const FrameInput& input() const { return input_; }

    // Every existing instance, in creation order.
    std::vector<Instance*> instances() const;

    Log& log() { return log_; }
    Random& random() { return random_; }
    SpriteBank& sprites() { return sprites_; }
    Platform& platform() { return platform_; }
    Tweens& tweens() { return tweens_; }

    // State of the game kept on the world (the game's globals), made on first use.
    template <class T>
    T& state() {
        auto& slot = states_[std::type_index(typeid(T))];
        if (!slot.has_value()) slot = std::make_shared<T>();
        return *std::any_cast<std::shared_ptr<T>&>(slot);
    }

private:
    void adopt(std::unique_ptr<Instance> instance, double x, double y);
    void enterRoom(int index);
    void endOfFrame();
    // Carries out a pending restart or room change; true when one happened.
    bool changeRoom();
    template <class F>
    void pass(F&& f);

    Log& log_;
    Random& random_;
    SpriteBank& sprites_;
    Platform& platform_;
    Tweens tweens_;
    std::vector<std::unique_ptr<Instance>> instances_;
    std::unordered_map<std::uint64_t, Instance*> byId_;
    std::uint64_t nextId_ = 100000;
    std::vector<Room> roomDefs_;  // as defined, for restarts
    std::vector<Room> rooms_;     // as the run has changed them
    int roomIndex_ = -1;
    std::optional<int> pendingRoom_;
    bool restartPending_ = false;
    std::function<void(World&)> restartHook_;
    FrameInput input_;
    bool pressTaken_ = false;  // the pointer is held by a press that was taken
    long long frame_ = 0;
    // Instances with this id or a later one sit out the rest of the frame (those made
    // by a room entered mid-frame).
    std::uint64_t frameCut_ = UINT64_MAX;
    bool inPass_ = false;       // a handler pass is running
    bool askedInPass_ = false;  // the pending change was asked for by one
    std::unordered_map<std::type_index, std::any> states_;
};

}  // namespace engine
