/*
 * Owns the instances and drives them through handler passes. Destroying one marks it dead and
 * takes it out of byId_ at once, but its memory stays until the list is swept after the passes, so
 * loops holding raw pointers keep working. Room changes and restarts are recorded as pending and
 * carried out by changeRoom(), either right after the pass that asked or in endOfFrame(). Ids come
 * from one rising counter, which lets frameCut_ tell instances made by a newly entered room from
 * those that lived on.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/platform.h"

namespace engine {

World::World(Log& log, Random& random, SpriteBank& sprites, Platform& platform)
    : log_(log), random_(random), sprites_(sprites), platform_(platform) {
    platform_.useLog(log_);
}

World::~World() = default;

// create() calls this before onCreate, so the handler already has its world, id and position and
// can be found by id.
void World::adopt(std::unique_ptr<Instance> instance, double x, double y) {
    instance->world_ = this;
    instance->id_ = nextId_++;
    instance->x = x;
    instance->y = y;
    if (const char* name = instance->defaultSprite()) instance->setSprite(name);
    byId_[instance->id_] = instance.get();
    instances_.push_back(std::move(instance));
}

void World::destroy(Instance& instance) {
    // A second call does nothing, including one made from within onDestroy.
    if (!instance.alive_) return;
    instance.alive_ = false;
    byId_.erase(instance.id_);
    instance.onDestroy();
    // Its animation requests end with it, so their handles stop existing at once.
    tweens_.dropTarget(instance.id_);
}

void World::addRoom(Room room) {
    roomDefs_.push_back(room);
    rooms_.push_back(std::move(room));
}

void World::start() { enterRoom(0); }

void World::gotoRoom(int index) {
    if (index < 0 || index >= roomCount()) {
        log_.line("no room number " + std::to_string(index) + "; staying");
        return;
    }
    // A later request replaces an earlier one that has not been carried out yet.
    pendingRoom_ = index;
    askedInPass_ = askedInPass_ || inPass_;
}

bool World::gotoRoom(const std::string& name) {
    for (int i = 0; i < roomCount(); ++i)
        if (rooms_[static_cast<std::size_t>(i)].name == name) {
            gotoRoom(i);
            return true;
        }
    log_.line("no room named " + name + "; staying");
    return false;
}

Camera World::view() const {
    if (roomIndex_ < 0) return {};
    const Room& r = rooms_[static_cast<std::size_t>(roomIndex_)];
    if (r.viewsEnabled && r.camera) return *r.camera;
    return {0, 0, double(r.width), double(r.height)};
}

void World::enterRoom(int index) {
    if (index < 0 || index >= roomCount()) {
        log_.line("no room number " + std::to_string(index) + " to enter");
        return;
    }
    // Everything but the persistent instances goes with the old room, without Destroy.
    for (auto& owned : instances_)
        if (owned->alive_ && !owned->persistent) {
            owned->alive_ = false;
            byId_.erase(owned->id_);
        }
    // Reached from changeRoom() only after a pass has finished its loop, so no index into
    // instances_ is in use when the list shrinks.
    std::erase_if(instances_, [](const auto& owned) { return !owned->alive_; });
    tweens_.dropDead(*this);
    roomIndex_ = index;
    Room& r = room();
    if (r.populate) r.populate(*this);
}

void World::suspendAllBut(const Instance* keep) {
    for (auto& owned : instances_) owned->active = owned.get() == keep;
}

void World::resumeAll() {
    for (auto& owned : instances_) owned->active = true;
}

void World::takePress() {
    if (!input_.pressed) return;
    input_.pressed = false;
    if (input_.down) {
        // A lift in the same frame came before the press, so it stays.
        input_.down = false;
        // Makes runFrame() hide the rest of this gesture in the frames that follow.
        pressTaken_ = true;
    } else {
        input_.released = false;  // pressed and lifted within the frame
    }
}

template <class F>
void World::pass(F&& f) {
    // The end is fixed first, so instances created by f wait for the next pass. Indexing is needed
    // because such a creation can reallocate the vector, which would break iterators.
    const std::size_t end = instances_.size();
    inPass_ = true;
    for (std::size_t i = 0; i < end; ++i) {
        Instance* instance = instances_[i].get();
        if (instance->alive_ && instance->active && instance->id_ < frameCut_) f(*instance);
    }
    // Cleared before the change, so a room asked for by populate counts as asked for outside a
    // pass and waits for endOfFrame().
    inPass_ = false;
    // What the pass asked for happens now, before any later pass.
    const std::uint64_t firstNew = nextId_;
    // If nextId_ is 100007 here, whatever populate makes gets 100007 or more and is skipped for
    // the rest of the frame, while persistent instances have lower ids and go on.
    if (askedInPass_ && changeRoom()) frameCut_ = firstNew;
}

void World::runFrame(const FrameInput& input) {
    ++frame_;
    input_ = input;
    frameCut_ = UINT64_MAX;
    if (pressTaken_) {
        // The taken gesture goes on unseen until its lift; a press in the frame of the
        // lift came after it and is a gesture of its own.
        if (input.released) {
            pressTaken_ = false;
            // With a lift alone this gives false, hiding the taken gesture's end. With a lift and
            // a new press still held it is also false, but down stays set for the new gesture. It
            // is true only if the new press was lifted within this frame too.
            input_.released = input.pressed && !input.down;
        } else if (input.pressed || !input.down) {
            pressTaken_ = false;  // its lift never came through: this is another gesture
        } else {
            input_.down = false;
        }
    }

    pass([](Instance& it) {
        for (int k = 0; k < Instance::kAlarms; ++k) {
            int& a = it.alarm[static_cast<std::size_t>(k)];
            // An alarm set to 3 fires in the third frame that counts it; 0 and negative values are
            // idle.
            if (a > 0 && --a == 0) {
                // Set to idle before the handler runs, so that onAlarm can set the same alarm
                // again.
                a = -1;
                it.onAlarm(k);
                if (!it.alive_) return;
            }
        }
    });

    if (input_.pressed)
        pass([&](Instance& it) {
            if (it.containsPoint(input_.x, input_.y)) it.onPressed();
        });
    if (input_.released)
        pass([&](Instance& it) {
            if (it.containsPoint(input_.x, input_.y)) it.onReleased();
        });
    // The flags are read afresh between passes, so a press taken in the Pressed pass also stops
    // this one.
    if (input_.down) pass([](Instance& it) { it.onGlobalHeld(); });
    if (input_.released) pass([](Instance& it) { it.onGlobalReleased(); });
    for (const Key key : input_.keys) pass([key](Instance& it) { it.onKey(key); });
    if (!input_.text.empty()) pass([this](Instance& it) { it.onText(input_.text); });

    pass([](Instance& it) { it.onStep(); });
    pass([](Instance& it) { it.onEndStep(); });

    pass([](Instance& it) {
        if (it.sprite && it.sprite->frameCount() > 0 && it.image_speed != 0) {
            it.image_index += it.image_speed;
            const double n = it.sprite->frameCount();
            // Wraps in both directions: with 4 frames, 4.5 becomes 0.5 and -0.5 becomes 3.5.
            if (it.image_index >= n || it.image_index < 0)
                it.image_index -= std::floor(it.image_index / n) * n;
        }
    });
    tweens_.advance(*this, frameCut_);
    endOfFrame();
}

void World::endOfFrame() {
    std::erase_if(instances_, [](const auto& owned) { return !owned->alive_; });
    // A completion handler may have asked for a room too.
    changeRoom();
    // Lifts the cut so that the new room's instances also get what is delivered between frames.
    frameCut_ = UINT64_MAX;
}

bool World::changeRoom() {
    askedInPass_ = false;
    // A restart wins over a pending room, which is dropped.
    if (restartPending_) {
        restartPending_ = false;
        pendingRoom_.reset();
        for (auto& owned : instances_) owned->alive_ = false;
        instances_.clear();
        byId_.clear();
        tweens_.clear();
        // Nothing of the old world waits for its transfers any more.
        platform_.http().cancelAll();
        // Undoes the run's changes to the rooms before the hook and populate see them. nextId_ is
        // not reset, so a Ref from before the restart cannot match a new instance.
        rooms_ = roomDefs_;
        if (restartHook_) restartHook_(*this);
        enterRoom(0);
        return true;
    }
    if (!pendingRoom_) return false;
    const int next = *pendingRoom_;
    // Emptied before entering, so a request made by populate is kept for the next changeRoom().
    pendingRoom_.reset();
    enterRoom(next);
    return true;
}

void World::draw(Canvas& canvas) {
    if (roomIndex_ < 0) return;
    const Room& r = room();
    const Camera v = view();
    const BackgroundLayer& bg = r.background;
    if (bg.sprite && bg.sprite->frameCount() > 0 && bg.sprite->width() > 0) {
        // A stretched background covers the room, and reaches down to the bottom of a
        // view taller than the room so a tall screen shows no bare strip.
        const double coverH = std::max(double(r.height), v.y + v.h - bg.y);
        const double xs = bg.stretch ? double(r.width) / bg.sprite->width() : 1.0;
        // In a room 1280 high with a view 1500 high, both from y 0, and bg.y 0, coverH is 1500, so
        // a sprite 500 high is scaled by 3.
        const double ys = bg.stretch ? coverH / bg.sprite->height() : 1.0;
        const double tile = bg.sprite->width() * xs;
        double left = 0, right = tile;
        if (bg.htiled) {
            // Starts at the tile edge at or left of the view: with tiles 100 wide and v.x = 250
            // the first copy is at 200, and with v.x = -30 it is at -100.
            left = std::floor(v.x / tile) * tile;
            right = v.x + v.w;
        }
        for (double bx = left; bx < right; bx += tile)
            canvas.drawSprite(*bg.sprite, 0, bx + bg.sprite->originX() * xs,
                              bg.y + bg.sprite->originY() * ys, xs, ys, 0, bg.blend, bg.alpha);
    }

    std::vector<Instance*> order;
    for (auto& owned : instances_)
        if (owned->alive_ && owned->active && owned->visible) order.push_back(owned.get());
    // Stable, so instances of equal depth are drawn in creation order.
    std::stable_sort(order.begin(), order.end(),
                     [](const Instance* a, const Instance* b) { return a->depth > b->depth; });
    for (Instance* it : order)
        if (it->alive_) it->onDraw(canvas);
    for (Instance* it : order)
        if (it->alive_) it->onDrawEnd(canvas);
}

void World::deliver(void (Instance::*handler)(const AsyncResult&), const AsyncResult& result) {
    pass([&](Instance& it) { (it.*handler)(result); });
    std::erase_if(instances_, [](const auto& owned) { return !owned->alive_; });
    // The pass may have changed the room and set the cut; left in place, it would bar the new
    // instances from the next delivery.
    frameCut_ = UINT64_MAX;
}

void World::deliverResize() {
    pass([](Instance& it) { it.onWindowResized(); });
    std::erase_if(instances_, [](const auto& owned) { return !owned->alive_; });
    frameCut_ = UINT64_MAX;
}

bool World::wantsText() {
    for (auto& owned : instances_)
        if (owned->alive_ && owned->active && owned->takesText()) return true;
    return false;
}

// The pointers are borrowed and hold only until dead instances are next swept or a room change
// discards them.
std::vector<Instance*> World::instances() const {
    std::vector<Instance*> out;
    for (const auto& owned : instances_)
        if (owned->alive_) out.push_back(owned.get());
    return out;
}

}  // namespace engine
