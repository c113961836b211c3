// soundgen: synthesizes the game's three sound effects.
//
// The build runs `soundgen <outdir>` and packages what it writes:
//   snd_click.wav      a short, crisp key/button click (~60 ms)
//   snd_fireworks.wav  rockets whooshing up and bursting with crackle and a
//                      soft reverb tail (~4.6 s, ends in silence so it can be
//                      restarted back to back)
//   snd_rain.wav       gentle rain: filtered noise with scattered drops
//                      (4 s, the end runs seamlessly into the start)
// All files are 16-bit PCM, mono, 44100 Hz. Every random choice comes from a
// fixed seed, so the same build always produces byte-identical files.
// Exit status is 0 on success; on failure a message goes to stderr and the
// status is non-zero.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kTau = 2.0 * std::numbers::pi;

using Buffer = std::vector<double>;

// Small deterministic generator (xorshift64*). The standard distributions are
// not specified bit-for-bit across library versions, so we roll our own.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    std::uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    // uniform in [0, 1)
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    double noise() { return unit() * 2.0 - 1.0; }

private:
    std::uint64_t state_;
};

int samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// One-pole low-pass; cutoff in Hz.
class OnePole {
public:
    explicit OnePole(double cutoff) { set(cutoff); }
    void set(double cutoff) { a_ = 1.0 - std::exp(-kTau * cutoff / kRate); }
    double operator()(double x) {
        y_ += a_ * (x - y_);
        return y_;
    }

private:
    double a_ = 0.0, y_ = 0.0;
};

// Chamberlin state-variable filter, used as a band-pass with a moving centre.
class Svf {
public:
    double band(double x, double freq, double q) {
        const double f = 2.0 * std::sin(std::numbers::pi * std::min(freq, kRate / 6.0) / kRate);
        const double damp = 1.0 / q;
        low_ += f * bandv_;
        const double high = x - low_ - damp * bandv_;
        bandv_ += f * high;
        return bandv_;
    }

private:
    double low_ = 0.0, bandv_ = 0.0;
};

// Schroeder-style reverb: four damped combs in parallel, two all-passes in series.
class Reverb {
public:
    Reverb() {
        constexpr std::array<int, 4> combLen{1557, 1617, 1491, 1422};
        constexpr std::array<int, 2> apLen{556, 225};
        for (int n : combLen) combs_.push_back({Buffer(n, 0.0), 0, 0.0});
        for (int n : apLen) aps_.push_back({Buffer(n, 0.0), 0, 0.0});
    }
    double operator()(double x, double feedback, double damping) {
        double out = 0.0;
        for (auto& c : combs_) {
            const double y = c.buf[c.pos];
            c.store = y * (1.0 - damping) + c.store * damping;
            c.buf[c.pos] = x + c.store * feedback;
            c.pos = (c.pos + 1) % static_cast<int>(c.buf.size());
            out += y;
        }
        out *= 0.25;
        for (auto& a : aps_) {
            const double b = a.buf[a.pos];
            a.buf[a.pos] = out + b * 0.5;
            a.pos = (a.pos + 1) % static_cast<int>(a.buf.size());
            out = b - out;
        }
        return out;
    }

private:
    struct Line {
        Buffer buf;
        int pos;
        double store;
    };
    std::vector<Line> combs_, aps_;
};

double peak(const Buffer& b) {
    double p = 0.0;
    for (double v : b) p = std::max(p, std::abs(v));
    return p;
}

void normalize(Buffer& b, double target) {
    const double p = peak(b);
    if (p <= 0.0) return;
    for (double& v : b) v *= target / p;
}

// Linear fades at both ends, in seconds.
void fadeEdges(Buffer& b, double in, double out) {
    const int n = static_cast<int>(b.size());
    const int ni = std::min(n, samples(in)), no = std::min(n, samples(out));
    for (int i = 0; i < ni; ++i) b[i] *= static_cast<double>(i) / ni;
    for (int i = 0; i < no; ++i) b[n - 1 - i] *= static_cast<double>(i) / no;
}

// ------------------------------------------------------------------ click

