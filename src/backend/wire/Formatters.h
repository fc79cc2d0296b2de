// Answer decoders. Each turns body bytes into the answer type; records come back as "no record"
// (nullopt) for an empty body, text as "", and the mailbox as an empty list. Decoders other than
// StringFormatter throw on bytes that do not fit; PliqSerializer turns that into the empty value.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/core/RequestInfo.h"
#include "backend/wire/JsonFields.h"
#include "backend/wire/MailBoxItem.h"
#include "backend/wire/MsgPackFields.h"

namespace backend::wire {

template <class T>
struct AnswerType {
    using type = std::optional<T>;
};
template <>
struct AnswerType<std::string> {
    using type = std::string;
};
template <>
struct AnswerType<std::vector<MailBoxItem>> {
    using type = std::vector<MailBoxItem>;
};
// What a request expecting T hands its success handler.
template <class T>
using Answer = typename AnswerType<T>::type;

template <class T>
std::string TypeName() {
    if constexpr (std::is_same_v<T, std::string>)
        return "std::string";
    else if constexpr (std::is_same_v<T, std::vector<MailBoxItem>>)
        return "std::vector<backend::wire::MailBoxItem>";
    else
        return T::kTypeName;
}

// True when `text` is well-formed UTF-8.
bool IsValidUtf8(const std::string& text);

template <class T>
class IResponseFormatter {
  public:
    virtual ~IResponseFormatter() = default;
    virtual Answer<T> Deserialize(const Bytes& bytes) = 0;
};

// The bytes as UTF-8 text; "" for no bytes and for bytes that are not UTF-8. Never fails.
class StringFormatter : public IResponseFormatter<std::string> {
  public:
    std::string Deserialize(const Bytes& bytes) override {
        std::string text(bytes.begin(), bytes.end());
        return IsValidUtf8(text) ? text : std::string();
    }
};

// UTF-8 JSON read by the plain-record reader into a new T; no record for no bytes.
template <class T>
class JsonFormatter : public IResponseFormatter<T> {
  public:
    std::optional<T> Deserialize(const Bytes& bytes) override {
        if (bytes.empty()) return std::nullopt;
        Json doc = Json::parse(bytes.begin(), bytes.end());
        if (doc.is_null()) return std::nullopt;
        T record{};
        FromJsonObject<JsonStyle::Plain>(doc, record);
        return record;
    }
};

// MessagePack with the records' array layouts; no record for no bytes.
template <class T>
class MessagePackFormatter : public IResponseFormatter<T> {
  public:
    std::optional<T> Deserialize(const Bytes& bytes) override {
        if (bytes.empty()) return std::nullopt;
        msgpack::object_handle handle =
            msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size(), nullptr, nullptr,
                            LimitsFor(bytes.size()));
        if (handle.get().type == msgpack::type::NIL) return std::nullopt;
        T record{};
        handle.get().convert(record);
        return record;
    }
};

// Reads a bare JSON array through the {"Items": [...]} wrapper the plain reader needs.
template <class T>
struct ItemsWrapper {
    std::vector<T> Items;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("Items", s.Items);
    }
};

class JsonArrays {
  public:
    // The array of a bare JSON array text; nullopt when the text holds no array. Throws on text that
    // is not JSON.
    template <class T>
    static std::optional<std::vector<T>> ArrayFromJson(const std::string& text) {
        return FromJsonString<T>("{ \"Items\": " + text + "}");
    }
    template <class T>
    static std::optional<std::vector<T>> FromJsonString(const std::string& text) {
        Json doc = Json::parse(text);
        if (!doc.is_object()) return std::nullopt;
        auto it = doc.find("Items");
        if (it == doc.end() || !it->is_array()) return std::nullopt;
        ItemsWrapper<T> wrapper;
        FromJsonObject<JsonStyle::Plain>(doc, wrapper);
        return std::move(wrapper.Items);
    }
    template <class T>
    static std::string ArrayToJsonString(const std::vector<T>& items, bool pretty = false) {
        ItemsWrapper<T> wrapper{items};
        Json doc = ToJsonObject<JsonStyle::Plain>(wrapper);
        return pretty ? doc.dump(4) : doc.dump();
    }
};

class MailBoxItemFormatter : public IResponseFormatter<std::vector<MailBoxItem>> {
  public:
    std::vector<MailBoxItem> Deserialize(const Bytes& bytes) override {
        if (bytes.empty()) return {};
        auto items = JsonArrays::ArrayFromJson<MailBoxItem>(std::string(bytes.begin(), bytes.end()));
        return items ? std::move(*items) : std::vector<MailBoxItem>();
    }
};

}  // namespace backend::wire
