// The sound files of the asset folder: sounds/<name>.wav, known by <name>.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Log;
class RecordingAudio;

// Names of the .wav files in `soundDir`, sorted; empty when the folder is missing.
std::vector<std::string> soundNames(const std::string& soundDir);

// How many frames (60 per second) the WAV file at `path` lasts, rounded up; -1 (logged)
// when it cannot be read. Needs no audio device.
int wavLengthFrames(const std::string& path, Log& log);

// Tells `recorder` the length of every sound in `soundDir`; returns how many it read.
int measureSounds(const std::string& soundDir, RecordingAudio& recorder, Log& log);

}  // namespace engine
