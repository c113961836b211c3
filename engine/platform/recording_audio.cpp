/*
 * Simulates a mixer by keeping a list of voices with the frames each has left; play adds to it,
 * tick counts it down, and the queries read it.
 */
#include "engine/platform/recording_audio.h"

#include <algorithm>

namespace engine {

void RecordingAudio::play(const std::string& sound, int priority, bool loop) {
    const auto it = lengths_.find(sound);
    // The length is fixed here, so a later setLength does not alter a voice already playing.
    voices_.push_back({sound, it == lengths_.end() ? kDefaultFrames : it->second, loop, priority});
    history_.push_back(sound);
}

void RecordingAudio::handOver(Audio& device) const {
    for (const Voice& v : voices_) device.play(v.sound, v.priority, v.loop);
    // Pausing comes last, so that it covers the voices just started.
    if (paused_) device.pauseAll();
}

bool RecordingAudio::isPlaying(const std::string& sound) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.sound == sound; });
}

std::vector<std::string> RecordingAudio::playing() const {
    std::vector<std::string> out;
    for (const Voice& v : voices_) out.push_back(v.sound);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void RecordingAudio::tick() {
    if (paused_) return;
    for (Voice& v : voices_) --v.framesLeft;
    // Looped voices stay whatever their count, until stopAll.
    std::erase_if(voices_, [](const Voice& v) { return v.framesLeft <= 0 && !v.loop; });
}

}  // namespace engine
