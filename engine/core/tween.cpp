/*
 * Keeps a list of running requests that start() fills and advance() moves on by one frame per
 * call, writing eased values straight into the target's fields. A target is held by id and looked
 * up in the world at each update, so an instance that is gone shows as a failed find, not as a
 * stale pointer. Finished requests leave the list before their completion handlers run, so a
 * handler can start or cancel requests without disturbing the loop over them.
 */
#include "engine/core/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/instance.h"
#include "engine/core/world.h"

namespace engine {

double ease(Ease curve, double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (curve) {
        case Ease::Entrance: {  // back-out with a small overshoot
            constexpr double s = 1.3;
            const double u = t - 1;
            // Starts at 0 (u = -1), peaks near 1.06 at t of about 0.62, then sinks back to 1.
            return 1 + u * u * ((s + 1) * u + s);
        }
        case Ease::Exit: {  // back-in: a short wind-up, then away
            constexpr double s = 1.2;
            // Negative until t = 1.2 / 2.2, about 0.55; that stretch is the wind-up.
            return t * t * ((s + 1) * t - s);
        }
        case Ease::SnapBack: {  // elastic-out: a spring that rings down
            constexpr double period = 0.3;
            // At t = 1 this would give about 1.0005; the early return above is what makes the end
            // exact.
            return std::pow(2.0, -10 * t) *
                       std::sin((t - period / 4) * (2 * std::numbers::pi) / period) +
                   1;
        }
        case Ease::Release: {  // cubic-out
            const double u = 1 - t;
            return 1 - u * u * u;
        }
    }
    return t;
}

namespace {
double& property(Instance& instance, Prop prop) {
    switch (prop) {
        case Prop::X:
            return instance.x;
        case Prop::Y:
            return instance.y;
        case Prop::XScale:
        case Prop::Scale:
            return instance.image_xscale;
        case Prop::YScale:
            return instance.image_yscale;
        case Prop::Angle:
            return instance.image_angle;
    }
    return instance.x;
}
}  // namespace

TweenHandle Tweens::start(Instance& target, std::initializer_list<std::pair<Prop, double>> ends,
                          double seconds, Ease curve, OnEnd onEnd) {
    Request request{nextId_++, target.id(), {}, 0, 0, curve, onEnd};
    for (const auto& [prop, to] : ends) {
        if (prop == Prop::Scale) {
            // Two tracks, so each scale eases from its own starting value even when the two
            // differ.
            request.tracks.push_back({Prop::XScale, 0, to});
            request.tracks.push_back({Prop::YScale, 0, to});
        } else {
            request.tracks.push_back({prop, 0, to});
        }
    }
    // 0.25 s gives 15 frames; zero or negative seconds still give 1, so the request ends, with its
    // completion, on its first update.
    request.frames = std::max(1, static_cast<int>(std::lround(seconds / kFrameSeconds)));
    requests_.push_back(std::move(request));
    return {requests_.back().id};
}

bool Tweens::exists(TweenHandle handle) const {
    return handle.id != 0 && std::any_of(requests_.begin(), requests_.end(),
                                         [&](const Request& r) { return r.id == handle.id; });
}

void Tweens::cancel(TweenHandle handle) {
    std::erase_if(requests_, [&](const Request& r) { return r.id == handle.id; });
}

void Tweens::dropDead(World& world) {
    std::erase_if(requests_, [&](const Request& r) { return !world.find(r.target); });
}

void Tweens::dropTarget(std::uint64_t target) {
    std::erase_if(requests_, [target](const Request& r) { return r.target == target; });
}

void Tweens::advance(World& world, std::uint64_t cut) {
    struct Completion {
        std::uint64_t target;
        OnEnd onEnd;
    };
    std::vector<Completion> done;
    // Requests started by a completion wait for the next frame.
    const std::size_t count = requests_.size();
    std::vector<std::uint64_t> finished;
    for (std::size_t i = 0; i < count; ++i) {
        Request& request = requests_[i];
        Instance* target = world.find(request.target);
        if (!target) {
            // A request whose target is gone is removed without a completion.
            finished.push_back(request.id);
            continue;
        }
        if (!target->active) continue;  // a suspended target's animation waits
        if (request.target >= cut) continue;
        // A request that waited for a suspended target still has elapsed 0, so it starts from the
        // values found on waking.
        if (request.elapsed == 0)
            for (Track& track : request.tracks) track.from = property(*target, track.prop);
        ++request.elapsed;
        const bool end = request.elapsed >= request.frames;
        const double k = end ? 1.0 : ease(request.curve, double(request.elapsed) / request.frames);
        for (const Track& track : request.tracks)
            property(*target, track.prop) =
                end ? track.to : track.from + (track.to - track.from) * k;
        if (end) {
            finished.push_back(request.id);
            done.push_back({request.target, request.onEnd});
        }
    }
    std::erase_if(requests_, [&](const Request& r) {
        return std::find(finished.begin(), finished.end(), r.id) != finished.end();
    });
    for (const Completion& completion : done) {
        // Looked up again because an earlier completion in this loop may have destroyed this
        // target.
        Instance* target = world.find(completion.target);
        if (!target) continue;
        if (completion.onEnd == OnEnd::User0) target->onUser(0);
        if (completion.onEnd == OnEnd::User1) target->onUser(1);
    }
}

}  // namespace engine
