// The remote configuration, read with the general JSON reader (it carries maps).
#pragma once

#include <map>
#include <string>

#include "backend/core/Environment.h"
#include "backend/wire/EventType.h"

namespace backend::wire {

// Carries the remote settings as one record whose Fields template names each member for the JSON
// reader. A fresh record starts as Production with error logging off and both maps empty. The maps
// are keyed by string, so each key holds one value.
struct ConfigResponse {
    static constexpr const char* kTypeName = "backend::wire::ConfigResponse";

    Environment environment = Environment::Production;
    std::string data;
    bool enableLogError = false;
    std::map<std::string, EventType> eventTypes;
    std::map<std::string, std::string> domains;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("environment", s.environment);
        v("data", s.data);
        v("enableLogError", s.enableLogError);
        v("eventTypes", s.eventTypes);
        v("domains", s.domains);
    }
};

}  // namespace backend::wire
