// Animation requests: numeric properties of one instance eased from their values at the
// request's first update to end values over a time in seconds. Time is counted on the
// frame clock (1/60 s per frame), so headless runs behave exactly like windowed ones.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace engine {

class Instance;
class World;

enum class Ease {
    Entrance,  // grows, drop-ins, presses: overshoots a little, a pop
    Exit,      // fly-outs: pulls back, then accelerates away
    SnapBack,  // a released petal: springs around its end value
    Release,   // a released button: settles softly
};

enum class Prop { X, Y, XScale, YScale, Angle, Scale /* both scales */ };

// What runs on the target when the request ends.
enum class OnEnd { Nothing, User0, User1 };

struct TweenHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// The easing curve's progress at t in [0, 1]; 0 at 0 and exactly 1 at 1.
double ease(Ease curve, double t);

class Tweens {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    // Starts a request on `target`; returns its handle.
    TweenHandle start(Instance& target, std::initializer_list<std::pair<Prop, double>> ends,
                      double seconds, Ease curve, OnEnd onEnd = OnEnd::Nothing);
    // True while the request runs.
    bool exists(TweenHandle handle) const;
    // Stops the request where it is, without its completion.
    void cancel(TweenHandle handle);
    // Advances every request by one frame; completions run after all have moved.
    // Targets with an id of `cut` or later wait (they joined mid-frame with a new room).
    void advance(World& world, std::uint64_t cut = UINT64_MAX);
    // Drops every request (room change for non-persistent targets, restart).
    void clear() { requests_.clear(); }
    // Drops the requests whose target is gone (after a room change).
    void dropDead(World& world);
    // Drops the requests of one target (when it is destroyed).
    void dropTarget(std::uint64_t target);
    std::size_t size() const { return requests_.size(); }

private:
    struct Track {
        Prop prop;
        double from = 0, to = 0;
    };
    struct Request {
        std::uint64_t id;
        std::uint64_t target;
        std::vector<Track> tracks;
        int frames;       // duration in frames
        int elapsed = 0;  // frames done; 0 until the first update
        Ease curve;
        OnEnd onEnd;
    };
    std::vector<Request> requests_;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
