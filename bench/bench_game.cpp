/*
 * Runs the game's rooms on an SDL platform and draws the same frame in two ways, so that their
 * costs can be compared. A world from startGame() is drawn by the engine through drawEngine(), or
 * recorded into a CallList, whose calls stay in room units together with the view they were made
 * under. DirectDrawer replays that list on the same renderer, turning room units into pixels in
 * paint(), which both whole frames and thumbnails go through. The recorded sprites and the
 * renderer belong to others and must still exist when the list is drawn.
 */
#include "bench/bench_game.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/gfx/colour_key.h"
#include "engine/gfx/font_bank.h"
#include "engine/gfx/screen_mapping.h"
#include "engine/gfx/sdl_canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_lines.h"
#include "engine/platform/sdl/sdl_screen.h"
#include "game/rooms.h"
#include "shell/run_options.h"

namespace bench {

void die(const std::string& why) {
    std::fprintf(stderr, "bench: %s\n", why.c_str());
    std::exit(1);
}

BenchGame::BenchGame() {
    log_.toStderr(std::getenv("PETALS_BENCH_LOG") != nullptr);
    // Defaults that the environment may override (SDL_VIDEODRIVER=x11 for a real window).
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    engine::SdlOptions options;
    // Both numbers are needed: "800x600" is accepted, while "800" fills one field only and ends
    // the run.
    if (const char* size = std::getenv("PETALS_BENCH_WINDOW"))
        if (std::sscanf(size, "%dx%d", &options.windowW, &options.windowH) != 2)
            die("PETALS_BENCH_WINDOW needs WxH");
    options.assetDir = PETALS_ASSET_DIR;
    options.dataDir = (std::filesystem::temp_directory_path() / "petals_bench").string();
    options.launch = false;
    platform_ = std::make_unique<engine::SdlPlatform>(options);
    if (!platform_->init(log_)) die("the platform did not start (PETALS_BENCH_LOG=1 shows why)");
    // As the game is from its second frame on: every texture made, sound open.
    platform_->finishStarting();
    // Printed with the results because timings from a software renderer and from a real one are
    // not comparable.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(platform_->renderer(), &info);
    std::fprintf(stderr, "bench: %s video, %s renderer, window %dx%d\n",
                 SDL_GetCurrentVideoDriver(), info.name, options.windowW, options.windowH);
}

// Members are destroyed in reverse order, so the platform closes before the log that init() was
// given.
BenchGame::~BenchGame() = default;

BenchGame& sharedGame() {
    static BenchGame instance;
    return instance;
}

// The options and the seed are set before the rooms are added and the world starts, so that set-up
// already sees them. The caller's generator is reseeded here, so a second call with the same seed
// begins from the same random state.
std::unique_ptr<engine::World> BenchGame::startGame(const std::string& room, std::uint64_t seed,
                                                    engine::Random& random) {
    auto world = std::make_unique<engine::World>(log_, random, platform_->sprites(), *platform_);
    RunOptions& options = world->state<RunOptions>();
    options.seed = seed;
    options.room = room;
    options.name = "ANNA";
    options.colour = engine::Colour::hex(0xE91E63);
    random.reseed(seed);
    add_game_rooms(*world);
    world->start();
    const engine::FrameInput idle;
    // Gives the game up to 60 frames without input to get from its first room to the wanted one;
    // if it is already there, no frame is run.
    for (int i = 0; i < 60 && world->room().name != room; ++i) world->runFrame(idle);
    if (world->room().name != room) die("the game did not reach room " + room);
    return world;
}

void BenchGame::drawEngine(engine::World& world) {
    platform_->beginFrame(world.view(), engine::Colour::black());
    world.draw(platform_->canvas());
    platform_->endFrame();
}

bool BenchGame::drawsToWindow() { return platform_->sdlScreen().drawsToWindow(); }

// The view is kept beside the calls because their coordinates mean nothing on screen without it.
// Replaces the previous recording, so a list holds one frame at a time.
void CallList::record(engine::World& world) {
    calls.clear();
    view = world.view();
    world.draw(*this);
}

void CallList::drawSprite(const engine::Sprite& sprite, int frame, double x, double y,
                          double xscale, double yscale, double angle, engine::Colour blend,
                          double alpha) {
    Call call;
    call.sprite = &sprite;
    call.frame = frame;
    call.x = x, call.y = y, call.xscale = xscale, call.yscale = yscale, call.angle = angle;
    call.colour = blend;
    call.alpha = alpha;
    calls.push_back(std::move(call));
}

// Font, scale, colour, alpha and alignment are canvas state that later drawing may change, so
// their values at this moment are copied into the call.
void CallList::drawText(double x, double y, const std::string& text) {
    Call call;
    call.kind = Call::Kind::Text;
    call.x = x, call.y = y;
    call.text = text;
    call.font = font();
    call.xscale = call.yscale = textScale();  // a fitted name is drawn smaller
    call.colour = colour();
    call.alpha = alpha();
    call.halign = halign();
    calls.push_back(std::move(call));
}

// The font was set on this recorder and not on the measuring canvas, so it is passed on before
// each measurement.
engine::TextSize CallList::measureText(const std::string& text) {
    measure_.setFont(font());
    return measure_.measureText(text);
}

// The corners are stored as given, in either order; paint() sorts them.
void CallList::fillRect(double x1, double y1, double x2, double y2, engine::Colour colour,
                        double alpha) {
    Call call;
    call.kind = Call::Kind::Rect;
    call.x = x1, call.y = y1, call.x2 = x2, call.y2 = y2;
    call.colour = colour;
    call.alpha = alpha;
    calls.push_back(std::move(call));
}

// The textures belong to the platform's renderer, so the drawer must be destroyed before the
// platform. Textures given to substitute() are not freed here and stay the caller's.
DirectDrawer::~DirectDrawer() {
    for (auto& [key, entry] : lines_) SDL_DestroyTexture(entry.texture);
    if (target_) SDL_DestroyTexture(target_);
    if (thumbTarget_) SDL_DestroyTexture(thumbTarget_);
    if (thumb_) SDL_DestroyTexture(thumb_);
    SDL_FreeSurface(thumbPixels_);
}

// Returns the cached texture of one line of text, rendering it at first use. A line that could not
// be rendered is cached too, with a null texture, and is not tried again. Entries stay until the
// drawer is destroyed, and the returned reference survives later insertions into the map.
const DirectDrawer::Line& DirectDrawer::line(const std::string& font, const std::string& text) {
    // The zero byte keeps the two parts apart: without it font "ab" with text "c" would share a
    // key with font "a" and text "bc".
    const std::string key = font + '\0' + text;
    auto it = lines_.find(key);
    if (it != lines_.end()) return it->second;
    Line made;
    if (TTF_Font* ttf = platform_.fonts().find(font))
        if (SDL_Surface* s =
                TTF_RenderUTF8_Blended(ttf, text.c_str(), SDL_Color{255, 255, 255, 255})) {
            // Rendered in white so that the colour modulation in paint() can tint one texture to
            // any colour.
            made = {SDL_CreateTextureFromSurface(platform_.renderer(), s), s->w, s->h};
            SDL_FreeSurface(s);
            SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
        }
    return lines_.emplace(key, made).first->second;
}

void DirectDrawer::draw(const CallList& list, engine::Size surface, bool toWindow) {
    SDL_Renderer* r = platform_.renderer();
    engine::Size out;
    SDL_GetRendererOutputSize(r, &out.w, &out.h);
    const engine::Letterbox box = engine::fitSurface(out, surface);
    const engine::Camera& v = list.view;
    // Straight into the window at its scale, clipped to the letterboxed area, when the
    // engine does so; otherwise into a target of the surface's size, scaled afterwards.
    double kx = surface.w / v.w, ky = surface.h / v.h, ox = 0, oy = 0;
    if (toWindow) {
        // With a surface 540 wide and a view 270 wide, kx is 2; a box scale of 1.5 makes it 3
        // window pixels per room unit, counted from the box's left edge.
        kx *= box.scale, ky *= box.scale, ox = box.x, oy = box.y;
        SDL_SetRenderTarget(r, nullptr);
        SDL_RenderSetClipRect(r, nullptr);
        // The clear covers the whole window, so the bars beside the box turn black as well; the
        // clip is set after it and keeps sprites from spilling onto them.
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        const SDL_Rect area{int(std::lround(box.x)), int(std::lround(box.y)),
                            int(std::lround(box.w)), int(std::lround(box.h))};
        SDL_RenderSetClipRect(r, &area);
    } else {
        // The target is kept between frames and made again only when the surface changes size, so
        // its creation is not part of a usual frame.
        if (!target_ || surface.w != size_.w || surface.h != size_.h) {
            if (target_) SDL_DestroyTexture(target_);
            target_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                        surface.w, surface.h);
            // The finished picture overwrites the window when copied, whatever alpha the drawing
            // left in the target.
            SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
            size_ = surface;
        }
        SDL_SetRenderTarget(r, target_);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    }
    paint(list, kx, ky, ox, oy);
    if (toWindow) {
        // The clip is renderer state and would otherwise carry over into what is drawn next on the
        // shared renderer.
        SDL_RenderSetClipRect(r, nullptr);
    } else {
        // The target has to be unbound before it can serve as the source of the copy into the
        // window.
        SDL_SetRenderTarget(r, nullptr);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        const SDL_FRect dst{float(box.x), float(box.y), float(box.w), float(box.h)};
        SDL_RenderCopyF(r, target_, nullptr, &dst);
    }
    SDL_RenderPresent(r);
}

