// TargetScope: binds a render target for the life of a scope and restores the one bound
// before, with its viewport and clip. SDL keeps those only for the window: a texture bound
// again after another comes back whole and unclipped, so an image made in a texture of
// its own while another is being painted would move the rest of that painting.
#pragma once

#include <SDL_render.h>

namespace engine {

class TargetScope {
public:
    TargetScope(SDL_Renderer* renderer, SDL_Texture* target)
        : renderer_(renderer), previous_(SDL_GetRenderTarget(renderer)) {
        if (previous_) {
            SDL_RenderGetViewport(renderer, &viewport_);
            clipped_ = SDL_RenderIsClipEnabled(renderer);
            SDL_RenderGetClipRect(renderer, &clip_);
        }
        ok_ = SDL_SetRenderTarget(renderer, target) == 0;
    }
    ~TargetScope() {
        SDL_SetRenderTarget(renderer_, previous_);
        if (!previous_) return;
        SDL_RenderSetViewport(renderer_, &viewport_);
        SDL_RenderSetClipRect(renderer_, clipped_ ? &clip_ : nullptr);
    }
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;
    // Whether the target is bound.
    bool ok() const { return ok_; }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* previous_;
    SDL_Rect viewport_{};
    SDL_Rect clip_{};
    bool clipped_ = false;
    bool ok_ = false;
};

}  // namespace engine
