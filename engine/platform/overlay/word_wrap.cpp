/*
 * Breaks text greedily into lines, measuring every candidate with the canvas. The text is split
 * into paragraphs and those into words; Wrapper gathers words in line_ and moves it to lines_ once
 * the next word no longer fits or the paragraph ends.
 */
#include "engine/platform/overlay/word_wrap.h"

#include "engine/gfx/canvas.h"

namespace engine {

namespace {

// The length in bytes of the UTF-8 sequence that starts at text[i] (1 for a stray byte).
std::size_t sequenceLength(const std::string& text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t n = 1;
    if (lead >= 0xF0)
        n = 4;
    else if (lead >= 0xE0)
        n = 3;
    else if (lead >= 0xC0)
        n = 2;
    // A sequence cut short ends before the first byte that does not continue it: E2 82 followed by
    // "a" counts as 2 bytes.
    for (std::size_t k = 1; k < n; ++k)
        if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return k;
    return n;
}

// Neighbouring separators give empty parts, and an empty text gives one empty part.
std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

class Wrapper {
public:
    Wrapper(Canvas& canvas, double width) : canvas_(canvas), width_(width) {}

    void paragraph(const std::string& text) {
        for (const std::string& word : splitOn(text, ' '))
            if (!word.empty()) add(word);
        flush();
    }
    std::vector<std::string> take() { return std::move(lines_); }

private:
    bool fits(const std::string& s) { return canvas_.measureText(s).w <= width_; }

    // The joined line is measured whole, space included, rather than by adding up widths.
    void add(const std::string& word) {
        if (!line_.empty() && fits(line_ + ' ' + word)) {
            line_ += ' ' + word;
            return;
        }
        flush();
        if (fits(word)) {
            line_ = word;
            return;
        }
        // Too long for any line: as many characters as fit, then the rest.
        std::string piece;
        for (std::size_t i = 0; i < word.size();) {
            const std::size_t n = sequenceLength(word, i);
            const std::string next = word.substr(i, n);
            // A piece is closed only when it holds something, so a character wider than the line
            // is still placed and the loop always advances.
            if (!piece.empty() && !fits(piece + next)) {
                lines_.push_back(piece);
                piece.clear();
            }
            piece += next;
            i += n;
        }
        // The tail stays open, so the next word may join it on the same line.
        line_ = piece;
    }

    // Skips an empty line_, which is why blank paragraphs leave no line.
    void flush() {
        if (!line_.empty()) lines_.push_back(line_);
        line_.clear();
    }

    Canvas& canvas_;
    double width_;
    std::string line_;
    std::vector<std::string> lines_;
};

}  // namespace

std::vector<std::string> wrapText(Canvas& canvas, const std::string& text, double width) {
    Wrapper wrapper(canvas, width);
    for (const std::string& paragraph : splitOn(text, '\n')) wrapper.paragraph(paragraph);
    return wrapper.take();
}

}  // namespace engine
