#include "http_test_server.h"

#include <SDL.h>
#include <SDL_image.h>
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace http_test {

namespace {

// The checksum PNG chunks carry, worked out bit by bit without a table. It starts from all ones
// and is inverted at the end, as the format requires.
std::uint32_t crc32(const unsigned char* data, std::size_t size) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only when a one is shifted out.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites four bytes in place, highest first, so the string must already reach at + 4. For
// example, 100000 is 0x000186A0 and is stored as 00 01 86 A0.
void putBigEndian(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + std::size_t(i)] = static_cast<char>(v >> (24 - 8 * i));
}

}  // namespace

std::string pngBytes(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            // The unsigned multiplication wraps and scatters neighbouring pixels over the whole
            // range. Such noise hardly compresses, so the file grows with the picture and half of
            // the 64 by 64 one is still a sizeable piece.
            const unsigned v = unsigned(x * 7919 + y * 104729) * 2654435761u;
            p[0] = std::uint8_t(v >> 24), p[1] = std::uint8_t(v >> 16), p[2] = std::uint8_t(v >> 8);
            p[3] = 255;
        }
    // The memory stream cannot grow, so the room is reserved beforehand: five bytes for each
    // four-byte pixel plus 4096 for the rest. A 64 by 64 picture gets 20480 + 4096 = 24576 bytes.
    std::vector<char> buffer(std::size_t(w) * std::size_t(h) * 5 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    // The 0 keeps the stream open after saving, because its position is then read as the length of
    // the file.
    if (IMG_SavePNG_RW(s, rw, 0) != 0) throw std::runtime_error(IMG_GetError());
    const auto length = static_cast<std::size_t>(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::string(buffer.data(), length);
}

// Changes only the size the header claims; the pixel data stays as it was. After the 8-byte
// signature and the 4-byte chunk length come the type at 12, the width at 16, the height at 20 and
// the checksum at 29. The checksum is redone so that a decoder gets as far as the false size
// instead of stopping at a damaged chunk.
std::string withStatedSize(std::string png, std::uint32_t w, std::uint32_t h) {
    putBigEndian(png, 16, w);
    putBigEndian(png, 20, h);
    // The CRC covers the chunk type and data: bytes 12 to 28.
    putBigEndian(png, 29, crc32(reinterpret_cast<const unsigned char*>(png.data()) + 12, 17));
    return png;
}

// Returns true when the full time has passed and false once the server is stopping. It sleeps in 5
// ms slices, so even a minute's pause holds up the destructor only briefly.
bool TestServer::pause(int ms) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (stopping_) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !stopping_;
}

TestServer::TestServer() : server_(std::make_unique<httplib::Server>()) {
    httplib::Server& s = *server_;
    // Every row of a test runs at once, slow ones among them: a thread each, and no
    // connection kept open to hold one after its answer.
    s.new_task_queue = [] { return new httplib::ThreadPool(64); };
    s.set_keep_alive_max_count(1);
    const std::string ok = pngBytes(kOkW, kOkH), big = pngBytes(64, 64);
    // The three makers below return handlers that copy their argument, since the parameter is gone
    // by the time a request arrives. Handlers run on several pool threads at once, so the type of
    // handled_ has to allow increments from all of them.
    const auto png = [this](const std::string& body) {
        return [this, body](const httplib::Request&, httplib::Response& res) {
            ++handled_;
            res.set_content(body, "image/png");
        };
    };
    const auto status = [this](int code) {
        return [this, code](const httplib::Request&, httplib::Response& res) {
            ++handled_;
            res.status = code;
            res.set_content("no such thing here", "text/plain");
        };
    };
    const auto redirect = [this](const std::string& to) {
        return [this, to](const httplib::Request&, httplib::Response& res) {
            ++handled_;
            res.set_redirect(to);
        };
    };
    s.Get("/ok.png", png(ok));
    s.Get("/thin.png", png(pngBytes(1, 5)));
    s.Get("/zero_high.png", png(withStatedSize(ok, kOkW, 0)));
    s.Get("/huge_header.png", png(withStatedSize(ok, 100000, 100000)));
    // The header survives the cut and states the full size, so the fault shows only when the pixel
    // data runs out.
    s.Get("/truncated.png", png(big.substr(0, big.size() / 2)));
    s.Get("/not_png", png("<html>this is no picture</html>"));
    s.Get("/missing.png", status(404));
    s.Get("/error.png", status(500));
    s.Get("/redirect_ok", redirect("/ok.png"));
    // This server only names the address in its answer; whether another scheme is followed is up
    // to the client.
    s.Get("/redirect_ftp", redirect("ftp://127.0.0.1/ok.png"));
    s.Get("/redirect_file", redirect("file:///etc/passwd"));
    s.Get("/loop", redirect("/loop"));
    // A body without a stated length that goes on past any cap.
    s.Get("/huge_stream", [this](const httplib::Request&, httplib::Response& res) {
        ++handled_;
        res.set_chunked_content_provider("image/png",
                                         [this](std::size_t offset, httplib::DataSink& sink) {
                                             static const std::string chunk(16 << 10, 'x');
                                             // offset counts the bytes already sent, so the stream
                                             // breaks off after 4096 chunks of 16 KiB, which is 64
                                             // MiB, even if the client never gives up.
                                             if (stopping_ || offset >= (64u << 20)) return false;
                                             return sink.write(chunk.data(), chunk.size());
                                         });
    });
    // A stated length over the cap: the client may give up before any body.
    s.Get("/huge_stated", [this](const httplib::Request&, httplib::Response& res) {
        ++handled_;
        res.set_content_provider(std::size_t(64) << 20, "image/png",
                                 [this](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                     static const std::string chunk(16 << 10, 'x');
                                     if (stopping_) return false;
                                     // length is what remains of the stated size, and the minimum
                                     // keeps the last piece from going past it.
                                     return sink.write(chunk.data(),
                                                       std::min(length, chunk.size()));
                                 });
    });
    // Says nothing at all until the server stops.
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
        ++handled_;
        pause(60000);
        res.set_content("late", "text/plain");
    });
    // Fast enough for the low-speed cut (400 bytes/s), too slow to finish in time.
    s.Get("/dribble", [this](const httplib::Request&, httplib::Response& res) {
        ++handled_;
        res.set_chunked_content_provider("image/png", [this](std::size_t, httplib::DataSink& sink) {
            static const std::string chunk(20, 'x');
            // Twenty bytes after each 50 ms pause come to at most 400 bytes a second. The stream
            // has no end of its own: it breaks off when the server stops or a write fails.
            return pause(50) && sink.write(chunk.data(), chunk.size());
        });
    });
    // Promises 5000 bytes, sends 100 and closes.
    s.Get("/early_close", [this](const httplib::Request&, httplib::Response& res) {
        ++handled_;
        res.set_content_provider(5000, "image/png",
                                 [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     static const std::string chunk(100, 'x');
                                     // The second call comes with offset 100, and returning false
                                     // there drops the connection 4900 bytes short.
                                     if (offset > 0) return false;
                                     return sink.write(chunk.data(), chunk.size());
                                 });
    });
    s.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
        ++handled_;
        res.set_content("echo:" + req.body, "text/plain");
    });
    s.Post("/big_answer", [this](const httplib::Request&, httplib::Response& res) {
        ++handled_;
        res.set_content(std::string(5000, 'a'), "text/plain");
    });
    s.Post("/error", status(500));
    // Binding here rather than on the thread means port_ is known when the constructor returns,
    // and a failure is thrown before there is a thread to join.
    port_ = s.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test server: cannot bind");
    thread_ = std::thread([&s] { s.listen_after_bind(); });
}

