/*
 * Shows a picture promoting another app over the running game and opens that app's store page when
 * it is pressed. Control passes through asynchronous results: a usable picture in onImageLoaded
 * sends the identifier request, and an accepted identifier in onHttpResult completes the pair.
 * Both leave flags that onStep reads; it fixes the picture's size and place once, then counts
 * `delay` down, and onDraw derives the pop-in from that counter. HouseAppRun carries the
 * recreation total and the next wait from one overlay to the next.
 */
#include "services/o_HOUSE_APP.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/platform.h"
#include "services/promo_id.h"
#include "shell/config.h"
#include "shell/depths.h"
#include "shell/globals.h"
#include "shell/run_options.h"

namespace {
constexpr int kSlots = 12;
constexpr int kShowFrames = 30;  // frames of the pop-in before presses count
constexpr int kPopFrames = 15;   // the picture grows in the first 15 of them
constexpr double kDim = 0.8;
constexpr double kMargin = 200;   // room units left free around the full-size picture
constexpr double kCloseHit = 50;  // half the side of the close mark's hit square
}  // namespace

void o_HOUSE_APP::onCreate() {
    persistent = true;
    engine::World& w = world();
    const bool ios = w.platform().system() == engine::SystemKind::Ios;
    const RunOptions& options = w.state<RunOptions>();
    promo_adress = options.promoServer ? *options.promoServer : config::kPromoServer;
    myID = ios ? "" : config::kStoreId;
    const std::string stem = ios ? "_house_iWPN" : "_house_morvelle";
    images.clear();
    appids.clear();
    for (int i = 0; i < kSlots; ++i) {
        images.push_back(stem + std::to_string(i) + ".png");
        appids.push_back(stem + std::to_string(i) + ".php");
    }

    // A run with a fixed seed stays reproducible: the new seed is drawn from the seeded
    // sequence, so a recreated overlay still gets a fresh slot.
    const std::uint64_t seed =
        options.seed
            ? static_cast<std::uint64_t>(w.random().whole(std::numeric_limits<long long>::max()))
            : engine::Random::freshSeed();
    w.random().reseed(seed);
    current_check = static_cast<int>(w.random().whole(kSlots - 1));

    w.log().line("HOUSE APP object created");
    w.log().line("ad drawn" + slot());
    // Taking the wait sets it back to 0, so it delays this overlay alone; the next one starts at
    // once unless sameApp leaves a new wait.
    if (const int wait = std::exchange(w.state<HouseAppRun>().nextWait, 0); wait > 0) {
        alarm[0] = wait;
        w.log().line("House image " + slot() + " waits " + std::to_string(wait) + " frames");
    } else {
        requestImage();
        w.log().line("House image " + slot() + " requested");
    }
    depth = depths::kHouseApp;
}

void o_HOUSE_APP::onAlarm(int index) {
    if (index != 0) return;
    requestImage();
    world().log().line("House image " + slot() + " requested");
}

void o_HOUSE_APP::requestImage() {
    promo_image = world().platform().http().loadImage(promo_adress + images[current_check]);
}

// While the request is pending promo_url holds its id as a number; onHttpResult tells a pending
// request from a stored answer by that type.
void o_HOUSE_APP::requestId() {
    promo_url = double(world().platform().http().post(promo_adress + appids[current_check], ""));
}

void o_HOUSE_APP::onDestroy() {
    engine::World& w = world();
    sprite = nullptr;
    w.sprites().remove(engine::loadedImageName(promo_image));
    w.log().line("HOUSE APP object destroyed");
}

