// The bounds every transfer of the HTTP client runs under, so that no server can stall,
// flood or mislead the game. The defaults are the game's; tests shorten the times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

struct HttpLimits {
    long connectMs = 4000;                // to reach the server
    long totalMs = 20000;                 // for the whole transfer, redirects included
    long lowSpeedBytes = 100;             // a transfer slower than this many bytes a second ...
    long lowSpeedSeconds = 5;             // ... for this long is cut off
    std::size_t imageBytes = 4u << 20;    // largest picture body
    std::size_t postBytes = 4u << 10;     // largest POST answer
    std::size_t headerBytes = 64u << 10;  // largest headers, all lines of all answers together
    // Largest picture, width times height, from its PNG header. The game shows a picture
    // from the network at most 600 x 1080 (648,000 pixels): this leaves room for sharper
    // art and keeps a decoded picture to 4 MiB.
    std::uint64_t picturePixels = 1u << 20;
    long redirects = 3;  // redirects followed, at most
    // With no transfer for this long the worker lets libcurl go (it and its libraries
    // hold some 4 MiB) and loads it again for the next request.
    long idleMs = 2000;
};

// A byte count as the log prints it: "4 MiB", "4 KiB", "300 bytes".
std::string sizeText(std::size_t bytes);

}  // namespace engine
