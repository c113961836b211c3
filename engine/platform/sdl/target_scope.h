// TargetScope: binds a render target for the life of a scope and restores the one bound
// before.
#pragma once

#include <SDL_render.h>

namespace engine {

class TargetScope {
public:
    TargetScope(SDL_Renderer* renderer, SDL_Texture* target)
        : renderer_(renderer), previous_(SDL_GetRenderTarget(renderer)) {
        ok_ = SDL_SetRenderTarget(renderer, target) == 0;
    }
    ~TargetScope() { SDL_SetRenderTarget(renderer_, previous_); }
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;
    // Whether the target is bound.
    bool ok() const { return ok_; }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* previous_;
    bool ok_ = false;
};

}  // namespace engine