// The flag goes first, because stop() does not interrupt a handler that is inside pause(); without
// it the join could wait up to a minute for /stall.
TestServer::~TestServer() {
    stopping_ = true;
    server_->stop();
    thread_.join();
}

std::string TestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Maps a path to the complete reply, status line and headers included. The address leaves the port
// at zero, so the system picks a free one and getsockname reads it back. The thread starts last,
// when the listener is ready.
RawServer::RawServer(std::map<std::string, std::string> answers) : answers_(std::move(answers)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener_, 64) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("raw test server: cannot listen");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { accept(); });
}

RawServer::~RawServer() {
    stopping_ = true;
    // The acceptor must end before the connections are joined, since it is what adds to that list.
    // Holding the mutex during the joins cannot deadlock, because answer() never takes it.
    acceptor_.join();
    close(listener_);
    std::lock_guard lock(mutex_);
    for (std::thread& t : connections_) t.join();
}

std::string RawServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void RawServer::accept() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 20 ms limit brings the loop back to stopping_; a bare accept would block until
        // another client came and hold up the destructor.
        if (poll(&waiting, 1, 20) <= 0) continue;
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) continue;
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, connection] { answer(connection); });
    }
}

void RawServer::answer(int connection) {
    // The request up to its blank line, then the answer its path names.
    std::string request;
    char buffer[4096];
    // The headers may come in several pieces, so they are gathered until the blank line. A client
    // that closes early ends the loop with whatever has arrived.
    while (!stopping_ && request.find("\r\n\r\n") == std::string::npos) {
        pollfd readable{connection, POLLIN, 0};
        if (poll(&readable, 1, 20) <= 0) continue;
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, std::size_t(got));
    }
    // For "GET /a HTTP/1.1" from is 4 and to is 6, which gives "/a". With an empty request find
    // returns npos, adding 1 wraps to 0, and the path comes out empty.
    const std::size_t from = request.find(' ') + 1, to = request.find(' ', from);
    const auto found = answers_.find(request.substr(from, to - from));
    const std::string reply = found != answers_.end()
                                  ? found->second
                                  : "HTTP/1.1 404 Nothing\r\nContent-Length: 0\r\n\r\n";
    // send may take only part of the reply, so the loop goes on from the first byte not yet sent.
    for (std::size_t sent = 0; sent < reply.size() && !stopping_;) {
        // A client that gives up mid-answer closes its end: no SIGPIPE for that.
        const ssize_t n = send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += std::size_t(n);
    }
    // Marks the end of the reply for the client, which a reply without Content-Length depends on.
    shutdown(connection, SHUT_WR);
    close(connection);
}

// Gets a free port from the system and closes the socket without ever listening on it, so a
// connection there should be refused. The port is not reserved after the return, so a test should
// use it straight away.
int closedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

}  // namespace http_test