SDL_Texture* DirectDrawer::thumbnail(const CallList& last, engine::Size surface, SDL_Rect rect,
                                     double scale) {
    SDL_Renderer* r = platform_.renderer();
    // Rounded up so that a partly covered pixel is kept: 101 units at scale 0.25 are 25.25 and
    // give 26 pixels. The minimum of 1 keeps the texture size valid for a tiny rectangle.
    const int w = std::max(1, int(std::ceil(rect.w * scale)));
    const int h = std::max(1, int(std::ceil(rect.h * scale)));
    if (!thumbTarget_) {
        thumbTarget_ =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        thumbPixels_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!thumbTarget_ || !thumbPixels_) return nullptr;
    }
    SDL_SetRenderTarget(r, thumbTarget_);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    const double kx = surface.w / last.view.w * scale, ky = surface.h / last.view.h * scale;
    // The negative offset brings the rectangle's corner to the target's origin: with rect.x at 100
    // and a scale of 0.5, everything moves 50 pixels left.
    paint(last, kx, ky, -rect.x * scale, -rect.y * scale);
    // Reads from the bound target, so it has to come before the target is released.
    const bool read = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, thumbPixels_->pixels,
                                           thumbPixels_->pitch) == 0;
    // Released before the result is tested, so a failed read also leaves the window as the target.
    SDL_SetRenderTarget(r, nullptr);
    if (!read) return nullptr;
    // First pixel of the bottom row. RGBA32 means red, green, blue, alpha in byte order on any
    // machine, so the first three bytes are the colour to key out.
    const auto* corner =
        static_cast<const Uint8*>(thumbPixels_->pixels) + (h - 1) * thumbPixels_->pitch;
    engine::keyOutColour(thumbPixels_, engine::Colour{corner[0], corner[1], corner[2]});
    // This ends the life of the texture returned last time; if it was passed to substitute(), the
    // new one has to be passed in its place.
    if (thumb_) SDL_DestroyTexture(thumb_);
    thumb_ = SDL_CreateTextureFromSurface(r, thumbPixels_);
    if (thumb_) SDL_SetTextureBlendMode(thumb_, SDL_BLENDMODE_BLEND);
    return thumb_;
}

