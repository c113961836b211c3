/*
 * Loads libcurl at run time through SDL and shares one loaded copy per name among its users. A
 * load resolves the functions into a table, and callers get a pointer to that table only when none
 * is missing and the version is new enough. One mutex is held through the whole load, so a second
 * caller asking meanwhile waits and gets the same answer. Successful loads are counted, and the
 * release that brings the count to zero unloads the library.
 */
#include "engine/platform/net/curl_library.h"

#include <SDL.h>

#include <map>
#include <mutex>
#include <type_traits>

#ifndef PETALS_CURL_LIBRARY
#error "PETALS_CURL_LIBRARY names the libcurl to load (CMakeLists.txt sets it)"
#endif

namespace engine {

namespace {

CurlLoad load(const std::string& name, CurlLibrary& t, void*& handle) {
    CurlLoad out;
    void* object = SDL_LoadObject(name.c_str());
    if (!object) {
        out.error = std::string("libcurl could not be loaded: ") + SDL_GetError();
        return out;
    }
    const char* missing = nullptr;
    // The cast takes its type from the table field, so each pointer has the header's signature.
    // Only the first missing name is kept for the error.
    const auto bind = [&](const char* function, auto& pointer) {
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(
            SDL_LoadFunction(object, function));
        if (!pointer && !missing) missing = function;
    };
    bind("curl_global_init", t.global_init);
    bind("curl_global_cleanup", t.global_cleanup);
    bind("curl_easy_init", t.easy_init);
    bind("curl_easy_cleanup", t.easy_cleanup);
    bind("curl_easy_setopt", t.easy_setopt);
    bind("curl_easy_getinfo", t.easy_getinfo);
    bind("curl_easy_strerror", t.easy_strerror);
    bind("curl_multi_init", t.multi_init);
    bind("curl_multi_cleanup", t.multi_cleanup);
    bind("curl_multi_add_handle", t.multi_add_handle);
    bind("curl_multi_remove_handle", t.multi_remove_handle);
    bind("curl_multi_perform", t.multi_perform);
    bind("curl_multi_poll", t.multi_poll);
    bind("curl_multi_info_read", t.multi_info_read);
    bind("curl_multi_wakeup", t.multi_wakeup);
    bind("curl_version_info", t.version_info);
    if (missing) {
        // An older libcurl, or not libcurl at all. None of it has run, so it can go.
        out.error = "libcurl could not be loaded: " + name + " has no " + missing;
        SDL_UnloadObject(object);
        return out;
    }
    const curl_version_info_data* version = t.version_info(CURLVERSION_NOW);
    // version_num packs one byte per part: 7.84.0 is 0x075400, below 0x075500, and is refused.
    if (!version || version->version_num < kOldestCurl) {
        // It would take the options it does not know as not given: the address rules
        // among them.
        out.error = "libcurl could not be loaded: " + name + " is version " +
                    (version && version->version ? version->version : "?") + ", older than 7.85";
        return out;
    }
    out.library = &t;
    handle = object;
    return out;
}

// `load.library` and `handle` together give the state: both set is loaded, both null is a lasting
// failure, and a library without a handle was let go and may load again. Map entries never move,
// so pointers to `table` and references to `load` stay valid.
struct Loaded {
    CurlLibrary table{};
    CurlLoad load;
    void* handle = nullptr;  // while loaded
    int uses = 0;
};

std::mutex mutex;

std::map<std::string, Loaded>& loadedLibraries() {
    // Never freed: a worker may release its library while static objects are destroyed.
    static auto* loaded = new std::map<std::string, Loaded>;
    return *loaded;
}

}  // namespace

const char* systemCurlLibrary() { return PETALS_CURL_LIBRARY; }

const CurlLoad& loadCurlLibrary(const std::string& name) {
    std::lock_guard lock(mutex);
    const auto [it, added] = loadedLibraries().try_emplace(name);
    Loaded& l = it->second;
    // A failure stays the answer; one that was let go loads again.
    if (added || (l.load.library && !l.handle)) l.load = load(name, l.table, l.handle);
    if (l.load.library) ++l.uses;
    return l.load;
}

void releaseCurlLibrary(const std::string& name) {
    std::lock_guard lock(mutex);
    const auto it = loadedLibraries().find(name);
    if (it == loadedLibraries().end()) return;
    Loaded& l = it->second;
    // With two users the first release takes `uses` from 2 to 1 and returns here; the second
    // reaches 0 and unloads.
    if (!l.handle || l.uses <= 0 || --l.uses > 0) return;
    SDL_UnloadObject(l.handle);
    l.handle = nullptr;
    // `load.library` stays set, which is what makes the next loadCurlLibrary load again.
    l.table = {};
}

bool curlLibraryLoaded(const std::string& name) {
    std::lock_guard lock(mutex);
    const auto it = loadedLibraries().find(name);
    // An entry outlives a failure or an unload, so only the handle tells.
    return it != loadedLibraries().end() && it->second.handle;
}

}  // namespace engine
