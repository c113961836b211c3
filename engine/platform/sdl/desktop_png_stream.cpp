/*
 * Turns RGBA rows into PNG bytes as they arrive and writes the file in one go at the end. libpng
 * reaches the encoder's State through the pointers it was given, and its errors jump back into the
 * small functions that called it, which turn them into false. The stream copies each band into a
 * queue guarded by a mutex, and its thread feeds them to the encoder. The calls go in order:
 * addRows(), then end() or abandon(), then wait() or error().
 */
#include "engine/platform/sdl/desktop_png_stream.h"

#include <SDL.h>
#include <png.h>

#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "engine/platform/files.h"

namespace engine {

// libpng holds this object's address for both output and errors, so it must not move while the
// encoder lives; hence the unique_ptr.
struct PngRowEncoder::State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    int w = 0, h = 0, rows = 0;
    bool failed = false;
    std::string bytes;
    // A fixed array, because onError() leaves by a jump that runs no destructors.
    char message[256] = {};
};

namespace {

void appendBytes(png_structp png, png_bytep data, std::size_t length) {
    auto* state = static_cast<PngRowEncoder::State*>(png_get_io_ptr(png));
    state->bytes.append(reinterpret_cast<const char*>(data), length);
}

// The bytes go to memory, so there is nothing to flush.
void flushNothing(png_structp) {}

// An error ends the encoding with its words kept; nothing is printed to the terminal.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngRowEncoder::State*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng's calls that may fail, each behind its own jump point: an error jumps back into
// the function, so nothing in these has a destructor.
bool startPicture(PngRowEncoder::State& s) {
    // A jump point is valid only while the function that set it is running, so each of these
    // functions sets it anew.
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_write_fn(s.png, &s, appendBytes, flushNothing);
    png_set_IHDR(s.png, s.info, png_uint_32(s.w), png_uint_32(s.h), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(s.png, s.info);
    return true;
}

bool writeRows(PngRowEncoder::State& s, const std::uint8_t* rgba, int rows, int pitch) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    for (int y = 0; y < rows; ++y)
        png_write_row(s.png, const_cast<png_bytep>(rgba + std::ptrdiff_t(y) * pitch));
    return true;
}

bool endPicture(PngRowEncoder::State& s) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_write_end(s.png, s.info);
    return true;
}

}  // namespace

PngRowEncoder::PngRowEncoder(int w, int h) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.w = w, s.h = h;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, onError, onWarning);
    s.info = s.png ? png_create_info_struct(s.png) : nullptr;
    if (w <= 0 || h <= 0) std::snprintf(s.message, sizeof s.message, "an empty picture");
    // The tests run left to right, so libpng is never asked to start a picture without its structs
    // or with an empty size.
    s.failed = !s.info || w <= 0 || h <= 0 || !startPicture(s);
}

// Also right after a failed constructor: libpng accepts null pointers here.
PngRowEncoder::~PngRowEncoder() { png_destroy_write_struct(&state_->png, &state_->info); }

bool PngRowEncoder::addRows(const std::uint8_t* rgba, int rows, int pitch) {
    State& s = *state_;
    // With h = 100, a first band of 64 rows fits; a second makes 128 and is refused.
    if (s.failed || rows < 0 || s.rows + rows > s.h) {
        if (!s.failed && !s.message[0])
            std::snprintf(s.message, sizeof s.message, "more rows than the picture has");
        // Sets the flag and returns false in one step, so later calls fail too.
        return !(s.failed = true);
    }
    s.failed = !writeRows(s, rgba, rows, pitch);
    s.rows += rows;
    return !s.failed;
}

bool PngRowEncoder::finish(std::string& bytes, std::string& error) {
    State& s = *state_;
    // If 64 of 100 rows came, the message reads "64 of its 100 rows came", and the test below
    // skips endPicture().
    if (!s.failed && s.rows != s.h)
        std::snprintf(s.message, sizeof s.message, "%d of its %d rows came", s.rows, s.h);
    if (s.failed || s.rows != s.h || !endPicture(s)) {
        error = s.message[0] ? s.message : "the PNG could not be encoded";
        return false;
    }
    // The bytes are moved out, so a finished encoder has no second copy to give.
    bytes = std::move(s.bytes);
    return true;
}

namespace {

// The rows handed over, the encoder and the file at the end: on the stream's thread, or
// in the caller's frame when there is none.
class ThreadPngStream : public PngStream {
public:
    ThreadPngStream(int w, int h, std::string path)
        : encoder_(w, h), w_(w), path_(std::move(path)) {}
    // The thread uses the mutex, the queue and the encoder, so it must be joined before they are
    // destroyed. An unfinished stream is abandoned first, or the join would never end.
    ~ThreadPngStream() override {
        if (!ended_) abandon("the picture was never finished");
        wait();
    }

