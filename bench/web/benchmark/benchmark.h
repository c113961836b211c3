// The part of Google Benchmark that bench/scenes.cpp uses, for the browser build, where
// the library is not to be had: each benchmark runs a fixed number of timed iterations
// (PETALS_BENCH_ITERATIONS, default 60) after a few untimed ones, on the page's clock,
// and prints one line "<name> <time per iteration> <unit> [counters]"; with
// PETALS_BENCH_FILTER set, only those whose names hold it run. The page's benchmark runs
// the same scenes as the desktop's, Engine and SdlDirect side by side.
//
// With WebGL the page's thread only issues the drawing, which the GPU process does
// later: the time is the page's thread's, from an idle GPU to the last call issued. With
// PETALS_BENCH_WHOLE set it is the whole frame's, as the desktop's figure holds its
// renderer's rasterizers: from an idle GPU until the GPU has done what was issued. Every
// timed stretch starts with the GPU idle, as a page's frame does after the wait for the
// display (otherwise the calls of the frames before fill the GPU's queue and a call waits
// for room in it); the GPU is waited for with a pixel read back, since a page's glFinish
// does not wait.
#pragma once

#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5_webgl.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace benchmark {

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond };

class State {
public:
    // What `for (auto _ : state)` holds: nothing, and not worth a warning.
    struct Value {
        ~Value() {}
    };
    explicit State(long iterations)
        : left_(iterations),
          iterations_(iterations),
          whole_(std::getenv("PETALS_BENCH_WHOLE") != nullptr) {}
    struct Iterator {
        State* state;
        bool operator!=(const Iterator&) const { return state->next(); }
        void operator++() {}
        Value operator*() const { return {}; }
    };
    Iterator begin() {
        ResumeTiming();
        return {this};
    }
    Iterator end() { return {this}; }
    void PauseTiming() {
        if (whole_) settle();
        timed_ += emscripten_get_now() - start_;
        if (!whole_) settle();
    }
    void ResumeTiming() {
        settle();
        start_ = emscripten_get_now();
    }
    std::map<std::string, double> counters;
    long iterations() const { return iterations_; }
    double millisPerIteration() const { return timed_ / double(iterations_); }

private:
    bool next() {
        if (left_-- > 0) return true;
        PauseTiming();
        return false;
    }
    // With WebGL, waits for the GPU to finish what was issued.
    static void settle() {
        if (emscripten_webgl_get_current_context() == 0) return;
        unsigned char pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    long left_, iterations_;
    bool whole_;
    double start_ = 0, timed_ = 0;
};

struct Benchmark {
    std::string name;
    std::function<void(State&)> run;
    TimeUnit unit = kNanosecond;
    Benchmark* Unit(TimeUnit u) {
        unit = u;
        return this;
    }
    Benchmark* UseRealTime() { return this; }  // the page's clock is real time already
    // The page's frame runs on its one thread: its real time is what the figures give.
    Benchmark* MeasureProcessCPUTime() { return this; }
};

inline std::vector<std::unique_ptr<Benchmark>>& registry() {
    static std::vector<std::unique_ptr<Benchmark>> all;
    return all;
}

inline Benchmark* RegisterBenchmark(const char* name, void (*run)(State&)) {
    registry().push_back(std::make_unique<Benchmark>(Benchmark{name, run}));
    return registry().back().get();
}

inline void Initialize(int*, char**) {}
inline bool ReportUnrecognizedArguments(int, char**) { return false; }
inline void Shutdown() {}

inline void RunSpecifiedBenchmarks() {
    const char* wanted = std::getenv("PETALS_BENCH_ITERATIONS");
    const long iterations = wanted ? std::atol(wanted) : 60;
    const char* filter = std::getenv("PETALS_BENCH_FILTER");
    for (const auto& b : registry()) {
        if (filter && b->name.find(filter) == std::string::npos) continue;
        State warm(5);
        b->run(warm);
        State state(iterations);
        b->run(state);
        const double ms = state.millisPerIteration();
        const double shown = b->unit == kMillisecond   ? ms
                             : b->unit == kMicrosecond ? ms * 1e3
                                                       : ms * 1e6;
        const char* unit = b->unit == kMillisecond ? "ms" : b->unit == kMicrosecond ? "us" : "ns";
        std::printf("%s %.4f %s", b->name.c_str(), shown, unit);
        for (const auto& [key, value] : state.counters) std::printf(" %s=%g", key.c_str(), value);
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("done\n");
    std::fflush(stdout);
}

}  // namespace benchmark
