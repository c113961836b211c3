// The run-time asset folder (sprites/, fonts/, sounds/, icon/): where it is, and
// whether it holds what the game needs, checked before a window opens so a broken
// install says what is wrong instead of showing a game with holes in it.
#pragma once

#include <string>

// The asset folder for this binary: <binary's folder>/assets in the build tree,
// <binary's folder>/../share/petals when installed (also when that folder is missing,
// so a broken install is reported where it should be), else the build's own.
std::string findAssets();

// The first thing missing from the asset folder `dir`, as one line that names the
// folder it looked in ("the sounds folder /x/sounds is missing snd_rain.wav"), or ""
// when every sprite of the manifest has its frames, each of which the loader can draw
// (engine::checkFrame: its baked picture decodes, or else its SVG), and every font and
// sound the game uses is there.
std::string checkAssets(const std::string& dir);
