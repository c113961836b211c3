/*
 * Stores the player's name, settings, high score and rating state as one encoded line and reads it
 * back. Writing goes from save_record through base64 to an atomic file write; reading goes the
 * other way, from load_data's bounded read and decoding to load_record, which judges each field by
 * itself. The values live in Globals and in the first o_rate_init, so both directions depend on
 * that tracker: without it nothing is written, and reading skips its two fields.
 */
#include "services/save_file.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/base64.h"
#include "engine/core/parse_number.h"
#include "engine/core/utf8.h"
#include "engine/platform/files.h"
#include "engine/platform/platform.h"
#include "services/o_rate_init.h"
#include "shell/globals.h"

namespace {

// Whole numbers as plain decimal ("0", "3"); anything else in its shortest exact form.
std::string number(double value) {
    // The bound keeps the cast within long long; the largest accepted score, 999999999999999, is
    // just below 1e15 and so is written as plain digits.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return engine::shortestText(value);
}

// A whole number from `low` to `high` in decimal text (what save_data writes), or false.
bool parseWhole(const std::string& text, double low, double high, double& out) {
    // Parsed into a local first, so `out` keeps its value when the text is refused.
    double value = 0;
    if (!engine::parseDouble(text, value) || !std::isfinite(value) || value != std::floor(value) ||
        value < low || value > high)
        return false;
    out = value == 0 ? 0 : value;  // "-0" reads as 0
    return true;
}

// The int bounds are exact as doubles and are checked before the cast, so the conversion back
// loses nothing.
bool parseWhole(const std::string& text, int low, int high, int& out) {
    double value = 0;
    if (!parseWhole(text, double(low), double(high), value)) return false;
    out = static_cast<int>(value);
    return true;
}

// The text of a refused field for the log, cut short: a field may be most of 64 KiB.
std::string shown(const std::string& field) {
    std::string text;
    for (const char c : field.substr(0, 40)) text += c == '\0' ? '?' : c;
    return "\"" + text + (field.size() > 40 ? "...\"" : "\"");
}

// Kept on the world through restarts: a run says it on the terminal once.
struct SaveFailures {
    bool toldTerminal = false;
};

// In record order: load_record indexes this with the same number it switches on, so the names, the
// cases and save_record must change together.
constexpr const char* kFieldNames[] = {"playerName", "rate_enabled", "rate_count",
                                       "music",      "sound",        "highScore"};

}  // namespace

std::string save_record(engine::World& world) {
    const Globals& g = globals(world);
    const o_rate_init* tracker = world.first<o_rate_init>();
    if (!tracker) return "";
    return g.playerName + "|" + number(tracker->rate_enabled) + "|" + number(tracker->rate_count) +
           "|" + number(g.music) + "|" + number(g.sound) + "|" + number(g.highScore) + "|";
}

void save_data(engine::World& world) {
    engine::Platform& platform = world.platform();
    const std::string path = platform.fileArea() + globals(world).saveFileName;
    // save_record gives an empty text without a tracker, and writing that would replace an
    // existing save with an empty one.
    if (!world.exists<o_rate_init>()) {
        world.log().line("save_data: no rate tracker; " + path + " left as it was");
        return;
    }
    std::string error;
    if (!engine::writeFileAtomic(path, engine::base64Encode(save_record(world)), error)) {
        // The player hears of every failed save; the terminal once a run is enough.
        const std::string why = "the game could not be saved: cannot write " + path + " (" + error +
                                "); the old file is left as it was";
        // A reference into the world's state, so setting it below lasts for later failures.
        bool& told = world.state<SaveFailures>().toldTerminal;
        if (told) {
            world.log().line(why);
        } else {
            world.log().warn(why);
            told = true;
        }
        platform.notify("The game could not be saved");
        return;
    }
    platform.journal().filesWritten.push_back(path);
}

int load_record(engine::World& world, const std::string& record) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    // Each bar closes one field: "Ann|1|2" gives "Ann" and "1", and the unclosed "2" is dropped.
    for (std::size_t bar = record.find('|'); bar != std::string::npos;
         bar = record.find('|', from)) {
        fields.push_back(record.substr(from, bar - from));
        from = bar + 1;
    }
    Globals& g = globals(world);
    o_rate_init* tracker = world.first<o_rate_init>();
    // Fields past the sixth are ignored, which also keeps i within kFieldNames.
    const std::size_t n = std::min<std::size_t>(fields.size(), 6);
    int taken = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& f = fields[i];
        bool ok = true;
        const char* rule = "";
        switch (i) {
            case 0:
                // The dump and the drawn text need UTF-8, and a C string ends at a NUL.
                ok = engine::isUtf8(f) && f.find('\0') == std::string::npos;
                rule = "is not UTF-8 text without NUL";
                if (ok) g.playerName = f;
                break;
            case 1:
                // The tracker test comes first because the call binds a reference to the tracker's
                // member. Without a tracker ok is false, and the log names the missing tracker
                // instead of quoting the rule.
                ok = tracker && parseWhole(f, 0, 1, tracker->rate_enabled);
                rule = "is not 0 or 1";
                break;
            case 2:
                ok = tracker && parseWhole(f, 0, kSaveMaxCount, tracker->rate_count);
                rule = "is not a whole number from 0 to 1000000";
                break;
            case 3:
                ok = parseWhole(f, 0, 1, g.music);
                rule = "is not 0 or 1";
                break;
            case 4:
                ok = parseWhole(f, 0, 1, g.sound);
                rule = "is not 0 or 1";
                break;
            case 5:
                ok = parseWhole(f, 0.0, kSaveMaxScore, g.highScore);
                rule = "is not a whole number from 0 to 999999999999999";
                break;
        }
        if (ok)
            ++taken;
        else if (!tracker && (i == 1 || i == 2))
            world.log().line(std::string("load_data: no rate tracker for ") + kFieldNames[i] +
                             "; not read");
        else
            world.log().line(std::string("load_data: ") + kFieldNames[i] + " " + shown(f) + " " +
                             rule + "; its value is kept");
    }
    // A short record is not refused as a whole: the fields it does have were already judged and
    // assigned above.
    if (fields.size() < 6)
        world.log().line("load_data: " + std::to_string(fields.size()) +
                         " of 6 fields; the rest keep their values");
    return taken;
}

void load_data(engine::World& world) {
    const std::string path = world.platform().fileArea() + globals(world).saveFileName;
    const engine::ReadResult read = engine::readFileBounded(path, kSaveReadLimit);
    // A missing file, as before the first save, returns without a log line, unlike one that cannot
    // be read.
    if (read.status == engine::ReadResult::Status::Missing) return;
    if (read.status == engine::ReadResult::Status::Failed) {
        world.log().line("load_data: cannot read " + path + " (" + read.error + ")");
        return;
    }
    // The first line; a line that runs past the bound is cut, so it is not taken.
    std::string line = read.content;
    // Cutting at either character also handles CR LF endings, whose CR would otherwise reach the
    // decoder. A line end inside the bound makes even a truncated read usable, since the first
    // line is then complete.
    const auto end = line.find_first_of("\r\n");
    if (end != std::string::npos)
        line.resize(end);
    else if (read.truncated) {
        world.log().line("load_data: " + path + " is larger than " +
                         std::to_string(kSaveReadLimit) + " bytes without a line end; not read");
        return;
    }
    const auto record = engine::base64Decode(line);
    if (!record) {
        world.log().line("load_data: " + path + " is not base64; nothing read");
        return;
    }
    // The count of fields taken is not needed here; load_record has logged each refusal itself.
    load_record(world, *record);
}
