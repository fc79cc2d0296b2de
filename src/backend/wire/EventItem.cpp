/*
 * Stores numeric parameters as text and builds an event's JSON, where the values are therefore
 * strings, not numbers.
 */
#include "backend/wire/EventItem.h"

#include <cstdio>

namespace backend::wire {

Parameter::Parameter(std::string name, std::int64_t value)
    : name(std::move(name)), value(std::to_string(value)) {}

Parameter::Parameter(std::string name, double value) : name(std::move(name)) {
    char text[32];
    // Keeps 15 significant digits, so 0.1 becomes "0.1" without binary rounding noise.
    std::snprintf(text, sizeof text, "%.15g", value);
    this->value = text;
}

Json EventItem::ToJson() const {
    Json values = Json::object();
    for (const Parameter& p : parameters) values[p.name] = p.value;
    return Json{{"eventName", eventName_}, {"parameters", std::move(values)}};
}

}  // namespace backend::wire
