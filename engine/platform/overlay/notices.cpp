/*
 * Holds one note and counts its frames down, dropping the text when the count reaches zero.
 */
#include "engine/platform/overlay/notices.h"

#include <algorithm>

namespace engine {

void Notices::show(const std::string& text) {
    text_ = text;
    left_ = kFrames;
}

void Notices::advance() {
    if (left_ > 0 && --left_ == 0) text_.clear();
}

double Notices::alpha() const {
    if (left_ <= 0) return 0;
    // With 5 of the 20 fade frames left this gives 0.25.
    return std::min(1.0, double(left_) / kFadeFrames);
}

}  // namespace engine
