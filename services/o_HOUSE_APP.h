// o_HOUSE_APP: the cross-promotion overlay. At creation it draws one of twelve slots,
// downloads that slot's picture from the promotion server and then asks the server (a
// POST) for the identifier of the app the slot promotes. When both have arrived it pops
// the picture in over a dimmed screen, suspends everything else after 30 frames and waits
// for one press: on the close mark it goes; anywhere else it opens the app's store page
// and goes. Persistent, so it waits across rooms; it fails silently (a failed transfer
// leaves it waiting unseen, a bad answer costs a retry, too many and it destroys itself).
//
// The identifier is accepted only as check_promo_id allows (services/promo_id.h), in the
// form of the system's own store, and the store address is built from it alone.
//
// The answer "the game itself" recreates the overlay with a fresh slot. Left alone that
// is a request loop against our own server whenever every slot answers so; the new
// overlay therefore waits before its first download (kFirstRecreationWait frames,
// doubling with each recreation), and a run recreates at most kMaxRecreations times.
#pragma once

#include <string>
#include <vector>

#include "engine/core/instance.h"
#include "shell/game_value.h"

inline constexpr int kMaxRecreations = 5;
inline constexpr int kFirstRecreationWait = 120;  // frames: 2 s at 60 frames a second

// What the overlays of one run share, restarts included: how often the same-app answer
// has recreated one, and the wait handed to the overlay being created.
struct HouseAppRun {
    int recreations = 0;
    int nextWait = 0;  // frames
};

class o_HOUSE_APP : public engine::Instance {
public:
    ENGINE_KIND(o_HOUSE_APP)
    // Sets up the slot tables, draws the slot and requests its picture (a recreated
    // overlay first waits on Alarm 0).
    void onCreate() override;
    // The wait of a recreated overlay is over: its picture is requested.
    void onAlarm(int index) override;
    // Deletes the picture it downloaded.
    void onDestroy() override;
    // Notices that both answers are in, runs the display timeline and takes the press.
    void onStep() override;
    // The dimming, the popping-in picture and, once it takes presses, the close mark.
    void onDraw(engine::Canvas& canvas) override;
    // Judges the picture download; a valid picture sends the identifier request.
    void onImageLoaded(const engine::AsyncResult& result) override;
    // Judges the identifier answer; the game's own identifier recreates the overlay.
    void onHttpResult(const engine::AsyncResult& result) override;
    // Lists every field below by its name.
    void describe(engine::FieldSink& out) const override;

    // The store address of the promoted app: the system's store page and `promo_url`.
    std::string storePage() const;
    // The corner of the full-size picture that `close_pos` names, in room units.
    void closePosition(double& cx, double& cy) const;

    std::string promo_adress;
    std::string myID;
    std::vector<std::string> images, appids;
    int current_check = 0;
    int count = 1;
    long long promo_image = 0;  // request id of the picture, also its handle
    int promo_image_loaded = 0;
    GameValue promo_url = std::string();  // pending request id, then the identifier
    int promo_url_loaded = 0;
    int loaded = 0;
    int displayed = 0;
    // The overlay's own flag "drawing now"; it hides Instance::active, the engine's
    // suspension flag, which stays reachable under that qualified name.
    int active = 0;
    int delay = 30;
    int deactivated_all = 0;
    double sprw = 0, sprh = 0;
    double scale = 1;
    double xpos = 0, ypos = 0;
    double sc = 1;
    int close_pos = 1;

private:
    void requestImage();
    void requestId();
    // The answer was the game's own identifier.
    void sameApp();
    std::string slot() const { return std::to_string(current_check); }
};
