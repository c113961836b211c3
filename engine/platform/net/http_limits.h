// The bounds every transfer of the HTTP client runs under, so that no server can stall,
// flood or mislead the game. The defaults are the game's; tests shorten the times.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct HttpLimits {
    long connectMs = 4000;              // to reach the server
    long totalMs = 20000;               // for the whole transfer, redirects included
    long lowSpeedBytes = 100;           // a transfer slower than this many bytes a second ...
    long lowSpeedSeconds = 5;           // ... for this long is cut off
    std::size_t imageBytes = 4u << 20;  // largest picture body
    std::size_t postBytes = 4u << 10;   // largest POST answer
    int pictureSide = 4096;             // largest picture width and height, from its PNG header
    long redirects = 3;                 // redirects followed, at most
};

// A byte count as the log prints it: "4 MiB", "4 KiB", "300 bytes".
std::string sizeText(std::size_t bytes);

}  // namespace engine