Buffer makeClick() {
    Rng rng(0xC11C4ull);
    const int n = samples(0.06);
    Buffer out(n, 0.0);
    OnePole body(3500.0);
    double prevNoise = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // a bright tick: high-passed noise over the first couple of milliseconds
        const double w = rng.noise();
        const double hp = w - prevNoise;
        prevNoise = w;
        const double tick = hp * std::exp(-t / 0.0012) * 0.5;
        // a short wooden "tok": two partials with a slight downward bend
        const double f1 = 1850.0 - 500.0 * std::min(1.0, t / 0.02);
        const double tone = std::sin(kTau * f1 * t) * std::exp(-t / 0.009) * 0.8 +
                            std::sin(kTau * 3100.0 * t) * std::exp(-t / 0.004) * 0.3;
        const double attack = std::min(1.0, t / 0.0004);
        out[i] = body(tick + tone * attack);
    }
    fadeEdges(out, 0.0, 0.008);
    normalize(out, 0.7);
    return out;
}

// -------------------------------------------------------------- fireworks

// A rocket climbing: band-passed noise whose centre rises, plus a faint whistle.
void addWhoosh(Buffer& out, Rng& rng, double start, double length, double gain) {
    Svf svf;
    const int s0 = samples(start), len = samples(length);
    const double f0 = rng.range(350.0, 500.0), f1 = rng.range(1800.0, 2600.0);
    double phase = 0.0;
    for (int i = 0; i < len && s0 + i < static_cast<int>(out.size()); ++i) {
        const double u = static_cast<double>(i) / len;
        const double freq = f0 * std::pow(f1 / f0, u);
        const double env = std::sin(std::numbers::pi * std::pow(u, 0.7)) * (0.4 + 0.6 * u);
        const double hiss = svf.band(rng.noise(), freq, 2.5);
        phase += kTau * freq * 1.5 / kRate;
        const double whistle = std::sin(phase) * 0.05 * u;
        out[s0 + i] += (hiss * 0.9 + whistle) * env * gain;
    }
}

// The burst: a low thump followed by a shower of crackles that thins out.
void addBang(Buffer& out, Rng& rng, double start, double gain) {
    const int s0 = samples(start);
    const int len = samples(0.9);
    OnePole lowA(260.0), lowB(260.0), air(5200.0);
    const double thumpHz = rng.range(48.0, 62.0);
    for (int i = 0; i < len && s0 + i < static_cast<int>(out.size()); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double attack = std::min(1.0, t / 0.003);
        const double rumble = lowB(lowA(rng.noise())) * 3.2 * std::exp(-t / 0.22);
        const double thump = std::sin(kTau * thumpHz * t) * std::exp(-t / 0.12) * 0.55;
        const double snap = air(rng.noise()) * std::exp(-t / 0.025) * 0.5;
        out[s0 + i] += (rumble + thump + snap) * attack * gain;
    }
    // crackle: many tiny, softened pops, dense just after the burst
    const int pops = 110 + static_cast<int>(rng.unit() * 40);
    for (int k = 0; k < pops; ++k) {
        const double when = start + 0.12 + 1.3 * std::pow(rng.unit(), 1.8);
        const double amp = gain * rng.range(0.08, 0.28) * std::exp(-(when - start) / 0.9);
        const int p0 = samples(when), plen = samples(rng.range(0.002, 0.006));
        OnePole soft(rng.range(2500.0, 6000.0));
        for (int i = 0; i < plen && p0 + i < static_cast<int>(out.size()); ++i) {
            const double e = std::exp(-static_cast<double>(i) / (plen * 0.3));
            out[p0 + i] += soft(rng.noise()) * e * amp * 2.0;
        }
    }
}

Buffer makeFireworks() {
    Rng rng(0xF12E30ull);
    const double total = 4.6;
    Buffer dry(samples(total), 0.0);
    struct Rocket {
        double launch, climb, gain;
    };
    // three rockets, the last two overlapping a little
    const std::array<Rocket, 3> rockets{{{0.05, 0.62, 1.0}, {1.25, 0.55, 0.85}, {2.05, 0.7, 0.95}}};
    for (const auto& r : rockets) {
        addWhoosh(dry, rng, r.launch, r.climb, 0.35 * r.gain);
        addBang(dry, rng, r.launch + r.climb, r.gain);
    }
    // reverb for distance; the comb feedback is kept low enough that the tail
    // has died away well before the end
    Reverb verb;
    OnePole wetTone(3000.0), soften(8000.0);
    Buffer out(dry.size());
    for (std::size_t i = 0; i < dry.size(); ++i) {
        const double wet = wetTone(verb(dry[i], 0.78, 0.35));
        out[i] = soften(dry[i] * 0.75 + wet * 0.55);  // take the edge off the crackle
    }
    fadeEdges(out, 0.01, 0.35);
    normalize(out, 0.85);
    return out;
}