    // Starts the thread; false (rows are then encoded in the caller's frame) when SDL
    // cannot make one, with the reason in `why`.
    bool startThread(std::string& why) {
        // The thread keeps this pointer, so the stream must stay at its address until joined.
        thread_ = SDL_CreateThread(run, "png writer", this);
        if (!thread_) why = SDL_GetError();
        return thread_ != nullptr;
    }

    void addRows(const std::uint8_t* rgba, int rows, int pitch) override {
        if (ended_ || rows <= 0) return;
        if (!thread_) {
            encoder_.addRows(rgba, rows, pitch);
            return;
        }
        // Bands are packed without the pitch's padding. At w = 100, 64 rows take 64 * 400 = 25600
        // bytes, and encodeAll() gets the 64 back by dividing by 400.
        std::vector<std::uint8_t> band(std::size_t(rows) * std::size_t(w_) * 4);
        for (int y = 0; y < rows; ++y)
            std::memcpy(band.data() + std::size_t(y) * std::size_t(w_) * 4,
                        rgba + std::ptrdiff_t(y) * pitch, std::size_t(w_) * 4);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            bands_.push_back(std::move(band));
        }
        wake_.notify_one();
    }
    void end() override { stop(false, ""); }
    void abandon(const std::string& why) override { stop(true, why); }

    // Never blocks. Without a thread, ended_ is enough: the file was written inside end(), or
    // wait() has already joined the thread.
    bool finished() override { return ended_ && (!thread_ || SDL_AtomicGet(&done_) != 0); }
    void wait() override {
        // Returns only after end() or abandon(), since the thread sleeps until one of them wakes
        // it. Clearing the pointer makes a second wait() harmless.
        if (thread_) SDL_WaitThread(thread_, nullptr);
        thread_ = nullptr;
    }
    std::string error() override {
        // The join comes first so that the thread's last write to error_ is done before it is
        // read.
        wait();
        return error_;
    }

private:
    static int run(void* data) {
        auto* self = static_cast<ThreadPngStream*>(data);
        self->encodeAll();
        // Set last, so finished() turns true only when the file and error_ are settled.
        SDL_AtomicSet(&self->done_, 1);
        return 0;
    }

    void encodeAll() {
        for (;;) {
            std::vector<std::uint8_t> band;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // The condition is checked before sleeping, so a wake-up sent earlier is not lost.
                wake_.wait(lock, [this] { return !bands_.empty() || stopping_; });
                // Tested before the queue, so abandoning drops the bands still waiting.
                if (abandoned_) return;
                if (bands_.empty()) break;  // ended, every row encoded
                band = std::move(bands_.front());
                bands_.pop_front();
            }
            // Encoded outside the lock, so addRows() is not held up by compression. The result can
            // be ignored because the encoder remembers a failure and finish() reports it.
            encoder_.addRows(band.data(), int(band.size() / (std::size_t(w_) * 4)), w_ * 4);
        }
        writeFile();
    }

    void writeFile() {
        std::string bytes, error;
        if (!encoder_.finish(bytes, error) || !writeFileAtomic(path_, bytes, error))
            error_ = "cannot write " + path_ + " (" + error + ")";
    }

    void stop(bool abandoned, const std::string& why) {
        // The first end() or abandon() decides; a later one changes nothing.
        if (ended_) return;
        ended_ = true;
        // The thread leaves error_ alone in this case, because it returns before writeFile() once
        // it sees abandoned_.
        if (abandoned) error_ = why;
        if (!thread_) {
            if (!abandoned) writeFile();
            return;
        }
        {
            // Both flags change under one lock; otherwise the thread could see stopping_ alone and
            // write an abandoned picture.
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            abandoned_ = abandoned;
        }
        wake_.notify_one();
    }

    PngRowEncoder encoder_;
    int w_;
    std::string path_;
    std::string error_;  // the thread's once it is done, else the caller's
    bool ended_ = false;
    SDL_Thread* thread_ = nullptr;
    SDL_atomic_t done_{};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::vector<std::uint8_t>> bands_;
    bool stopping_ = false, abandoned_ = false;
};

}  // namespace

std::unique_ptr<PngStream> startThreadPngStream(int w, int h, const std::string& path,
                                                std::string& inFrame) {
    auto stream = std::make_unique<ThreadPngStream>(w, h, path);
    std::string why;
    // The stream is returned either way; inFrame is left untouched when the thread starts.
    if (!stream->startThread(why)) inFrame = "no worker for " + path + " (" + why + ")";
    return stream;
}

}  // namespace engine
