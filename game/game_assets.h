// What the game needs from its asset folder beyond the sprites of the manifest: the
// fonts it draws with, the sounds it plays, and sprites it uses frame by frame.
#pragma once

#include <array>
#include <string_view>
#include <utility>

inline constexpr std::array<std::string_view, 1> kGameFonts{"font1"};
inline constexpr std::array<std::string_view, 3> kGameSounds{"snd_click", "snd_fireworks",
                                                             "snd_rain"};
// Sprites whose frames the game picks by number: the letter keys show A to Z.
inline constexpr std::array<std::pair<std::string_view, int>, 1> kGameFrames{{{"s_alphabet", 26}}};
