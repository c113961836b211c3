// promo_server: a promotion server anyone can run for the game's cross-promotion overlay.
// Under /app_promo/ it serves, for both slot tables (_house_morvelle<i> and _house_iWPN<i>,
// i from 0 to 11), the slot's picture (GET <name>.png) and the store identifier of the app
// the slot promotes (POST <name>.php), in the form of the table's store: a package name
// for _house_morvelle, "id" and a number for the iOS table _house_iWPN. Slot 11 of the
// first promotes the game itself (--self-id), so the overlay's same-app case can be
// watched. Faults can be switched on per request path
// for tests (--fault; see faults.h).
//
// Its answers carry CORS headers, so a page of another origin (the browser build served
// from elsewhere) may read them. With --site DIR it also serves that folder of static
// files at / (the browser build's page beside the endpoints it uses).
//
// It prints its base address on the first line of standard output (with --port 0 the
// port is any free one) and logs every request to standard error.
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "faults.h"
#include "png_forge.h"

namespace {

constexpr int kSlots = 12;

// The imaginary apps of slots 0 to 10 as Google Play names them; slot 11 is the game
// itself.
const char* const kApps[kSlots - 1] = {
    "com.petals.daisychain",     "com.petals.heartgarden", "com.petals.roseriddles",
    "com.petals.tulipmatch",     "com.petals.bloomdiary",  "com.petals.lilypond",
    "com.petals.sunflowerclock", "com.petals.petalpiano",  "com.petals.violetdreams",
    "com.petals.orchidstars",    "com.petals.poppypost",
};

// The same apps as the App Store names them ("id" and a number), for the iOS table. An
// iOS build has no identifier of its own to compare, so slot 11 is just one more app.
const char* const kIosApps[kSlots] = {
    "id6471000100", "id6471000101", "id6471000102", "id6471000103", "id6471000104", "id6471000105",
    "id6471000106", "id6471000107", "id6471000108", "id6471000109", "id6471000110", "id6471000111",
};

std::atomic<bool> stopping{false};

struct Options {
    std::string host = "127.0.0.1";
    int port = 8765;
    std::string cards = PROMO_CARDS_DIR;
    std::string selfId = PETALS_STORE_ID;
    std::vector<Fault> faults;
    std::string site;
    bool quiet = false;
};

void usage(std::FILE* to) {
    std::fprintf(
        to,
        "usage: promo_server [--host ADDR] [--port N] [--cards DIR] [--self-id ID]\n"
        "                    [--fault PATH=KIND[@N]]... [--site DIR] [--quiet]\n"
        "  --host ADDR     address to listen on (default 127.0.0.1)\n"
        "  --port N        port; 0 picks a free one (default 8765)\n"
        "  --cards DIR     the card pictures card0.png ... card11.png (default: the build's)\n"
        "  --self-id ID    the game's own store identifier, promoted by slot 11 of\n"
        "                  _house_morvelle (the iOS table answers App Store ids)\n"
        "  --fault PATH=KIND[@N]  answer requests whose file name matches the glob PATH\n"
        "                  with a fault (only the first N of them with @N); kinds:\n"
        "                  %s\n"
        "  --site DIR      also serve the static files of DIR at /\n"
        "  --quiet         log nothing per request\n",
        faultKindNames());
}

bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v, error;
        if (arg == "--help") {
            usage(stdout);
            std::exit(0);
        } else if (arg == "--host" && value(v)) {
            o.host = v;
        } else if (arg == "--port" && value(v) && !v.empty() &&
                   v.find_first_not_of("0123456789") == std::string::npos && v.size() <= 5 &&
                   std::stoi(v) <= 65535) {
            o.port = std::stoi(v);
        } else if (arg == "--cards" && value(v)) {
            o.cards = v;
        } else if (arg == "--self-id" && value(v)) {
            o.selfId = v;
        } else if (arg == "--fault" && value(v)) {
            Fault fault;
            if (!parseFault(v, fault, error)) {
                std::fprintf(stderr, "promo_server: --fault %s: %s\n", v.c_str(), error.c_str());
                return false;
            }
            o.faults.push_back(fault);
        } else if (arg == "--site" && value(v)) {
            o.site = v;
        } else if (arg == "--quiet") {
            o.quiet = true;
        } else {
            std::fprintf(stderr, "promo_server: bad option %s\n", arg.c_str());
            return false;
        }
    }
    return true;
}

constexpr const char* kIosStem = "_house_iWPN";

