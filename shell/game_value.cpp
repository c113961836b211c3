#include "shell/game_value.h"

#include <charconv>
#include <cmath>

#include "engine/core/fields.h"
#include "engine/core/log.h"

GameValue gameValueFrom(const std::string& text) {
    double number = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [ptr, error] = std::from_chars(begin, end, number);
    if (!text.empty() && error == std::errc() && ptr == end && std::isfinite(number)) return number;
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
