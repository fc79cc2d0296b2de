// One notification on the event bus: an event type and an optional payload read by position.
// Payload values are typed: an int, a string, or a reference to a record owned by the sender
// (valid only during delivery, which is synchronous).
#pragma once

#include <string>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "shell/GameEventType.h"

class MessageValue {
  public:
    MessageValue() = default;
    MessageValue(int v) : value_(v) {}
    MessageValue(std::string v) : value_(std::move(v)) {}
    MessageValue(const char* v) : value_(std::string(v)) {}
    template <typename T>
    static MessageValue Reference(const T* object) {
        MessageValue m;
        m.value_ = ObjectRef{object, std::type_index(typeid(T))};
        return m;
    }

    bool IsInt() const { return std::holds_alternative<int>(value_); }
    bool IsString() const { return std::holds_alternative<std::string>(value_); }
    // The int, or `fallback` when the value is not an int.
    int AsInt(int fallback = 0) const {
        const int* v = std::get_if<int>(&value_);
        return v ? *v : fallback;
    }
    // The string, or "" when the value is not a string.
    const std::string& AsString() const {
        static const std::string empty;
        const std::string* v = std::get_if<std::string>(&value_);
        return v ? *v : empty;
    }
    // The referenced record when it is a T, else null.
    template <typename T>
    const T* As() const {
        const ObjectRef* r = std::get_if<ObjectRef>(&value_);
        return r && r->type == std::type_index(typeid(T)) ? static_cast<const T*>(r->object) : nullptr;
    }

  private:
    struct ObjectRef {
        const void* object;
        std::type_index type;
    };
    std::variant<std::monostate, int, std::string, ObjectRef> value_;
};

class Message {
  public:
    explicit Message(GameEventType type) : type(type) {}
    Message(GameEventType type, std::vector<MessageValue> data)
        : type(type), data(std::move(data)), hasData(true) {}

    GameEventType type;
    std::vector<MessageValue> data;
    bool hasData = false;  // false for Message(type): "no payload"

    // data[index], or an empty value when the payload is shorter.
    const MessageValue& At(std::size_t index) const {
        static const MessageValue none;
        return index < data.size() ? data[index] : none;
    }
};
