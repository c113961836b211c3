#include "services/ads.h"

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "shell/config.h"
#include "shell/globals.h"

void ads_ids_init(engine::Instance& self) {
    Globals& g = globals(self.world());
    const bool android = self.world().platform().system() == engine::SystemKind::Android;
    g.admob_interstitial = android ? config::kAdmobInterstitial : "";
    g.admob_banner = android ? config::kAdmobBanner : "";
    g.admob_interstitial_ready = 0;
    g.interstitial_timer = 2700;
    g.interstitial_count = 5;
    g.interstitial_timer_curr = g.interstitial_timer;
    g.interstitial_count_curr = g.interstitial_count;
    ads_check_internet(self);
}

void ads_init(engine::Instance& self) {
    if (self.world().platform().system() != engine::SystemKind::Android) return;
    self.world().platform().journal().adsCalls.push_back("init");
}

void ads_show_banner(engine::Instance& self) {
    self.world().platform().journal().adsCalls.push_back("banner");
}

void ads_show_interstitial(engine::Instance& self) {
    self.world().platform().journal().adsCalls.push_back("interstitial_request");
}

void ads_check_internet(engine::Instance& self) { self.alarm[0] = 5; }

void ads_social_event(engine::Instance& self, const engine::AsyncResult& event) {
    self.world().log().line("ads event " + std::to_string(event.status));
}
