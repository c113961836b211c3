// Where a frame differs from the frame before: the boxes of what moved, came, went or is
// drawn another way, on a grid of tiles, and the whole area when most of it changed.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/gfx/frame_diff.h"

namespace {

using engine::DrawCommand;
using engine::DrawList;
using engine::FrameDiff;
using engine::Painted;

constexpr SDL_Rect kArea{0, 0, 320, 480};

// A texture pointer to tell images apart; never drawn.
engine::SharedTexture fakeTexture(std::uintptr_t n) {
    return engine::SharedTexture(reinterpret_cast<SDL_Texture*>(n * 16), [](SDL_Texture*) {});
}

struct Frame {
    DrawList list;
    std::vector<Painted> painted;
    void add(std::uintptr_t texture, int x, int y, int w = 20, int h = 20, bool posed = false) {
        DrawCommand c;
        c.texture = fakeTexture(texture);
        c.x = x, c.y = y, c.w = w, c.h = h;
        list.commands.push_back(c);
        painted.push_back({SDL_Rect{x, y, w, h}, posed});
    }
};

// Three still images and a fourth, as the frame before shows them.
Frame before() {
    Frame f;
    f.add(1, 10, 10);
    f.add(2, 100, 100);
    f.add(3, 200, 300);
    f.add(4, 40, 400);
    return f;
}

// Whether every pixel of `box` lies in one of `rects`, and every rect in the area.
bool covered(const std::vector<SDL_Rect>& rects, SDL_Rect box) {
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            const SDL_Point p{x, y};
            bool in = false;
            for (const SDL_Rect& r : rects) in = in || SDL_PointInRect(&p, &r);
            if (!in) return false;
        }
    return true;
}

long long area(const std::vector<SDL_Rect>& rects) {
    long long sum = 0;
    for (const SDL_Rect& r : rects) sum += (long long)r.w * r.h;
    return sum;
}

struct Change {
    const char* name;
    std::function<void(Frame&)> apply;
    std::vector<SDL_Rect> mustCover;  // boxes of the frame before or after
};

const Change kChanges[] = {
    {"moved",
     [](Frame& f) { f.painted[1].box.x = 130, f.list.commands[1].x = 130; },
     {{100, 100, 20, 20}, {130, 100, 20, 20}}},
    {"gone_from_the_middle",
     [](Frame& f) {
         f.list.commands.erase(f.list.commands.begin() + 1);
         f.painted.erase(f.painted.begin() + 1);
     },
     {{100, 100, 20, 20}}},
    {"new_at_the_end", [](Frame& f) { f.add(5, 250, 50); }, {{250, 50, 20, 20}}},
    {"new_in_the_middle",
     [](Frame& f) {
         Frame extra;
         extra.add(5, 150, 150);
         f.list.commands.insert(f.list.commands.begin() + 2, extra.list.commands[0]);
         f.painted.insert(f.painted.begin() + 2, extra.painted[0]);
     },
     {{150, 150, 20, 20}}},
    {"faded", [](Frame& f) { f.list.commands[2].alpha = 128; }, {{200, 300, 20, 20}}},
    {"posed_now", [](Frame& f) { f.painted[3].posed = true; }, {{40, 400, 20, 20}}},
};

class Changes : public ::testing::TestWithParam<Change> {};

TEST_P(Changes, ArePaintedAgainAndLittleElse) {
    const Frame old = before();
    Frame now = before();
    GetParam().apply(now);
    const auto rects = FrameDiff::changes(old.list, old.painted, now.list, now.painted, kArea);
    ASSERT_TRUE(rects.has_value());
    for (const SDL_Rect& box : GetParam().mustCover) EXPECT_TRUE(covered(*rects, box));
    for (const SDL_Rect& r : *rects) {
        SDL_Rect inside;
        EXPECT_TRUE(SDL_IntersectRect(&r, &kArea, &inside) && SDL_RectEquals(&inside, &r));
    }
    // A tile or two around each changed box, not the images that stayed.
    EXPECT_LE(area(*rects), (long long)GetParam().mustCover.size() * 48 * 48);
    for (std::size_t i = 0; i < old.painted.size(); ++i) {
        bool untouched = true;
        for (const SDL_Rect& box : GetParam().mustCover)
            untouched = untouched && !SDL_HasIntersection(&box, &old.painted[i].box);
        if (!untouched) continue;
        for (const SDL_Rect& r : *rects)
            EXPECT_FALSE(SDL_HasIntersection(&r, &old.painted[i].box)) << "image " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Changes, ::testing::ValuesIn(kChanges),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(FrameDiff, TheSameFrameChangesNothingAndTheWholeIsPaintedWhenMostOfItChanged) {
    const Frame a = before();
    auto same = FrameDiff::changes(a.list, a.painted, a.list, a.painted, kArea);
    ASSERT_TRUE(same.has_value());
    EXPECT_TRUE(same->empty());

    Frame cleared = before();
    cleared.list.clear = engine::Colour::white();
    EXPECT_FALSE(FrameDiff::changes(a.list, a.painted, cleared.list, cleared.painted, kArea));

    Frame big = before();
    big.add(9, 0, 0, 300, 400);  // 300 x 400 of 320 x 480: most of it
    EXPECT_FALSE(FrameDiff::changes(a.list, a.painted, big.list, big.painted, kArea));

    // Scattered changes: more rectangles than are worth painting one by one.
    Frame scattered = before();
    for (int k = 0; k < 80; ++k)
        scattered.add(10 + std::uintptr_t(k), (k % 10) * 32, (k / 10) * 56, 4, 4);
    EXPECT_FALSE(FrameDiff::changes(a.list, a.painted, scattered.list, scattered.painted, kArea));
}

}  // namespace
