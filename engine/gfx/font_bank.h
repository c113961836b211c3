// FontBank: the TrueType fonts by name. A font named "font1" is read from
// <fontDir>/font1.ttf on first use, at kDefaultPointSize, unless loadFont() gave it a
// file and size of its own. A font that cannot be opened is logged once and then
// treated as absent (text in it is not drawn). The empty name means the default font:
// the first one that was opened.
#pragma once

#include <map>
#include <set>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Log;

class FontBank {
public:
    // Glyph size that suits a room 800 units wide: headings and names stay readable.
    static constexpr int kDefaultPointSize = 56;

    FontBank(std::string fontDir, Log& log);
    ~FontBank();
    FontBank(const FontBank&) = delete;
    FontBank& operator=(const FontBank&) = delete;

    // Opens `file` at `pointSize` as font `name`, replacing an earlier one of that name.
    // False (logged) when the file cannot be opened; an earlier font then stays.
    bool loadFont(const std::string& name, const std::string& file, int pointSize);
    // The font `name` (opened on first use), or null.
    TTF_Font* find(const std::string& name);
    // Distance in pixels from one line's top to the next line's top; 0 without a font.
    static int lineHeight(TTF_Font* font);

private:
    std::string dir_;
    Log& log_;
    std::map<std::string, TTF_Font*> fonts_;
    std::set<std::string> failed_;
    std::string default_;
    bool ttfReady_ = false;
};

}  // namespace engine
