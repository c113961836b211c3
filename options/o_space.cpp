#include "options/o_space.h"

void o_space::onReleased() {
    if (std::string* text = typedText()) *text += ' ';
}