// The slot of a file name of either table with the given extension, or -1.
int slotOf(const std::string& name, const std::string& extension) {
    for (const char* stem : {"_house_morvelle", kIosStem}) {
        const std::string s = stem;
        if (name.rfind(s, 0) != 0 || name.size() <= s.size() + extension.size()) continue;
        if (name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        const std::string digits = name.substr(s.size(), name.size() - s.size() - extension.size());
        if (digits.empty() || digits.size() > 2 ||
            digits.find_first_not_of("0123456789") != std::string::npos ||
            (digits.size() == 2 && digits[0] == '0'))
            continue;
        const int slot = std::stoi(digits);
        if (slot < kSlots) return slot;
    }
    return -1;
}

// Sleeps `ms`, waking early when the server stops.
void nap(long ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 50L)));
}

class PromoServer {
public:
    explicit PromoServer(Options options) : o_(std::move(options)), used_(o_.faults.size(), 0) {}

    // Reads the twelve card pictures; false with the reason on standard error.
    bool loadCards() {
        for (int i = 0; i < kSlots; ++i) {
            const auto path =
                std::filesystem::path(o_.cards) / ("card" + std::to_string(i) + ".png");
            std::ifstream in(path, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            if (!in || bytes.str().size() < 8) {
                std::fprintf(stderr, "promo_server: cannot read %s\n", path.c_str());
                return false;
            }
            cards_[i] = bytes.str();
        }
        return true;
    }

    void route(httplib::Server& server) {
        // Any origin may read the answers: they hold nothing private, and a page served
        // from another host is the browser build's usual case.
        server.set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
            if (req.path.rfind("/app_promo/", 0) == 0)
                res.set_header("Access-Control-Allow-Origin", "*");
        });
        server.Options(R"(/app_promo/([^/]*))",
                       [](const httplib::Request&, httplib::Response& res) {
                           res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
                           res.set_header("Access-Control-Allow-Headers", "Content-Type");
                           res.set_header("Access-Control-Max-Age", "600");
                           res.status = 204;
                       });
        server.Get(R"(/app_promo/([^/]*))", [this](const httplib::Request& req,
                                                   httplib::Response& res) { answer(req, res); });
        server.Post(R"(/app_promo/([^/]*))", [this](const httplib::Request& req,
                                                    httplib::Response& res) { answer(req, res); });
    }

