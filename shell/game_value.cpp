/*
 * Sorts text from outside into a number or a text, and turns the result back into text or a dump
 * field according to the alternative it holds.
 */
#include "shell/game_value.h"

#include <cmath>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/parse_number.h"

GameValue gameValueFrom(const std::string& text) {
    double number = 0;
    // A text that parses to infinity or NaN stays a text.
    if (!text.empty() && engine::parseDouble(text, number) && std::isfinite(number)) return number;
    return text;
}

std::string gameValueText(const GameValue& value) {
    if (const double* number = std::get_if<double>(&value)) return engine::numberText(*number);
    return std::get<std::string>(value);
}

void describeValue(engine::FieldSink& out, const std::string& name, const GameValue& value) {
    if (const double* number = std::get_if<double>(&value))
        out.number(name, *number);
    else
        out.text(name, std::get<std::string>(value));
}
