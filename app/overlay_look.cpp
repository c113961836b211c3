/*
 * Fills in the style the engine's overlay draws with and opens the font for its notes. The two
 * functions are tied by the font name they share: the style only names the font, and loading
 * registers it under that name.
 */
#include "app/overlay_look.h"

#include "engine/platform/sdl/sdl_platform.h"

namespace {
constexpr const char* kNoticeFont = "font1_notice";
constexpr int kNoticePointSize = 40;
}  // namespace

engine::OverlayStyle overlayLook() {
    using engine::Colour;
    engine::OverlayStyle s;
    s.font = "font1";
    s.noticeFont = kNoticeFont;
    s.dim = Colour::black();
    s.dimAlpha = 0.5;
    s.panel = Colour::white();
    s.border = Colour::hex(0xE6BCD0);
    s.text = Colour::hex(0x333333);
    s.yesLabel = "Yes";
    s.noLabel = "No";
    s.yesFace = Colour::hex(0x6CCF6A);
    s.yesEdge = Colour::hex(0x4A9E48);
    s.yesText = Colour::white();
    // The same white as the panel, so the grey edge is what sets this key off.
    s.noFace = Colour::white();
    s.noEdge = Colour::hex(0xBDBDBD);
    s.noText = Colour::hex(0x333333);
    s.noticeFill = Colour::hex(0x333333);
    s.noticeAlpha = 0.8;
    s.noticeText = Colour::white();
    return s;
}

bool loadOverlayFonts(engine::SdlPlatform& platform) {
    return platform.loadFont(kNoticeFont, platform.options().assetDir + "/fonts/font1.ttf",
                             kNoticePointSize);
}
