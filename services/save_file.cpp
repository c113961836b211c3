#include "services/save_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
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
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return engine::shortestText(value);
}

bool parse(const std::string& text, double& out) {
    double value = 0;
    if (!engine::parseDouble(text, value) || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool parse(const std::string& text, int& out) {
    double value = 0;
    if (!parse(text, value) || value != std::floor(value) ||
        value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(value);
    return true;
}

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
    if (!world.exists<o_rate_init>()) {
        world.log().line("save_data: no rate tracker; " + path + " left as it was");
        return;
    }
    std::string error;
    if (!engine::writeFileAtomic(path, engine::base64Encode(save_record(world)), error)) {
        world.log().line("save_data: cannot write " + path + " (" + error +
                         "); the old file is left as it was");
        return;
    }
    platform.journal().filesWritten.push_back(path);
}

int load_record(engine::World& world, const std::string& record) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t bar = record.find('|'); bar != std::string::npos;
         bar = record.find('|', from)) {
        fields.push_back(record.substr(from, bar - from));
        from = bar + 1;
    }
    Globals& g = globals(world);
    o_rate_init* tracker = world.first<o_rate_init>();
    const std::size_t n = std::min<std::size_t>(fields.size(), 6);
    int taken = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& f = fields[i];
        bool ok = true;
        switch (i) {
            case 0:
                // The dump and the drawn text need UTF-8; a damaged name is not taken.
                ok = engine::isUtf8(f);
                if (ok) g.playerName = f;
                break;
            case 1:
                ok = tracker && parse(f, tracker->rate_enabled);
                break;
            case 2:
                ok = tracker && parse(f, tracker->rate_count);
                break;
            case 3:
                ok = parse(f, g.music);
                break;
            case 4:
                ok = parse(f, g.sound);
                break;
            case 5:
                ok = parse(f, g.highScore);
                break;
        }
        if (ok)
            ++taken;
        else
            world.log().line("load_data: field " + std::to_string(i + 1) +
                             " cannot be read; its value is kept");
    }
    if (fields.size() < 6)
        world.log().line("load_data: " + std::to_string(fields.size()) +
                         " of 6 fields; the rest keep their values");
    return taken;
}

void load_data(engine::World& world) {
    const std::string path = world.platform().fileArea() + globals(world).saveFileName;
    const engine::ReadResult read = engine::readFileBounded(path, kSaveReadLimit);
    if (read.status == engine::ReadResult::Status::Missing) return;
    if (read.status == engine::ReadResult::Status::Failed) {
        world.log().line("load_data: cannot read " + path + " (" + read.error + ")");
        return;
    }
    // The first line; a line that runs past the bound is cut, so it is not taken.
    std::string line = read.content;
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
    load_record(world, *record);
}
