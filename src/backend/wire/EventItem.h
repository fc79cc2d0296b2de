// One analytics event: a name and its parameters in insertion order. MessagePack:
// [eventName, [[name, value], ...]].
#pragma once

#include <string>
#include <vector>

#include "backend/wire/JsonFields.h"
#include "backend/wire/Parameter.h"

namespace backend::wire {

class EventItem {
  public:
    static constexpr const char* kTypeName = "backend::wire::EventItem";

    EventItem() = default;
    explicit EventItem(std::string eventName) : eventName_(std::move(eventName)) {}
    EventItem(std::string eventName, std::vector<Parameter> parameters)
        : eventName_(std::move(eventName)), parameters(std::move(parameters)) {}

    const std::string& eventName() const { return eventName_; }
    void AddParameter(Parameter parameter) { parameters.push_back(std::move(parameter)); }

    // {"eventName": name, "parameters": {name: value, ...}}: a later parameter of the same name
    // replaces the earlier value and keeps its first position.
    Json ToJson() const;

    template <class Self, class V>
    static void Keys(Self& s, V& v) {
        v(s.eventName_);
        v(s.parameters);
    }

  private:
    std::string eventName_;

  public:
    std::vector<Parameter> parameters;
};

}  // namespace backend::wire
