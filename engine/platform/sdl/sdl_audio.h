// SdlAudio: sound through SDL_mixer. Every sounds/<name>.wav is loaded once when the
// device opens. A fixed set of channels plays them; each channel remembers the sound
// and the priority it was started with, so when every channel is busy a new sound takes
// the channel of the lowest priority that is at most its own (the oldest such), and is
// dropped when all playing sounds rank higher.
//
// Paused sounds still count as playing. tick() has nothing to do: the mixer keeps time.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/platform.h"

struct Mix_Chunk;

namespace engine {

class Log;

class SdlAudio : public Audio {
public:
    static constexpr int kChannels = 16;

    explicit SdlAudio(Log& log) : log_(log) {}
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the audio device and loads the sounds of `soundDir`; false (logged) when the
    // device cannot be opened. SDL's audio subsystem must be initialised.
    bool open(const std::string& soundDir, int channels = kChannels);

    void play(const std::string& sound, int priority, bool loop) override;
    bool isPlaying(const std::string& sound) const override;
    void stopAll() override;
    void pauseAll() override;
    void resumeAll() override;
    std::vector<std::string> playing() const override;

    // Names of the sounds loaded.
    std::vector<std::string> sounds() const;

private:
    struct Channel {
        std::string sound;
        int priority = 0;
        unsigned long long started = 0;  // play() count when it started: older is smaller
    };
    int pickChannel(int priority) const;

    Log& log_;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<Channel> channels_;
    unsigned long long plays_ = 0;
    std::set<std::string> unknown_;  // names already logged as missing
};

}  // namespace engine
