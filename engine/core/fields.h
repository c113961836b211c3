// FieldSink: how an instance (or the game's globals) lists its fields by name for the
// state dump. Kinds call Base::describe first, then add their own fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/colour.h"

namespace engine {

class FieldSink {
public:
    virtual ~FieldSink() = default;
    virtual void number(const std::string& name, double value) = 0;
    virtual void text(const std::string& name, const std::string& value) = 0;
    virtual void colour(const std::string& name, Colour value) = 0;
    // A reference to an instance: its id, or null when it holds none.
    virtual void ref(const std::string& name, std::optional<std::uint64_t> id) = 0;
    virtual void numbers(const std::string& name, const std::vector<double>& values) = 0;
    virtual void refs(const std::string& name,
                      const std::vector<std::optional<std::uint64_t>>& ids) = 0;
    virtual void texts(const std::string& name, const std::vector<std::string>& values) = 0;
    virtual void colourTable(const std::string& name,
                             const std::vector<std::vector<Colour>>& rows) = 0;
};

}  // namespace engine
