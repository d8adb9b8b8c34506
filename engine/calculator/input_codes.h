// The key codes, modifier masks and mouse-button codes the window handlers take. The window turns
// each Qt key or mouse event into these numbers once; the handlers compare against them.
#pragma once

#include <cstdint>

namespace ruvo {

// Key codes: Enter, the three modifier keys, and F1 (F2..F24 follow it one by one).
inline constexpr int16_t KeyEnter = 13;
inline constexpr int16_t KeyShift = 16;
inline constexpr int16_t KeyControl = 17;
inline constexpr int16_t KeyAlt = 18;
inline constexpr int16_t KeyF1 = 112;

// Modifier mask bits of a key press or a mouse press; several add up.
inline constexpr int16_t ShiftMask = 1, CtrlMask = 2, AltMask = 4;

// Mouse-button codes of a press; 0 for any other button.
inline constexpr int16_t LeftButton = 1, RightButton = 2, MiddleButton = 4;

} // namespace ruvo