private:
    const Fault* faultFor(const std::string& name) {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < o_.faults.size(); ++i) {
            const Fault& f = o_.faults[i];
            if (!globMatch(f.glob, name)) continue;
            if (f.times >= 0 && used_[i] >= f.times) continue;
            ++used_[i];
            return &f;
        }
        return nullptr;
    }

    void log(const httplib::Request& req, const std::string& what) {
        if (o_.quiet) return;
        std::fprintf(stderr, "promo_server: %s %s -> %s\n", req.method.c_str(), req.path.c_str(),
                     what.c_str());
    }

    // The answer without faults; false when the path names nothing.
    bool normal(const httplib::Request& req, std::string& body, std::string& type) {
        const std::string name = req.matches[1];
        if (const int slot = slotOf(name, ".png"); slot >= 0 && req.method == "GET") {
            body = cards_[slot];
            type = "image/png";
            return true;
        }
        if (const int slot = slotOf(name, ".php"); slot >= 0 && req.method == "POST") {
            if (name.rfind(kIosStem, 0) == 0)
                body = kIosApps[slot];
            else
                body = slot == kSlots - 1 ? o_.selfId : kApps[slot];
            type = "text/plain";
            return true;
        }
        return false;
    }

    void answer(const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        std::string body, type;
        const bool known = normal(req, body, type);
        const Fault* fault = faultFor(name);
        if (!fault) {
            if (!known) {
                res.status = 404;
                res.set_content("Not Found", "text/plain");
                log(req, "404 (no such file)");
                return;
            }
            res.set_content(body, type);
            log(req,
                "200 " + (type == "text/plain" ? body : std::to_string(body.size()) + " bytes"));
            return;
        }
        if (!known) body = "Not Found", type = "text/plain";
        const std::string kind = faultName(*fault);
        log(req, "fault " + kind);
        switch (fault->kind) {
            case FaultKind::Status404:
                res.status = 404;
                res.set_content("Not Found", "text/plain");
                break;
            case FaultKind::Status500:
                res.status = 500;
                res.set_content("Internal Server Error", "text/plain");
                break;
            case FaultKind::Slow:
                nap(fault->seconds * 1000L);
                res.set_content(body, type);
                break;
            case FaultKind::Trickle: {
                const long millis = fault->millis;
                res.set_content_provider(
                    body.size(), type,
                    [body, millis](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                        if (stopping) return false;
                        nap(millis);
                        return sink.write(body.data() + offset, 1);
                    });
                break;
            }
            case FaultKind::CloseEarly:
                res.set_content_provider(
                    body.size(), type,
                    [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                        if (offset == 0) sink.write(body.data(), body.size() / 2);
                        return false;  // closes the connection with half the body sent
                    });
                break;
            case FaultKind::TruncatedPng:
                res.set_content(body.substr(0, body.size() / 2), "image/png");
                break;
            case FaultKind::Png1pxWide:
                res.set_content(makePng(1, 64, 0xF48FB1FFu), "image/png");
                break;
            case FaultKind::Png0High:
                res.set_content(makeLyingPng(64, 0), "image/png");
                break;
            case FaultKind::PngHugeHeader:
                res.set_content(makeLyingPng(100000, 100000), "image/png");
                break;
            case FaultKind::NotPng:
                res.set_content("<html><body>No picture here.</body></html>", "text/html");
                break;
            case FaultKind::HugeBody:
                res.set_chunked_content_provider("application/octet-stream",
                                                 [](std::size_t offset, httplib::DataSink& sink) {
                                                     static const std::string block(64 * 1024, 'x');
                                                     if (stopping) return false;
                                                     if (offset >= (256u << 20)) {
                                                         sink.done();
                                                         return true;
                                                     }
                                                     return sink.write(block.data(), block.size());
                                                 });
                break;
            case FaultKind::Id:
                res.set_content(fault->text, "text/plain");
                break;
            case FaultKind::RedirectScheme:
                res.set_redirect(fault->text == "ftp" ? "ftp://127.0.0.1/app_promo/" + name
                                                      : "file:///etc/hostname");
                break;
            case FaultKind::RedirectLoop:
                res.set_redirect(req.path);
                break;
        }
    }

    static std::string faultName(const Fault& f) {
        switch (f.kind) {
            case FaultKind::Status404:
                return "status404";
            case FaultKind::Status500:
                return "status500";
            case FaultKind::Slow:
                return "slow " + std::to_string(f.seconds) + " s";
            case FaultKind::Trickle:
                return "trickle " + std::to_string(f.millis) + " ms a byte";
            case FaultKind::CloseEarly:
                return "close_early";
            case FaultKind::TruncatedPng:
                return "truncated_png";
            case FaultKind::Png1pxWide:
                return "png_1px_wide";
            case FaultKind::Png0High:
                return "png_0_high";
            case FaultKind::PngHugeHeader:
                return "png_huge_header";
            case FaultKind::NotPng:
                return "not_png";
            case FaultKind::HugeBody:
                return "huge_body";
            case FaultKind::Id:
                return "id (" + std::to_string(f.text.size()) + " bytes)";
            case FaultKind::RedirectScheme:
                return "redirect_scheme " + f.text;
            case FaultKind::RedirectLoop:
                return "redirect_loop";
        }
        return "?";
    }

    Options o_;
    std::string cards_[kSlots];
    std::mutex mutex_;
    std::vector<int> used_;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        usage(stderr);
        return 2;
    }
    PromoServer promo(options);
    if (!promo.loadCards()) return 1;

    // SIGINT and SIGTERM stop the server from a thread of its own, so answers under way
    // end and the process exits cleanly.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    httplib::Server server;
    // An answer goes out as headers, then body: with Nagle's algorithm on, the body waits
    // for the client's delayed acknowledgement of the headers, 40 ms an answer.
    server.set_tcp_nodelay(true);
    promo.route(server);
    // The page's types that httplib does not know, as a static host sends them: the web
    // app manifest's own, and bytes (not text) for the data package.
    server.set_file_extension_and_mimetype_mapping("webmanifest", "application/manifest+json");
    server.set_file_extension_and_mimetype_mapping("data", "application/octet-stream");
    if (!options.site.empty() && !server.set_mount_point("/", options.site)) {
        std::fprintf(stderr, "promo_server: --site %s is not a folder\n", options.site.c_str());
        return 2;
    }
    // The site's files go out as they are: the library would compress every text file
    // again for every request (brotli at its slowest, 0.4 s for the page's script), which
    // no static host does and which would be counted in every load of the page.
    server.set_file_request_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) return;
        auto body = std::make_shared<std::string>(std::move(res.body));
        res.body.clear();
        const std::string type = res.get_header_value("Content-Type");
        res.headers.erase("Content-Type");
        res.set_content_provider(
            body->size(), type,
            [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                return sink.write(body->data() + offset, length);
            });
    });
    int port = options.port;
    if (port == 0) {
        port = server.bind_to_any_port(options.host);
    } else if (!server.bind_to_port(options.host, port)) {
        port = -1;
    }
    if (port <= 0) {
        std::fprintf(stderr, "promo_server: cannot listen on %s:%d\n", options.host.c_str(),
                     options.port);
        return 1;
    }
    std::printf("http://%s:%d/app_promo/\n", options.host.c_str(), port);
    std::fflush(stdout);

    std::thread watcher([&server, signals] {
        int received = 0;
        sigwait(&signals, &received);
        stopping = true;
        server.stop();
    });
    server.listen_after_bind();
    stopping = true;
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
    return 0;
}
