// The longest frame while the HTTP client receives: a loopback server sends a picture
// byte by byte, 1 ms apart, and the engine's frame (logic and drawing of 100 turning
// sprites, plus the hand-over of finished transfers) runs for a few seconds. Each
// frame's time is kept; the counters are the median and the longest frame, beside the
// same scene without a transfer. Pictures that complete become sprites on the frame
// that delivers them, so that cost is in the measurement too.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "bench/bench_game.h"
#include "engine/core/instance.h"
#include "engine/core/world.h"
#include "engine/gfx/sprite.h"

namespace {

using Clock = std::chrono::steady_clock;

class Turner : public engine::Instance {
public:
    ENGINE_KIND(Turner)
    void onStep() override { image_angle += 2; }
};

// The scene both benchmarks draw: one room of 100 turning sprites.
void addTurners(engine::World& world, engine::Random& random, engine::SdlPlatform& platform) {
    engine::Room room;
    room.name = "turners";
    world.addRoom(room);
    world.start();
    for (int i = 0; i < 100; ++i) {
        const double x = random.real(0, 800), y = random.real(0, 1280);
        auto* it = world.create<Turner>(x, y);
        it->sprite = platform.sprites().find(i % 2 ? "s_mini_firework" : "s_center_t1");
        it->image_speed = 0;
    }
}

// A small noisy PNG (about 2.3 KiB, so about 2.5 s a transfer).
std::string picture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 24, 24, 32, SDL_PIXELFORMAT_RGBA32);
    auto* p = static_cast<std::uint8_t*>(s->pixels);
    std::uint32_t noise = 2463534242u;  // xorshift: incompressible, so the body stays long
    for (int i = 0; i < 24 * 24 * 4; ++i) {
        noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
        p[i] = std::uint8_t(noise);
    }
    std::vector<char> buffer(64 << 10);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    IMG_SavePNG_RW(s, rw, 0);
    const auto size = static_cast<std::size_t>(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::string(buffer.data(), size);
}

// Serves /slow.png one byte at a time, 1 ms apart.
class TrickleServer {
public:
    TrickleServer() : body_(picture()) {
        server_.new_task_queue = [] { return new httplib::ThreadPool(4); };
        server_.Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "image/png", [this](std::size_t offset, httplib::DataSink& sink) {
                    if (stopping_) return false;
                    if (offset >= body_.size()) {
                        sink.done();
                        return true;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    return sink.write(body_.data() + offset, 1);
                });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~TrickleServer() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::size_t bodySize() const { return body_.size(); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/slow.png"; }

private:
    std::string body_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
};

void BM_FrameWhileReceiving(benchmark::State& state) {
    const bool receiving = state.range(0) != 0;
    bench::BenchGame& game = bench::sharedGame();
    engine::SdlPlatform& platform = game.platform();
    engine::Random random{12345};
    engine::World world(game.log(), random, platform.sprites(), platform);
    addTurners(world, random, platform);
    TrickleServer server;
    const engine::FrameInput idle;
    std::vector<double> frames;
    long long pictures = 0;
    for (auto _ : state) {
        if (receiving) platform.http().loadImage(server.url());
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < end) {
            const auto start = Clock::now();
            // The platform hands finished transfers over here, as in the run loop.
            for (const engine::AsyncEvent& e : platform.takeAsync()) {
                pictures += e.result.status == 0;
                platform.sprites().remove(engine::loadedImageName(e.result.id));
                if (receiving) platform.http().loadImage(server.url());  // keep one under way
            }
            world.runFrame(idle);
            game.drawEngine(world);
            frames.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    std::sort(frames.begin(), frames.end());
    state.counters["frames"] = double(frames.size());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p99_ms"] = frames[frames.size() * 99 / 100];
    state.counters["max_ms"] = frames.back();
    state.counters["pictures"] = double(pictures);
    state.counters["body_bytes"] = double(server.bodySize());
}

// A w x h PNG that compresses well (rows of soft bands, every row alike), as a large
// picture on a small wire does.
std::string bandedPicture(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + std::size_t(y) * std::size_t(s->pitch);
        for (int x = 0; x < w; ++x) {
            row[x * 4] = std::uint8_t(x / 16 * 40), row[x * 4 + 1] = std::uint8_t(200 - x / 32);
            row[x * 4 + 2] = 180, row[x * 4 + 3] = 255;
        }
    }
    std::vector<char> buffer(std::size_t(w) * 64 + std::size_t(h) * 64 + (1 << 20));
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    if (IMG_SavePNG_RW(s, rw, 0) != 0) bench::die(std::string("cannot encode: ") + IMG_GetError());
    const auto size = static_cast<std::size_t>(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::string(buffer.data(), size);
}

// Serves one picture at /picture.png, at once.
class PictureServer {
public:
    explicit PictureServer(std::string body) : body_(std::move(body)) {
        server_.Get("/picture.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(body_, "image/png");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~PictureServer() {
        server_.stop();
        thread_.join();
    }
    std::size_t bodySize() const { return body_.size(); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/picture.png"; }

private:
    std::string body_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// The frame in which a finished picture of w x h (the arguments) is handed over, beside
// the frames of the same scene while it is on its way: one picture after another, each
// sent when the one before has come. Counters: the median of each kind of frame and their
// ratio; `sprites` counts the pictures that became sprites (none for one over the cap).
void BM_FrameWithPictureHandOver(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    bench::BenchGame& game = bench::sharedGame();
    engine::SdlPlatform& platform = game.platform();
    engine::Random random{12345};
    engine::World world(game.log(), random, platform.sprites(), platform);
    addTurners(world, random, platform);
    PictureServer server(bandedPicture(w, h));
    const engine::FrameInput idle;
    std::vector<double> handOvers, others;
    long long sprites = 0;
    for (auto _ : state) {
        platform.http().loadImage(server.url());
        for (bool arrived = false; !arrived;) {
            const auto start = Clock::now();
            // As in the run loop: finished transfers are handed over before the frame.
            for (const engine::AsyncEvent& e : platform.takeAsync()) {
                const std::string name = engine::loadedImageName(e.result.id);
                sprites += platform.sprites().find(name) != nullptr;
                platform.sprites().remove(name);
                arrived = true;
            }
            world.runFrame(idle);
            game.drawEngine(world);
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            (arrived ? handOvers : others).push_back(ms);
        }
    }
    const auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double handOver = median(handOvers), other = median(others);
    state.counters["handover_ms"] = handOver;
    state.counters["frame_ms"] = other;
    state.counters["ratio"] = other > 0 ? handOver / other : 0;
    state.counters["sprites"] = double(sprites);
    state.counters["body_bytes"] = double(server.bodySize());
}

}  // namespace

BENCHMARK(BM_FrameWithPictureHandOver)
    ->ArgNames({"w", "h"})
    ->Args({480, 720})
    ->Args({1024, 1024})
    ->Args({4096, 4096})
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FrameWhileReceiving)
    ->ArgName("receiving")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
