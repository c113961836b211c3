/*
 * Lists the .wav files of a folder and works out how long each lasts in 60ths of a second. The
 * listing supplies bare names, measureSounds turns each back into a path, and only readable files
 * reach the recorder.
 */
#include "engine/platform/sdl/sound_files.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/recording_audio.h"

namespace engine {

std::vector<std::string> soundNames(const std::string& soundDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    // With an error code the iterator doesn't throw on a missing folder but equals the end, so the
    // list stays empty.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(soundDir, error))
        if (entry.is_regular_file(error) && entry.path().extension() == ".wav")
            names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

int wavLengthFrames(const std::string& path, Log& log) {
    SDL_AudioSpec format{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &format, &data, &bytes)) {
        log.line("sound: cannot read " + path + ": " + SDL_GetError());
        return -1;
    }
    SDL_FreeWAV(data);
    const long long frameBytes = (SDL_AUDIO_BITSIZE(format.format) / 8) * format.channels;
    // Both values are divisors below.
    if (frameBytes <= 0 || format.freq <= 0) {
        log.line("sound: " + path + " has no usable format");
        return -1;
    }
    // Whole sample frames, then seconds x 60 rounded up, in integers so that a sound of
    // exactly one second is 60 frames and not 61.
    const long long samples = bytes / frameBytes;
    // Adding freq - 1 rounds up: at 44100 Hz, 44101 samples give 61.
    return static_cast<int>((samples * 60 + format.freq - 1) / format.freq);
}

int measureSounds(const std::string& soundDir, RecordingAudio& recorder, Log& log) {
    int measured = 0;
    for (const std::string& name : soundNames(soundDir)) {
        const int frames = wavLengthFrames(soundDir + "/" + name + ".wav", log);
        // An unreadable file is skipped and not counted, and the rest are still measured.
        if (frames < 0) continue;
        recorder.setLength(name, frames);
        ++measured;
    }
    return measured;
}

}  // namespace engine
