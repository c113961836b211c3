#include "options/o_back.h"

void o_back::onReleased() {
    std::string* text = typedText();
    if (text && !text->empty()) text->pop_back();
}