// -------------------------------------------------------------------- rain

Buffer makeRain() {
    Rng rng(0x2A1Dull);
    const double loop = 4.0, overlap = 0.5;
    const int n = samples(loop), xf = samples(overlap);
    Buffer raw(n + xf, 0.0);

    // steady wash: band-limited noise with a slow, gentle swell
    OnePole lp1(2600.0), lp2(2600.0), hpTrack(180.0);
    for (int i = 0; i < n + xf; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double w = lp2(lp1(rng.noise()));
        const double hp = w - hpTrack(w);
        const double swell =
            1.0 + 0.15 * std::sin(kTau * t / loop) + 0.08 * std::sin(kTau * 3.0 * t / loop + 1.0);
        raw[i] = hp * 0.55 * swell;
    }
    // drops: short pitched plips and soft ticks at random moments
    const int drops = 150;
    for (int k = 0; k < drops; ++k) {
        const int d0 = static_cast<int>(rng.unit() * (n + xf - samples(0.05)));
        const bool plip = rng.unit() < 0.35;
        if (plip) {
            const double f0 = rng.range(1300.0, 2600.0), amp = rng.range(0.06, 0.2);
            const int len = samples(0.035);
            double phase = 0.0;
            for (int i = 0; i < len; ++i) {
                const double t = static_cast<double>(i) / kRate;
                const double f = f0 * (1.0 - 0.45 * std::min(1.0, t / 0.02));
                phase += kTau * f / kRate;
                raw[d0 + i] +=
                    std::sin(phase) * std::exp(-t / 0.008) * std::min(1.0, t / 0.0008) * amp;
            }
        } else {
            const double amp = rng.range(0.1, 0.35);
            const int len = samples(0.012);
            OnePole soft(rng.range(1500.0, 4500.0));
            for (int i = 0; i < len; ++i) {
                const double e = std::exp(-static_cast<double>(i) / (len * 0.25));
                raw[d0 + i] += soft(rng.noise()) * e * amp * 2.5;
            }
        }
    }
    // crossfade the extra tail into the head so the end flows into the start
    Buffer out(raw.begin(), raw.begin() + n);
    for (int i = 0; i < xf; ++i) {
        const double a = static_cast<double>(i) / xf;
        const double fadeIn = std::sin(a * std::numbers::pi / 2.0);
        const double fadeOut = std::cos(a * std::numbers::pi / 2.0);
        out[i] = raw[i] * fadeIn + raw[n + i] * fadeOut;
    }
    // a few milliseconds of fade at the very edges keep the first start and
    // each restart free of a click
    fadeEdges(out, 0.004, 0.004);
    normalize(out, 0.5);
    return out;
}

// -------------------------------------------------------------------- output

void put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& s, std::uint32_t v) {
    put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(s, static_cast<std::uint16_t>(v >> 16));
}

bool writeWav(const std::filesystem::path& path, const Buffer& b) {
    const auto dataBytes = static_cast<std::uint32_t>(b.size() * 2);
    std::string s;
    s.reserve(44 + dataBytes);
    s += "RIFF";
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);         // fmt chunk size
    put16(s, 1);          // PCM
    put16(s, 1);          // mono
    put32(s, kRate);      // sample rate
    put32(s, kRate * 2);  // byte rate
    put16(s, 2);          // block align
    put16(s, 16);         // bits per sample
    s += "data";
    put32(s, dataBytes);
    for (double v : b) {
        const double c = std::clamp(v, -1.0, 1.0);
        const auto q = static_cast<std::int16_t>(std::lround(c * 32767.0));
        put16(s, static_cast<std::uint16_t>(q));
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(s.data(), static_cast<std::streamsize>(s.size()));
    f.close();
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output-directory>\n", argc > 0 ? argv[0] : "soundgen");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "soundgen: cannot use output directory '%s'%s%s\n",
                     dir.string().c_str(), ec ? ": " : "", ec ? ec.message().c_str() : "");
        return 1;
    }
    const struct {
        const char* name;
        Buffer (*make)();
    } sounds[] = {
        {"snd_click.wav", makeClick},
        {"snd_fireworks.wav", makeFireworks},
        {"snd_rain.wav", makeRain},
    };
    for (const auto& snd : sounds) {
        const Buffer b = snd.make();
        const auto path = dir / snd.name;
        if (b.empty() || !writeWav(path, b)) {
            std::fprintf(stderr, "soundgen: failed to write '%s'\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
