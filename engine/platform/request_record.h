// The journal's record of one HTTP transfer, completed when it ends (both HTTP clients
// keep the journal the same way; see CurlHttp).
#pragma once

#include <cstddef>
#include <string>

#include "engine/platform/platform.h"

namespace engine {

// Completes the "pending" record of transfer `id` in `journal` with its outcome ("ok",
// "failed" or "cancelled"), http_status, bytes and error; adds a record of its own when
// a dump has taken the pending one.
void finishRequestRecord(Journal& journal, long long id, const std::string& kind,
                         const std::string& url, const char* outcome, long httpStatus,
                         std::size_t bytes, const std::string& error);

}  // namespace engine
