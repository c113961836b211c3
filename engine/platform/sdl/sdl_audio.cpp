/*
 * Plays loaded sounds on SDL_mixer channels and keeps, beside each channel, a record of what was
 * last started there. A successful open() comes first: until then play() and the stop, pause and
 * resume calls do nothing. play() looks the sound up, lets pickChannel() choose a channel, and
 * updates its record once playback has started. Records outlive their sounds, so queries ask the
 * mixer as well.
 */
#include "engine/platform/sdl/sdl_audio.h"

#include <SDL_mixer.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/sdl/sound_files.h"

namespace engine {

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    // Channels are halted first because they play straight from these chunks.
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
}

bool SdlAudio::open(const std::string& soundDir, int channels) {
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log_.line(std::string("sound: cannot open the audio device: ") + Mix_GetError());
        return false;
    }
    open_ = true;
    // Sized by what the mixer really allocated, so every index into channels_ is a channel it has.
    channels_.assign(static_cast<std::size_t>(Mix_AllocateChannels(std::max(1, channels))), {});
    for (const std::string& name : soundNames(soundDir)) {
        const std::string path = soundDir + "/" + name + ".wav";
        if (Mix_Chunk* chunk = Mix_LoadWAV(path.c_str()))
            chunks_[name] = chunk;
        else
            log_.line("sound: cannot load " + path + ": " + Mix_GetError());
    }
    return true;
}

// Returns the first idle channel, else the one to take over, else -1. With priorities 5, 3, 3
// started 1st, 7th and 4th, a sound of priority 4 skips channel 0, considers channel 1 and settles
// on channel 2, the older of the equals; a sound of priority 2 gets -1.
int SdlAudio::pickChannel(int priority) const {
    int best = -1;
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
        if (!Mix_Playing(ch)) return ch;
        const Channel& c = channels_[static_cast<std::size_t>(ch)];
        if (c.priority > priority) continue;
        if (best < 0) {
            best = ch;
            continue;
        }
        const Channel& b = channels_[static_cast<std::size_t>(best)];
        if (c.priority < b.priority || (c.priority == b.priority && c.started < b.started))
            best = ch;
    }
    return best;
}

void SdlAudio::play(const std::string& sound, int priority, bool loop) {
    if (!open_) return;
    const auto it = chunks_.find(sound);
    if (it == chunks_.end()) {
        // insert() reports true only for a new name, so a sound asked for again and again is
        // logged once.
        if (unknown_.insert(sound).second) log_.line("sound: no sound named " + sound);
        return;
    }
    const int ch = pickChannel(priority);
    if (ch < 0) return;  // every channel plays something more important
    Mix_HaltChannel(ch);
    if (Mix_PlayChannel(ch, it->second, loop ? -1 : 0) < 0) {
        log_.line("sound: cannot play " + sound + ": " + Mix_GetError());
        return;
    }
    channels_[static_cast<std::size_t>(ch)] = {sound, priority, ++plays_};
}

bool SdlAudio::isPlaying(const std::string& sound) const {
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch)
        if (channels_[static_cast<std::size_t>(ch)].sound == sound && Mix_Playing(ch)) return true;
    return false;
}

void SdlAudio::stopAll() {
    if (open_) Mix_HaltChannel(-1);
}

void SdlAudio::pauseAll() {
    if (open_) Mix_Pause(-1);
}

void SdlAudio::resumeAll() {
    if (open_) Mix_Resume(-1);
}

std::vector<std::string> SdlAudio::playing() const {
    std::vector<std::string> out;
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch)
        if (Mix_Playing(ch)) out.push_back(channels_[static_cast<std::size_t>(ch)].sound);
    // unique() drops only neighbouring duplicates, so the names are sorted first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<std::string> SdlAudio::sounds() const {
    std::vector<std::string> out;
    for (const auto& [name, chunk] : chunks_) out.push_back(name);
    return out;
}

}  // namespace engine
