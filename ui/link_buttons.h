// Where the link buttons stand: 100 units above the bottom edge of what is visible; the
// three store and social links side by side around the middle, the back button in the
// bottom-right corner.
#pragma once

inline constexpr double kLinkAbove = 100;    // from the bottom edge of the visible area
inline constexpr double kLinkSpacing = 150;  // between the centres of neighbouring links
inline constexpr double kCornerInset = 90;   // the back button's centre from the right edge
