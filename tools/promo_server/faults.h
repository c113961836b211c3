// Faults the promotion server can be told to make, per request path, so tests can meet
// every way a server goes wrong. A fault is given as PATH=KIND[@N]: PATH is a glob over
// the file name ("*.png", "_house_morvelle3.php"), KIND one of the kinds below, and @N
// limits it to the first N matching requests (later ones are answered normally).
#pragma once

#include <string>
#include <vector>

enum class FaultKind {
    Status404,      // 404 Not Found
    Status500,      // 500 Internal Server Error
    Slow,           // the normal answer after `seconds` (slow=S, default 30)
    Trickle,        // the normal answer one byte at a time, `millis` apart (trickle=MS, default 50)
    CloseEarly,     // states the full length, sends half of it and closes
    TruncatedPng,   // the first half of the picture as if it were all of it
    Png1pxWide,     // a valid PNG 1 pixel wide
    Png0High,       // a PNG whose header says 0 pixels high
    PngHugeHeader,  // a PNG whose header says 100000 x 100000
    NotPng,         // an HTML page
    HugeBody,       // 256 MiB without a stated length
    Id,             // the body is `text` (id=TEXT, with \n \r \t \\ \xHH escapes)
    RedirectScheme,  // 302 to another scheme (redirect_scheme=ftp|file, default file)
    RedirectLoop,    // 302 to itself
};

struct Fault {
    std::string glob;
    FaultKind kind = FaultKind::Status404;
    std::string text;  // Id: the answer; RedirectScheme: "ftp" or "file"
    int seconds = 30;  // Slow
    int millis = 50;   // Trickle
    int times = -1;    // how many matching requests get it; -1: all
};

// Reads PATH=KIND[@N]; false with `error` set when it is not one.
bool parseFault(const std::string& given, Fault& out, std::string& error);

// Decodes \n, \r, \t, \\ and \xHH in `text`; false with `error` on a bad escape.
bool unescape(const std::string& text, std::string& out, std::string& error);

// Whether the file name `name` matches `glob` (* and ? as in a shell).
bool globMatch(const std::string& glob, const std::string& name);

// The kinds' names as PATH=KIND spells them, for the usage text.
const char* faultKindNames();