void DirectDrawer::paint(const CallList& list, double kx, double ky, double ox, double oy) {
    SDL_Renderer* r = platform_.renderer();
    const engine::Camera& v = list.view;
    for (const CallList::Call& c : list.calls) {
        // Out-of-range alpha is clamped before scaling, and the result is rounded: 0.5 gives 127.5
        // and so 128.
        const Uint8 alpha = Uint8(std::lround(std::clamp(c.alpha, 0.0, 1.0) * 255));
        if (c.kind == CallList::Call::Kind::Sprite) {
            const engine::Sprite& s = *c.sprite;
            const engine::Sprite::Frame& f = s.frame(c.frame);
            const auto substitute = substitutes_.find(&s);
            SDL_Texture* texture =
                substitute != substitutes_.end() ? substitute->second : s.texture(c.frame).get();
            // Sizes use the absolute scale, and a negative scale becomes a flip flag below. A
            // sprite scaled to nothing or fully transparent is skipped.
            const double ax = std::abs(c.xscale) * kx, ay = std::abs(c.yscale) * ky;
            if (!texture || ax == 0 || ay == 0 || alpha == 0) continue;
            // Mirroring moves the origin to the other side: for a sprite 100 wide with its origin
            // at 30, the mirrored one lies 70 from the left, so it still lands on the call's x.
            const double sx = c.xscale < 0 ? s.width() - s.originX() : s.originX();
            const double sy = c.yscale < 0 ? s.height() - s.originY() : s.originY();
            const double px = ox + (c.x - v.x) * kx, py = oy + (c.y - v.y) * ky;
            const SDL_FRect dst{float(px - sx * ax), float(py - sy * ay), float(s.width() * ax),
                                float(s.height() * ay)};
            // Measured from the corner of dst, as SDL expects, so the sprite turns about its
            // origin.
            const SDL_FPoint pivot{float(sx * ax), float(sy * ay)};
            const int flip =
                (c.xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (c.yscale < 0 ? SDL_FLIP_VERTICAL : 0);
            // A background is copied, not blended, as anyone drawing it by hand would.
            const bool copy = f.opaque && alpha == 255 && std::fmod(c.angle, 360.0) == 0;
            // Tint, alpha and blend mode are stored on the texture, which several calls may share,
            // so they are set again for each call.
            SDL_SetTextureColorMod(texture, c.colour.r, c.colour.g, c.colour.b);
            SDL_SetTextureAlphaMod(texture, alpha);
            SDL_SetTextureBlendMode(texture, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            // The frame's part of its texture, where a sprite's frames share one.
            const engine::TextureRegion& region =
                substitute != substitutes_.end() ? engine::TextureRegion{} : s.region(c.frame);
            const SDL_Rect part{region.x, region.y, region.w, region.h};
            // SDL turns clockwise for positive angles, while the recorded angle counts the other
            // way, hence the minus sign.
            SDL_RenderCopyExF(r, texture, region.whole() ? nullptr : &part, &dst, -c.angle, &pivot,
                              static_cast<SDL_RendererFlip>(flip));
            // The texture may be the engine's own, so blending is put back for whoever draws it
            // next.
            if (copy) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        } else if (c.kind == CallList::Call::Kind::Text) {
            TTF_Font* ttf = platform_.fonts().find(c.font);
            if (!ttf || c.xscale <= 0) continue;
            // Line spacing in room units; kx and ky are applied to it later, with the position.
            const double s = c.xscale, skip = engine::FontBank::lineHeight(ttf) * s;
            const std::vector<std::string> lines = engine::splitLines(c.text);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // An empty line draws nothing but keeps its index, so the text after it still sits
                // one line lower.
                if (lines[i].empty()) continue;
                const Line& l = line(c.font, lines[i]);
                if (!l.texture) continue;
                double left = c.x;
                // Each line is aligned by its own width: a texture 80 wide at scale 0.5 starts 20
                // units left of the call's x when centred.
                if (c.halign == engine::HAlign::Center) left -= l.w * s / 2.0;
                if (c.halign == engine::HAlign::Right) left -= l.w * s;
                const SDL_FRect dst{float(ox + (left - v.x) * kx),
                                    float(oy + (c.y + double(i) * skip - v.y) * ky),
                                    float(l.w * s * kx), float(l.h * s * ky)};
                SDL_SetTextureColorMod(l.texture, c.colour.r, c.colour.g, c.colour.b);
                SDL_SetTextureAlphaMod(l.texture, alpha);
                SDL_RenderCopyF(r, l.texture, nullptr, &dst);
            }
        } else if (alpha > 0) {
            // The corners may come in either order: x from 10 to 4 becomes a rectangle at 4 with a
            // width of 6, never a negative one.
            const double x1 = std::min(c.x, c.x2), y1 = std::min(c.y, c.y2);
            const double x2 = std::max(c.x, c.x2), y2 = std::max(c.y, c.y2);
            const SDL_FRect rect{float(ox + (x1 - v.x) * kx), float(oy + (y1 - v.y) * ky),
                                 float((x2 - x1) * kx), float((y2 - y1) * ky)};
            // Fills use the renderer's own blend mode, which is off by default; without this the
            // alpha would not mix with what lies below.
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, c.colour.r, c.colour.g, c.colour.b, alpha);
            SDL_RenderFillRectF(r, &rect);
        }
    }
}

}  // namespace bench
