// Ref<T>: a weak reference to an instance. It holds the instance's id, which is never
// reused, so once the instance is destroyed (or gone with its room) the reference tests
// as not existing and can never reach a newer instance.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/world.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* instance)  // NOLINT(google-explicit-constructor): a reference is made from an instance
        : world_(instance ? &instance->world() : nullptr), id_(instance ? instance->id() : 0) {}

    // The instance, or null when it no longer exists.
    T* get() const { return world_ ? world_->template find<T>(id_) : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // The id for dumps, or nothing when the instance does not exist.
    std::optional<std::uint64_t> id() const {
        return get() ? std::optional<std::uint64_t>(id_) : std::nullopt;
    }
    void reset() { world_ = nullptr, id_ = 0; }

private:
    World* world_ = nullptr;
    std::uint64_t id_ = 0;
};

}  // namespace engine
