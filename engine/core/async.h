// The payload of an asynchronous result (image loaded, HTTP result, dialog result, ads
// event): the id of the request it answers, a status (negative for failure) and named values.
#pragma once

#include <map>
#include <string>

namespace engine {

struct AsyncResult {
    long long id = 0;
    int status = 0;
    std::map<std::string, std::string> values;
};

}  // namespace engine
