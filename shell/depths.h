// Every drawing depth of the game in one table; a smaller depth is drawn on top.
#pragma once

namespace depths {
// Name and colour screen.
inline constexpr double kOptionsController = 0;
inline constexpr double kColorSelector = -50;
inline constexpr double kTextField = -100;
inline constexpr double kColorButton = -100;
inline constexpr double kKeyboard = -300;  // the dimming block, over the field
inline constexpr double kKeyButton = -310;
// Flower room.
inline constexpr double kBackPetal = 100;  // faint, behind everything
inline constexpr double kController = 0;
inline constexpr double kStem = -100;
inline constexpr double kRing0 = -110;
inline constexpr double kRing1 = -120;
inline constexpr double kRing2 = -130;
inline constexpr double kFlower = -150;
inline constexpr double kTutorial = -250;
inline constexpr double kFirework = -300;  // bursts, shells and sparks, over the flower
// Buttons: the link buttons over everything of their rooms (the closing effects
// included); the share thumbnail over the flower.
inline constexpr double kLinkButton = -400;
inline constexpr double kShareButton = -200;
// Long-lived objects.
inline constexpr double kRateInit = 0;
inline constexpr double kHouseApp = -1000;  // the promotion overlay, over everything
}  // namespace depths
