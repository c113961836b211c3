/*
 * Turns the text of an input script into a map from frame number to that frame's events, which the
 * run loop then asks for one frame at a time. load() reads the whole file and passes it to
 * parse(), which takes each line word by word, checks it by its verb and appends one event. One
 * malformed line empties the map and ends the parse, so a script is taken whole or not at all.
 */
#include "app/input_script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace {
// The whole word has to be a number: stod stops at the first character it cannot use, so "12px"
// gives 2 used of 4 and is refused. It also accepts "inf" and "nan", which isfinite turns away.
// `out` may already be overwritten when this returns false.
bool readNumber(std::istringstream& in, double& out) {
    std::string word;
    if (!(in >> word)) return false;
    try {
        std::size_t used = 0;
        out = std::stod(word, &used);
        return used == word.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}
bool atEnd(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}
}  // namespace

bool InputScript::parse(const std::string& text, std::string& error) {
    // A second parse replaces the earlier script instead of adding to it.
    byFrame_.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // The cut comes before the verb is known, so a '#' ends typed text too: "5 text a#b" types
        // "a".
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string frameWord, verb;
        if (!(in >> frameWord)) continue;  // blank or comment
        auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            byFrame_.clear();
            return false;
        };
        long long frame = 0;
        try {
            std::size_t used = 0;
            frame = std::stoll(frameWord, &used);
            // stoll reads "1.5" as 1 and stops at the dot, 1 character used of 3; the comparison
            // catches that.
            if (used != frameWord.size()) return bad("frame must be a whole number");
        } catch (const std::out_of_range&) {
            return bad("frame " + frameWord + " is out of range");
        } catch (...) {
            return bad("frame must be a whole number");
        }
        if (frame < 1) return bad("frames are counted from 1");
        if (!(in >> verb)) return bad("missing event");
        ScriptEvent event;
        if (verb == "down" || verb == "move") {
            event.type = verb == "down" ? ScriptEvent::Type::Down : ScriptEvent::Type::Move;
            if (!readNumber(in, event.x) || !readNumber(in, event.y))
                return bad(verb + " needs x and y");
        } else if (verb == "up") {
            event.type = ScriptEvent::Type::Up;
        } else if (verb == "key") {
            std::string key;
            if (!(in >> key) || !engine::keyFromName(key, event.key))
                return bad("key must be S, R, M, Y, N, Escape, Enter or Backspace");
            event.type = ScriptEvent::Type::Key;
        } else if (verb == "text") {
            // The rest of the line, one blank after the verb dropped, is typed as it stands.
            std::string rest;
            // getline goes on right behind the verb, so `rest` still begins with the separating
            // blank. With two blanks before "hi", " hi" is typed; a lone blank has size 1 and is
            // refused.
            std::getline(in, rest);
            if (rest.size() < 2 || rest[0] != ' ') return bad("text needs something to type");
            event.type = ScriptEvent::Type::Text;
            event.text = rest.substr(1);
        } else if (verb == "answer") {
            std::string answer;
            if (!(in >> answer) || (answer != "yes" && answer != "no"))
                return bad("answer must be yes or no");
            event.type = ScriptEvent::Type::Answer;
            event.yes = answer == "yes";
        } else if (verb == "ads") {
            event.type = ScriptEvent::Type::Ads;
            // A code is a whole decimal number, as the event table writes them: 0x25A or
            // 6.02e2 are not read as 602.
            std::string word;
            if (!(in >> word)) return bad("ads needs a code");
            const char* const last = word.data() + word.size();
            long long code = 0;
            // For a number too long for long long, from_chars still moves `end` past all its
            // digits but leaves `code` at 0. So the test for stray characters works for both
            // outcomes, and the range test must look at `problem` as well as `code`.
            const auto [end, problem] = std::from_chars(word.data(), last, code);
            if (end != last ||
                (problem != std::errc() && problem != std::errc::result_out_of_range))
                return bad("ads code must be a whole decimal number");
            if (problem == std::errc::result_out_of_range ||
                code < std::numeric_limits<int>::min() || code > std::numeric_limits<int>::max())
                return bad("ads code " + word + " is out of range");
            event.code = static_cast<int>(code);
            std::string pair;
            while (in >> pair) {
                const auto eq = pair.find('=');
                if (eq == std::string::npos || eq == 0) return bad("ads values are key=value");
                // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c", and "a="
                // gives an empty value. A repeated key keeps its last value.
                event.values[pair.substr(0, eq)] = pair.substr(eq + 1);
            }
        } else if (verb == "dump") {
            event.type = ScriptEvent::Type::Dump;
        } else if (verb == "quit") {
            event.type = ScriptEvent::Type::Quit;
        } else {
            return bad("unknown event " + verb);
        }
        // The ads and text branches have already used up their line; after the other verbs a
        // leftover word is an error.
        if (event.type != ScriptEvent::Type::Ads && event.type != ScriptEvent::Type::Text &&
            !atEnd(in))
            return bad("unexpected words");
        // Lines may name frames in any order, since the map sorts them; events of the same frame
        // keep their order in the script.
        byFrame_[frame].push_back(std::move(event));
    }
    return true;
}

bool InputScript::load(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    if (!parse(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// The shared empty vector lets a frame without events return a reference too. A reference into the
// map lasts only until the next parse() or load() clears it.
const std::vector<ScriptEvent>& InputScript::eventsAt(long long frame) const {
    static const std::vector<ScriptEvent> none;
    const auto it = byFrame_.find(frame);
    return it == byFrame_.end() ? none : it->second;
}