void o_HOUSE_APP::onImageLoaded(const engine::AsyncResult& result) {
    if (promo_image_loaded != 0) return;
    engine::World& w = world();
    w.log().line(engine::numberText(double(promo_image)));
    if (result.id != promo_image || result.status < 0) return;
    const engine::Sprite* picture = w.sprites().find(engine::loadedImageName(promo_image));
    // A picture one pixel wide or of no height counts as failed; onStep later divides by both
    // sizes.
    if (picture && picture->width() > 1 && picture->height() != 0) {
        w.log().line("HOUSE APP image loaded");
        promo_image_loaded = 1;
        sprite = picture;
        image_index = 0;
        promo_url_loaded = 0;
        requestId();
        // A fresh allowance for the identifier: three bad answers are each followed by another
        // request, the fourth takes count from 0 to -1 and destroys the overlay.
        count = 3;
        w.log().line("App id " + slot() + " requested");
        return;
    }
    // `count` starts at 1, so the first bad picture is requested again and the second ends the
    // overlay.
    count -= 1;
    if (count < 0) {
        destroy();
        return;
    }
    w.log().line("Loading image " + slot() + " failed, retry " + std::to_string(count));
    // The sprite's name is derived from promo_image, which requestImage overwrites, so the
    // rejected picture has to go first or its name is lost.
    w.sprites().remove(engine::loadedImageName(promo_image));
    requestImage();
}

void o_HOUSE_APP::onHttpResult(const engine::AsyncResult& result) {
    if (promo_url_loaded != 0) return;
    const double* pending = std::get_if<double>(&promo_url);
    if (!pending || double(result.id) != *pending || result.status < 0) return;
    engine::World& w = world();
    const auto body = result.values.find("result");
    promo_url = body == result.values.end() ? std::string() : body->second;
    const std::string& answer = std::get<std::string>(promo_url);
    // The length is taken before trimming and must be at least 11: "id" with nine digits just
    // reaches it, while a shorter body is retried without being checked.
    if (body != result.values.end() && answer.size() > 10) {
        w.log().line("HOUSE APP url loaded");
        // Long enough; it still goes into an address only as an identifier of the form
        // the system's own store uses.
        const bool ios = w.platform().system() == engine::SystemKind::Ios;
        const PromoId checked =
            check_promo_id(answer, ios ? PromoIdForm::AppStore : PromoIdForm::PackageName);
        if (checked.problem.empty()) {
            promo_url = checked.id;
            // An accepted identifier is never empty and myID is empty on iOS, so the same-app
            // branch runs only on other systems.
            if (checked.id != myID)
                promo_url_loaded = 1;
            else
                sameApp();
            return;
        }
        w.log().line("App id " + slot() + " answer \"" + printable_answer(answer) + "\" " +
                     checked.problem);
    }
    count -= 1;
    if (count < 0) {
        destroy();
        return;
    }
    w.log().line("Loading app id " + slot() + " failed, retry " + std::to_string(count));
    requestId();
}

void o_HOUSE_APP::sameApp() {
    engine::World& w = world();
    HouseAppRun& run = w.state<HouseAppRun>();
    if (run.recreations >= kMaxRecreations) {
        w.log().line("The same app, not recreated: a run recreates at most " +
                     std::to_string(kMaxRecreations) + " times");
        destroy();
        return;
    }
    w.log().line("The same app recreate");
    // 120 << 0 gives 120 frames, then 240, 480, 960 and 1920 for the fifth recreation. The wait
    // has to be in place before create, because the new overlay's onCreate takes it.
    run.nextWait = kFirstRecreationWait << run.recreations;
    ++run.recreations;
    w.create<o_HOUSE_APP>(x, y);
    destroy();
}

void o_HOUSE_APP::onStep() {
    engine::World& w = world();
    if (loaded == 0 && promo_url_loaded == 1 && promo_image_loaded == 1) loaded = 1;
    if (loaded == 1 && displayed == 0 && sprite) {
        displayed = 1;
        active = 1;
        sprw = sprite->width();
        sprh = sprite->height();
        const double wr = w.room().width, hr = w.room().height;
        // The smaller ratio makes the picture fit both ways, enlarging small ones: in a 1000 by
        // 1600 room a 400 by 400 picture gets min(800/400, 1400/400) = 2, so it is drawn 800 by
        // 800 at (100, 400).
        scale = std::min((wr - kMargin) / sprw, (hr - kMargin) / sprh);
        xpos = (wr - sprw * scale) / 2;
        ypos = (hr - sprh * scale) / 2;
        delay = kShowFrames;
        w.log().line("House ad ready displaying");
    }
    if (displayed == 0) return;
    if (delay > 0) delay -= 1;
    if (delay <= 0 && deactivated_all == 0) {
        w.suspendAllBut(this);
        deactivated_all = 1;
    }
    if (delay > 0 || !w.input().pressed) return;
    double cx = 0, cy = 0;
    closePosition(cx, cy);
    const double px = w.input().x, py = w.input().y;
    // Everything is woken before either branch, since the overlay destroys itself below and no
    // later step of it could do so.
    w.resumeAll();
    // The press was ours: what wakes now must not also take it, or its lift, for its own.
    w.takePress();
    // The hit square is centred on the corner, so it reaches beyond the picture: with the corner
    // at (900, 400) it takes x 850 to 950 and y 350 to 450, edges included.
    if (std::abs(px - cx) <= kCloseHit && std::abs(py - cy) <= kCloseHit) {
        w.log().line("House add dismissed");
    } else {
        w.platform().openUrl(storePage());
        w.log().line("House add clicked");
    }
    destroy();
}

