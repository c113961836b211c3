// OverlayStyle: how the drawn question and the notices look. The engine knows no font
// or palette of its own; the app fills this in (neutral values stand until it does).
#pragma once

#include <string>

#include "engine/core/colour.h"

namespace engine {

struct OverlayStyle {
    std::string font;        // a font the canvas knows, for the question and its buttons
    std::string noticeFont;  // for the notes; empty: `font`
    // The screen behind a question is dimmed with `dim` at `dimAlpha`.
    Colour dim = Colour::black();
    double dimAlpha = 0.5;
    // The panel: its face, a soft border around it and the question's text.
    Colour panel = Colour::white();
    Colour border = Colour::hex(0xCCCCCC);
    Colour text = Colour::black();
    // The two buttons: face, the edge shown beneath the face, and the label.
    std::string yesLabel = "Yes", noLabel = "No";
    Colour yesFace = Colour::hex(0xDDDDDD), yesEdge = Colour::hex(0x999999);
    Colour yesText = Colour::black();
    Colour noFace = Colour::white(), noEdge = Colour::hex(0x999999);
    Colour noText = Colour::black();
    // A notice: a rounded strip of `noticeFill` at `noticeAlpha` with its text.
    Colour noticeFill = Colour::black();
    double noticeAlpha = 0.75;
    Colour noticeText = Colour::white();
};

}  // namespace engine
