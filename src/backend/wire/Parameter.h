// One named value of an analytics event. MessagePack: [name, value].
#pragma once

#include <cstdint>
#include <string>

#include "backend/wire/JsonFields.h"

namespace backend::wire {

struct Parameter {
    static constexpr const char* kTypeName = "backend::wire::Parameter";

    std::string name;
    std::string value;

    Parameter() = default;
    Parameter(std::string name, std::string value) : name(std::move(name)), value(std::move(value)) {}
    Parameter(std::string name, const char* value) : name(std::move(name)), value(value ? value : "") {}
    // The decimal text of the number.
    Parameter(std::string name, std::int64_t value);
    Parameter(std::string name, int value) : Parameter(std::move(name), static_cast<std::int64_t>(value)) {}
    // Up to 15 significant digits, "." as the decimal separator.
    Parameter(std::string name, double value);

    Json ToJson() const { return Json{{"name", name}, {"value", value}}; }

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("name", s.name);
        v("value", s.value);
    }
    template <class Self, class V>
    static void Keys(Self& s, V& v) {
        v(s.name);
        v(s.value);
    }
};

// One counter of the counter log; the field's spelling is the wire's.
struct CounterItem {
    std::string paramterName;
    std::int64_t value = 0;

    Parameter ToParamter() const { return Parameter(paramterName, value); }
};

}  // namespace backend::wire
