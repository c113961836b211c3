// The logical room size, shared by every room: the screen fitter maps it onto any window.
#pragma once

inline constexpr int kRoomWidth = 800;
inline constexpr int kRoomHeight = 1280;