// 1 is top right, 2 bottom right, 3 bottom left and any other value top left. onStep and onDraw
// both ask here, so the mark and its hit square stay together.
void o_HOUSE_APP::closePosition(double& cx, double& cy) const {
    const double right = xpos + sprw * scale, bottom = ypos + sprh * scale;
    cx = (close_pos == 1 || close_pos == 2) ? right : xpos;
    cy = (close_pos == 2 || close_pos == 3) ? bottom : ypos;
}

std::string o_HOUSE_APP::storePage() const {
    const bool ios = world().platform().system() == engine::SystemKind::Ios;
    // promo_url holds a number while a request is pending, and the address then ends without an
    // identifier; by the time a press counts it holds the checked one.
    const std::string* id = std::get_if<std::string>(&promo_url);
    return std::string(ios ? config::kStoreWebIos : config::kStoreWeb) + (id ? *id : "");
}

void o_HOUSE_APP::onDraw(engine::Canvas& canvas) {
    if (active != 1 || !sprite) return;
    engine::World& w = world();
    const Globals& g = globals(w);

    // Falls to 0 as delay reaches 15, then stays there: at delay 24 it is 9/15 = 0.6, giving a
    // picture at 0.4 of its full size and a dimming of 0.8 * 0.4 = 0.32.
    const double grow = std::max(delay - kPopFrames, 0) / double(kPopFrames);
    canvas.fillRect(g.bLeftX, g.bUpY, g.bRightX, g.bDownY, engine::Colour::black(),
                    kDim * (1 - grow));
    sc = 1;
    double hoff = 0, voff = 0;
    if (delay > 0) {
        sc = 1 - grow;
        w.log().line(engine::numberText(sc));
        // The room less twice xpos is the full picture width, so the offset is half of what the
        // shrunken picture leaves free and the picture grows from its centre.
        hoff = (w.room().width - 2 * xpos - sprw * scale * sc) / 2;
        voff = (w.room().height - 2 * ypos - sprh * scale * sc) / 2;
    }
    canvas.drawSprite(*sprite, 0, xpos + hoff, ypos + voff, scale * sc, scale * sc, image_angle,
                      engine::Colour::white(), image_alpha);
    if (delay <= 0)
        if (const engine::Sprite* mark = w.sprites().find("s_circle_cross")) {
            double cx = 0, cy = 0;
            closePosition(cx, cy);
            canvas.drawSprite(*mark, 0, cx, cy, image_xscale, image_yscale, image_angle,
                              engine::Colour::white(), image_alpha);
        }
}

void o_HOUSE_APP::describe(engine::FieldSink& out) const {
    out.text("promo_adress", promo_adress);
    out.text("myID", myID);
    out.texts("images", images);
    out.texts("appids", appids);
    out.number("current_check", current_check);
    out.number("count", count);
    out.number("promo_image", double(promo_image));
    out.number("promo_image_loaded", promo_image_loaded);
    describeValue(out, "promo_url", promo_url);
    out.number("promo_url_loaded", promo_url_loaded);
    out.number("loaded", loaded);
    out.number("displayed", displayed);
    out.number("active", active);
    out.number("delay", delay);
    out.number("deactivated_all", deactivated_all);
    out.number("sprw", sprw);
    out.number("sprh", sprh);
    out.number("scale", scale);
    out.number("xpos", xpos);
    out.number("ypos", ypos);
    out.number("sc", sc);
    out.number("close_pos", close_pos);
}
