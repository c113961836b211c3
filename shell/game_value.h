// GameValue: a value that is a number or a text, for state whose type comes from outside
// (an ads event's error value, a promotion request id that later holds the answer).
// Dumps write it as what it is, so a number stays a number.
#pragma once

#include <string>
#include <variant>

namespace engine {
class FieldSink;
}

using GameValue = std::variant<double, std::string>;

// A value as an event delivered it: a number when the whole text reads as one (no
// blanks around it, finite), otherwise the text itself.
GameValue gameValueFrom(const std::string& text);

// The text form: numbers in the engine's usual form ("3", "1.50"), texts as they are.
std::string gameValueText(const GameValue& value);

// Lists `value` under `name` as a number or as a text.
void describeValue(engine::FieldSink& out, const std::string& name, const GameValue& value);
