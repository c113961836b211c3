// The game's look for the engine's overlay (the drawn yes/no question and the notes):
// its font and the colours of its keys and panels.
#pragma once

#include "engine/platform/overlay/overlay_style.h"

namespace engine {
class SdlPlatform;
}

// The overlay style of the game: font1, a white panel with a soft pink border, a green
// "Yes" like the keyboard's OK key and a white "No" like its letter keys; the notes in
// a smaller cut of font1 on a dark strip, so a short note takes one line.
engine::OverlayStyle overlayLook();
// Opens the smaller cut of font1 the notes use; false (logged) when it cannot be opened,
// and the notes then go without text.
bool loadOverlayFonts(engine::SdlPlatform& platform);
