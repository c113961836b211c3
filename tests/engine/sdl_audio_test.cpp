// Sound: the recorder's frame counting, sound lengths read from WAV files, the headless
// platform's recorder, and the mixer's channel priorities on SDL's dummy audio device.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/recording_audio.h"
#include "engine/platform/sdl/sdl_audio.h"
#include "engine/platform/sdl/sound_files.h"
#include "sdl_test_support.h"

namespace {

using Names = std::vector<std::string>;

// Writes a silent 16-bit PCM WAV file of `samples` sample frames.
void writeWav(const std::string& path, int freq, int channels, std::uint32_t samples) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // A sample frame holds one 2-byte sample for each channel: 44100 frames in stereo are 176400
    // bytes.
    const std::uint32_t data = samples * std::uint32_t(channels) * 2;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte tag and length. The header is 44 bytes long, so 36
    // of them count, plus the data.
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    // The format block is 16 bytes long, and the 1 after it marks plain PCM.
    u32(16);
    u16(1);
    u16(std::uint16_t(channels));
    u32(std::uint32_t(freq));
    // Bytes per second, then bytes per sample frame: 176400 and 4 for 44100 Hz stereo. They must
    // agree with the rate, channels and sample size around them.
    u32(std::uint32_t(freq * channels * 2));
    u16(std::uint16_t(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(data);
    const std::string zeros(data, '\0');
    out.write(zeros.data(), std::streamsize(zeros.size()));
}

// Ticks `audio` n times.
void ticks(engine::Audio& audio, int n) {
    for (int i = 0; i < n; ++i) audio.tick();
}

TEST(RecordingAudio, PlaysForExactlyItsLength) {
    for (const int length : {1, 2, 17, 60}) {
        engine::RecordingAudio audio;
        audio.setLength("snd", length);
        audio.play("snd", 0, false);
        for (int frame = 0; frame < length; ++frame) {
            // Checked before the tick, so the frame in which play was called counts as the first.
            // A sound of length 1 plays now and is over after one tick.
            EXPECT_TRUE(audio.isPlaying("snd")) << "length " << length << ", frame " << frame;
            audio.tick();
        }
        EXPECT_FALSE(audio.isPlaying("snd")) << "length " << length;
        EXPECT_TRUE(audio.playing().empty());
    }
}

TEST(RecordingAudio, UnmeasuredSoundsLastTheDefault) {
    engine::RecordingAudio audio;
    audio.play("snd_unknown", 0, false);
    // One tick short of the default length, so that the next tick is the one that must end it.
    ticks(audio, engine::RecordingAudio::kDefaultFrames - 1);
    EXPECT_TRUE(audio.isPlaying("snd_unknown"));
    audio.tick();
    EXPECT_FALSE(audio.isPlaying("snd_unknown"));
}

TEST(RecordingAudio, OverlappingPlaysEachKeepTheirOwnTime) {
    engine::RecordingAudio audio;
    audio.setLength("a", 10);
    audio.setLength("b", 4);
    audio.play("a", 0, false);
    // Time is now 5. The first "a" ends at 10, and "b", started here with length 4, ends at 9.
    ticks(audio, 5);
    audio.play("a", 0, false);  // the second one ends at 15
    audio.play("b", 0, false);
    EXPECT_EQ(audio.playing(), (Names{"a", "b"}));  // each name once, sorted
    ticks(audio, 4);
    EXPECT_EQ(audio.playing(), (Names{"a"}));
    ticks(audio, 1);  // frame 10: the first "a" ends, the second goes on
    EXPECT_TRUE(audio.isPlaying("a"));
    ticks(audio, 4);
    EXPECT_TRUE(audio.isPlaying("a"));
    // Frame 15, where the second "a" ends as well.
    ticks(audio, 1);
    EXPECT_FALSE(audio.isPlaying("a"));
    // The history has an entry for each play, while playing() gives a name once however many of
    // its plays overlap.
    EXPECT_EQ(audio.history(), (Names{"a", "a", "b"}));
}

TEST(RecordingAudio, PauseHoldsTimeLoopsLastAndStopAllEndsEverything) {
    engine::RecordingAudio audio;
    audio.setLength("once", 3);
    audio.setLength("rain", 3);
    audio.play("once", 1, false);
    audio.play("rain", 1, true);
    audio.pauseAll();
    // Far more ticks than the 3 frames either sound lasts: if paused time counted at all, "once"
    // would be gone.
    ticks(audio, 100);
    EXPECT_EQ(audio.playing(), (Names{"once", "rain"}));  // paused still counts as playing
    audio.resumeAll();
    // The pause came before any tick, so "once" still had its full 3 frames to run.
    ticks(audio, 3);
    EXPECT_EQ(audio.playing(), (Names{"rain"}));
    ticks(audio, 1000);
    EXPECT_TRUE(audio.isPlaying("rain"));
    audio.stopAll();
    EXPECT_TRUE(audio.playing().empty());
    // A stopped loop must not come back when time moves on.
    ticks(audio, 1);
    EXPECT_TRUE(audio.playing().empty());
    audio.play("once", 1, false);  // playing again after stopAll starts afresh
    EXPECT_TRUE(audio.isPlaying("once"));
}

class SoundFiles : public ::testing::Test {
protected:
    // The tests cause errors on purpose; they are read from the log instead of filling the test
    // output.
    void SetUp() override { log.toStderr(false); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    engine::Log log;
    // Made with the fixture, before SetUp runs. Each test has its own fixture object, and TearDown
    // removes the folder with all that was written in it.
    std::filesystem::path dir = sdl_test::tempDir("sounds");
};

TEST_F(SoundFiles, LengthIsSecondsTimesSixtyRoundedUp) {
    struct Case {
        int freq, channels;
        std::uint32_t samples;
        int frames;
    };
    // At 60 frames a second, 800 samples at 48000 Hz are exactly 1 frame and 801 begin a second
    // one. A single sample still gives 1, not 0. The channel count must not matter, since samples
    // here are counted per channel.
    for (const Case& c :
         {Case{44100, 2, 44100, 60}, Case{44100, 1, 44101, 61}, Case{22050, 2, 11025, 30},
          Case{48000, 1, 800, 1}, Case{48000, 1, 801, 2}, Case{44100, 1, 1, 1}}) {
        const std::string path = (dir / "s.wav").string();
        writeWav(path, c.freq, c.channels, c.samples);
        EXPECT_EQ(engine::wavLengthFrames(path, log), c.frames)
            << c.samples << " samples at " << c.freq;
    }
}

TEST_F(SoundFiles, UnreadableFilesAreLoggedAndSkipped) {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream((dir / "broken.wav").string()) << "not a wave file";
    writeWav((dir / "good.wav").string(), 44100, 1, 22050);
    std::ofstream((dir / "notes.txt").string()) << "ignored";
    // Names come from the file names alone: the broken file is listed too, "notes.txt" is not, and
    // the ending is dropped.
    EXPECT_EQ(engine::soundNames(dir.string()), (Names{"broken", "good"}));
    EXPECT_EQ(engine::wavLengthFrames((dir / "missing.wav").string(), log), -1);
    engine::RecordingAudio recorder;
    // Empties the log of the message about the missing file, so that the count below is that of
    // measureSounds alone.
    log.take();
    // The result is the number of sounds measured: "good" counts, "broken" gives the one log
    // entry.
    EXPECT_EQ(engine::measureSounds(dir.string(), recorder, log), 1);
    EXPECT_EQ(log.take().size(), 1u);
    recorder.play("good", 0, false);
    // 22050 samples at 44100 Hz are half a second, 30 frames. The default length could hide a
    // missing measurement, so the end is checked to the frame.
    ticks(recorder, 29);
    EXPECT_TRUE(recorder.isPlaying("good"));
    recorder.tick();
    EXPECT_FALSE(recorder.isPlaying("good"));
    EXPECT_TRUE(engine::soundNames((dir / "absent").string()).empty());
}

TEST(HeadlessSound, RecordsEverySoundForItsFileLength) {
    engine::Log log;
    log.toStderr(false);
    engine::SdlOptions options;
    options.headless = true;
    options.assetDir = PETALS_ASSET_DIR;
    options.dataDir = sdl_test::tempDir("data").string();
    engine::SdlPlatform platform(options);
    ASSERT_TRUE(platform.init(log));
    ASSERT_NE(platform.recorder(), nullptr);
    // The platform's audio is the recorder itself, so sounds played and ticks given through
    // audio() below reach it.
    EXPECT_EQ(&platform.audio(), platform.recorder());
    const std::string sounds = std::string(PETALS_ASSET_DIR) + "/sounds/";
    for (const char* name : {"snd_click", "snd_fireworks", "snd_rain"}) {
        const int frames = engine::wavLengthFrames(sounds + name + ".wav", log);
        // A failed reading gives -1, and the ticks below would then check nothing useful, so the
        // test stops here.
        ASSERT_GT(frames, 0) << name;
        platform.audio().play(name, 0, false);
        ticks(platform.audio(), frames - 1);
        EXPECT_TRUE(platform.audio().isPlaying(name)) << name;
        platform.audio().tick();
        EXPECT_FALSE(platform.audio().isPlaying(name)) << name;
    }
    std::filesystem::remove_all(options.dataDir);
}

// The mixer on SDL's dummy audio device, which plays in real time without sound.
class Mixer : public SoundFiles {
protected:
    void SetUp() override {
        SoundFiles::SetUp();
        // Must be set before the audio subsystem starts, which is when SDL picks its driver. The
        // override priority makes it win over a driver named in the environment.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        for (const char* name : {"a", "b", "c", "d"})
            writeWav((dir / (std::string(name) + ".wav")).string(), 8000, 1, 8000 * 20);
        audio = std::make_unique<engine::SdlAudio>(log);
        // Just two channels, so a third sound has to compete for one.
        ASSERT_TRUE(audio->open(dir.string(), 2));
    }
    void TearDown() override {
        // The mixer goes before the SDL subsystem it plays through, and the base class then
        // removes the folder its sounds came from.
        audio.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SoundFiles::TearDown();
    }
    std::unique_ptr<engine::SdlAudio> audio;
};

TEST_F(Mixer, LoadsEverySoundOfTheFolder) {
    EXPECT_EQ(audio->sounds(), (Names{"a", "b", "c", "d"}));
}

TEST_F(Mixer, BusyChannelsGoToTheLowestPriorityAtMostTheNewOne) {
    audio->play("a", 5, false);
    audio->play("b", 1, false);
    EXPECT_EQ(audio->playing(), (Names{"a", "b"}));
    audio->play("c", 0, false);  // ranks below everything playing: dropped
    EXPECT_EQ(audio->playing(), (Names{"a", "b"}));
    audio->play("c", 1, false);  // as important as "b": takes its channel
    EXPECT_EQ(audio->playing(), (Names{"a", "c"}));
    EXPECT_FALSE(audio->isPlaying("b"));
    audio->play("d", 9, false);  // takes the lowest, "c", not "a"
    EXPECT_EQ(audio->playing(), (Names{"a", "d"}));
    audio->play("b", 5, false);  // "a" (5) is now the lowest
    EXPECT_EQ(audio->playing(), (Names{"b", "d"}));
}

TEST_F(Mixer, EqualPrioritiesReplaceTheOldest) {
    audio->play("a", 2, false);
    audio->play("b", 2, false);
    audio->play("c", 2, false);
    // The third sound takes the channel of "a", the first started; "d" below then takes that of
    // "b", not of the newer "c".
    EXPECT_EQ(audio->playing(), (Names{"b", "c"}));
    audio->play("d", 2, false);
    EXPECT_EQ(audio->playing(), (Names{"c", "d"}));
}

TEST_F(Mixer, PausedSoundsStillPlayAndStopAllEndsThem) {
    // Looped, so that it cannot end by itself and only stopAll can account for its silence.
    audio->play("a", 0, true);
    audio->pauseAll();
    EXPECT_TRUE(audio->isPlaying("a"));
    audio->resumeAll();
    EXPECT_TRUE(audio->isPlaying("a"));
    audio->stopAll();
    EXPECT_FALSE(audio->isPlaying("a"));
    EXPECT_TRUE(audio->playing().empty());
}

TEST_F(Mixer, UnknownSoundsAreLoggedOnce) {
    // Drops whatever opening the mixer logged, leaving only what the two plays add.
    log.take();
    audio->play("snd_missing", 0, false);
    audio->play("snd_missing", 0, false);
    EXPECT_EQ(log.take().size(), 1u);
    EXPECT_TRUE(audio->playing().empty());
}

}  // namespace
