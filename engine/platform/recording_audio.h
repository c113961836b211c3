// RecordingAudio: sound without a device. It knows how long each sound lasts in frames
// and counts playing sounds down on every tick, so "is playing" behaves as with a real
// mixer, frame for frame, however fast the frames run.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/platform/platform.h"

namespace engine {

class RecordingAudio : public Audio {
public:
    // Sets how many frames `sound` lasts (sounds not set last kDefaultFrames).
    void setLength(const std::string& sound, int frames) { lengths_[sound] = frames; }
    static constexpr int kDefaultFrames = 60;

    void play(const std::string& sound, int priority, bool loop) override;
    bool isPlaying(const std::string& sound) const override;
    void stopAll() override { voices_.clear(); }
    void pauseAll() override { paused_ = true; }
    void resumeAll() override { paused_ = false; }
    std::vector<std::string> playing() const override;
    void tick() override;

    // Every play() so far, in order.
    const std::vector<std::string>& history() const { return history_; }

    // Plays what is playing here on `device` (from the start), paused if this is: what a
    // stand-in heard is handed on when the real device opens.
    void handOver(Audio& device) const;

private:
    struct Voice {
        std::string sound;
        int framesLeft;
        bool loop;
        int priority;
    };
    std::map<std::string, int> lengths_;
    std::vector<Voice> voices_;
    std::vector<std::string> history_;
    bool paused_ = false;
};

}  // namespace engine
