#include "engine/gfx/frame_diff.h"

#include <algorithm>
#include <cstddef>

namespace engine {

bool sameCommand(const DrawCommand& a, const DrawCommand& b) {
    return a.kind == b.kind && a.texture.get() == b.texture.get() && a.region == b.region &&
           a.w == b.w && a.h == b.h && a.x == b.x && a.y == b.y && a.originX == b.originX &&
           a.originY == b.originY && a.xscale == b.xscale && a.yscale == b.yscale &&
           a.angle == b.angle && a.flipX == b.flipX && a.flipY == b.flipY && a.opaque == b.opaque &&
           a.uniform == b.uniform && a.uniformColour == b.uniformColour &&
           a.uniformAlpha == b.uniformAlpha && a.x2 == b.x2 && a.y2 == b.y2 &&
           a.colour == b.colour && a.alpha == b.alpha;
}

namespace {

// How far ahead in the frame before a command is looked for: enough for a few commands
// gone from the middle of a frame (a spark burnt out), no search through the whole.
constexpr std::size_t kLookAhead = 8;
// Boxes beyond this many are painted as one.
constexpr std::size_t kMostRects = 8;

// Which tiles of the area the changed boxes touch.
class Tiles {
public:
    explicit Tiles(SDL_Rect area)
        : area_(area),
          columns_((area.w + FrameDiff::kTile - 1) / FrameDiff::kTile),
          rows_((area.h + FrameDiff::kTile - 1) / FrameDiff::kTile),
          marked_(std::size_t(std::max(columns_, 0)) * std::size_t(std::max(rows_, 0)), false) {}

    void mark(const SDL_Rect& box) {
        SDL_Rect part;
        if (box.w <= 0 || box.h <= 0 || !SDL_IntersectRect(&box, &area_, &part)) return;
        const int c0 = (part.x - area_.x) / FrameDiff::kTile;
        const int c1 = (part.x + part.w - 1 - area_.x) / FrameDiff::kTile;
        const int r0 = (part.y - area_.y) / FrameDiff::kTile;
        const int r1 = (part.y + part.h - 1 - area_.y) / FrameDiff::kTile;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) marked_[index(c, r)] = true;
    }

    std::size_t count() const {
        return std::size_t(std::count(marked_.begin(), marked_.end(), true));
    }
    std::size_t total() const { return marked_.size(); }

    // The marked tiles as rectangles: runs along each row of tiles, a run that matches the
    // one below it growing down into it.
    std::vector<SDL_Rect> rectangles() const {
        std::vector<SDL_Rect> out;
        std::vector<std::size_t> open;  // rectangles that ended in the row above, by run
        for (int r = 0; r < rows_; ++r) {
            std::vector<std::size_t> stillOpen;
            for (int c = 0; c < columns_;) {
                if (!marked_[index(c, r)]) {
                    ++c;
                    continue;
                }
                const int first = c;
                while (c < columns_ && marked_[index(c, r)]) ++c;
                const SDL_Rect run = tileRect(first, r, c - first);
                const auto above = std::find_if(open.begin(), open.end(), [&](std::size_t k) {
                    return out[k].x == run.x && out[k].w == run.w;
                });
                if (above != open.end()) {
                    out[*above].h += run.h;
                    stillOpen.push_back(*above);
                } else {
                    stillOpen.push_back(out.size());
                    out.push_back(run);
                }
            }
            open = std::move(stillOpen);
        }
        for (SDL_Rect& rect : out) SDL_IntersectRect(&rect, &area_, &rect);
        return out;
    }

private:
    std::size_t index(int c, int r) const {
        return std::size_t(r) * std::size_t(columns_) + std::size_t(c);
    }
    SDL_Rect tileRect(int c, int r, int count) const {
        return {area_.x + c * FrameDiff::kTile, area_.y + r * FrameDiff::kTile,
                count * FrameDiff::kTile, FrameDiff::kTile};
    }

    SDL_Rect area_;
    int columns_, rows_;
    std::vector<bool> marked_;
};

// The boxes of groups of rectangles that touch or overlap, merged again until no two
// boxes meet, and one box for all when more are left than kMostRects: a command in several
// boxes is painted once for each, and a turned image costs a software renderer the same
// however little of it a box holds.
std::optional<std::vector<SDL_Rect>> mergeBoxes(std::vector<SDL_Rect> boxes, SDL_Rect area) {
    const auto meet = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                if (meet(boxes[i], boxes[j])) {
                    SDL_UnionRect(&boxes[i], &boxes[j], &boxes[i]);
                    boxes.erase(boxes.begin() + std::ptrdiff_t(j));
                    merged = true;
                    break;
                }
    }
    if (boxes.size() > kMostRects) {
        SDL_Rect all = boxes.front();
        for (const SDL_Rect& b : boxes) SDL_UnionRect(&all, &b, &all);
        boxes = {all};
    }
    long long pixels = 0;
    for (const SDL_Rect& b : boxes) pixels += (long long)b.w * b.h;
    if (double(pixels) > FrameDiff::kMostOfTheArea * double(area.w) * double(area.h))
        return std::nullopt;
    return boxes;
}

}  // namespace

std::optional<std::vector<SDL_Rect>> FrameDiff::changes(const DrawList& before,
                                                        const std::vector<Painted>& beforePainted,
                                                        const DrawList& now,
                                                        const std::vector<Painted>& nowPainted,
                                                        SDL_Rect area) {
    if (area.w <= 0 || area.h <= 0) return std::vector<SDL_Rect>{};
    if (before.clear != now.clear || beforePainted.size() != before.commands.size() ||
        nowPainted.size() != now.commands.size())
        return std::nullopt;
    const auto same = [&](std::size_t i, std::size_t j) {
        return sameCommand(before.commands[i], now.commands[j]) &&
               beforePainted[i].posed == nowPainted[j].posed;
    };
    Tiles tiles(area);
    std::size_t i = 0, j = 0;
    const std::size_t n = before.commands.size(), m = now.commands.size();
    while (i < n && j < m) {
        if (same(i, j)) {
            ++i, ++j;
            continue;
        }
        // Commands gone from before the new one (found a little further on), or a new one.
        std::size_t ahead = 1;
        while (ahead <= kLookAhead && i + ahead < n && !same(i + ahead, j)) ++ahead;
        if (ahead <= kLookAhead && i + ahead < n) {
            for (; ahead > 0; --ahead, ++i) tiles.mark(beforePainted[i].box);
        } else {
            tiles.mark(nowPainted[j].box);
            ++j;
        }
    }
    for (; i < n; ++i) tiles.mark(beforePainted[i].box);
    for (; j < m; ++j) tiles.mark(nowPainted[j].box);
    if (double(tiles.count()) > kMostOfTheArea * double(tiles.total())) return std::nullopt;
    return mergeBoxes(tiles.rectangles(), area);
}

}  // namespace engine
