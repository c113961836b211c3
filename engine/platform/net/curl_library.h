// libcurl, loaded at run time by the HTTP worker when it makes its first transfer, not
// linked into the game: libcurl and the libraries it needs (TLS, SSH, LDAP, Kerberos,
// HTTP/2 ...) are about thirty, and binding them all at start-up made the dynamic loader
// the largest part of it. The header still gives the types, constants and signatures.
//
// A library stays loaded while a user holds it (see releaseCurlLibrary): a worker with
// nothing to send lets it go, and with it the memory of the thirty libraries. One that
// abandoned a transfer never does: CURLOPT_QUICK_EXIT may leave a resolver thread
// running inside it until the process ends.
#pragma once

#include <curl/curl.h>

#include <string>

namespace engine {

// The functions of libcurl the HTTP client calls, with the header's signatures.
struct CurlLibrary {
    decltype(&curl_global_init) global_init;
    decltype(&curl_global_cleanup) global_cleanup;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_wakeup) multi_wakeup;
    decltype(&curl_version_info) version_info;
};

// The oldest libcurl the client speaks to: 7.85 has CURLOPT_PROTOCOLS_STR, which keeps
// transfers and their redirects to http and https. An older one would ignore it.
constexpr unsigned kOldestCurl = 0x075500;

struct CurlLoad {
    const CurlLibrary* library = nullptr;  // null when it could not be loaded
    std::string error;                     // why not: "libcurl could not be loaded: ..."
};

// The libcurl this build loads: a name the system's loader looks up (libcurl.so.4 on
// Linux, libcurl.4.dylib on macOS, libcurl.dll on Windows).
const char* systemCurlLibrary();

// Loads the library `name` (a file name or a path) and all of its functions above, the
// first time it is asked for, and refuses one older than kOldestCurl; later calls, from
// any thread, get the same answer, a failure included. Each successful call is a use,
// which lasts until releaseCurlLibrary.
const CurlLoad& loadCurlLibrary(const std::string& name);
// Ends a use of `name`: the last one unloads the library (none of its code may be left
// running: no transfer, no resolver thread, curl_global_cleanup called), and the next
// loadCurlLibrary loads it again. A library that never loaded has nothing to let go.
void releaseCurlLibrary(const std::string& name);
// Whether `name` is loaded now by loadCurlLibrary.
bool curlLibraryLoaded(const std::string& name);

}  // namespace engine
