/*
 * Turns a login body, MessagePack or JSON, into a LoginInfo and writes login and error answers
 * back out. Both readers walk the same thirteen fields by index, pass each value to the Assign
 * overload for its kind, and finish in the shared CheckLogin, so the two forms obey the same rules
 * on content. Bad input is reported by throwing HttpError 400, with the field's number and name
 * where one field is to blame, so a partly filled LoginInfo is not returned.
 */
#include "devserver/Wire.h"

#include <msgpack.hpp>

#include <climits>

#include "devserver/HttpError.h"

namespace devserver {

namespace {

// The index is the field's place in the MessagePack array and the text its JSON member name.
// IsIntField and both Assign overloads use the same numbers, so a change of order must be made in
// all of them.
const char* kLoginFields[LoginInfo::kElements] = {
    "appId",         "deviceId",       "version",         "os",         "pkName",
    "sdkVersion",    "deviceName",     "deviceModel",     "deviceType", "operatingSystemFamily",
    "processorType", "processorCount", "systemMemorySize"};

// os, processorCount and systemMemorySize; a key listed here must go to the integer Assign, as the
// text one has no target for it.
bool IsIntField(int key) {
    return key == 3 || key == 11 || key == 12;
}

const char* TypeName(msgpack::type::object_type t) {
    switch (t) {
        case msgpack::type::NIL:
            return "nil";
        case msgpack::type::BOOLEAN:
            return "a boolean";
        case msgpack::type::POSITIVE_INTEGER:
        case msgpack::type::NEGATIVE_INTEGER:
            return "an integer";
        case msgpack::type::FLOAT32:
        case msgpack::type::FLOAT64:
            return "a float";
        case msgpack::type::STR:
            return "a string";
        case msgpack::type::BIN:
            return "binary";
        case msgpack::type::ARRAY:
            return "an array";
        case msgpack::type::MAP:
            return "a map";
        case msgpack::type::EXT:
            return "an extension";
    }
    return "unknown";
}

std::string Field(int key) {
    return "LoginInfo[" + std::to_string(key) + "] " + kLoginFields[key];
}

// Reads one MessagePack value that must fill the whole body, in its shortest encoding.
msgpack::object_handle UnpackStrict(std::string_view body, const std::string& what) {
    if (body.empty()) throw HttpError(400, what + ": the body is empty");
    // Bounds keep a hostile count ("an array of 4 billion") from reserving memory up front.
    msgpack::unpack_limit limit(/*array*/ 1024, /*map*/ 1024, /*str*/ 1 << 20, /*bin*/ 1 << 20,
                                /*ext*/ 1 << 20,
                                /*depth*/ 16);
    msgpack::object_handle handle;
    size_t offset = 0;
    try {
        handle = msgpack::unpack(body.data(), body.size(), offset, nullptr, nullptr, limit);
    } catch (const std::exception& e) {
        throw HttpError(400, what + ": the body is not valid MessagePack (" + e.what() + ")");
    }
    if (offset != body.size())
        throw HttpError(400, what + ": " + std::to_string(body.size() - offset) + " bytes follow the record");
    // Packing the value again picks the shortest form, so a difference shows that a longer one was
    // sent: 5 is the single byte 05, and a body that spells it cc 05 comes back as 05 and is
    // refused.
    msgpack::sbuffer again;
    msgpack::pack(again, handle.get());
    if (std::string_view(again.data(), again.size()) != body)
        throw HttpError(400, what + ": the body does not use the shortest MessagePack encodings");
    return handle;
}

// The upper bound is 2147483647 for the three fields; only the lower one varies. A processorCount
// of -1 is refused with "outside 0..2147483647".
int64_t IntInRange(int64_t v, int64_t low, const std::string& field) {
    if (v < low || v > INT32_MAX)
        throw HttpError(400, field + " is " + std::to_string(v) + ", outside " + std::to_string(low) + ".." +
                                 std::to_string(INT32_MAX));
    return v;
}

void CheckLogin(const LoginInfo& info) {
    if (info.appId.empty()) throw HttpError(400, "missing app id (LoginInfo[0] appId is empty)");
    // An appId of blanks alone is caught here too: find_first_not_of returns npos, which is not 0.
    // For "ab " the last non-blank is at 1 while size - 1 is 2.
    if (info.appId.find_first_not_of(" \t\r\n") != 0 ||
        info.appId.find_last_not_of(" \t\r\n") != info.appId.size() - 1)
        throw HttpError(400, "LoginInfo[0] appId has blanks around it");
    if (info.deviceId.empty()) throw HttpError(400, "missing device id (LoginInfo[1] deviceId is empty)");
    if (info.version.empty()) throw HttpError(400, "missing version (LoginInfo[2] version is empty)");
    if (info.os < 1 || info.os > 3)
        throw HttpError(400, "LoginInfo[3] os is " + std::to_string(info.os) + ", not 1, 2 or 3");
}

// The table maps a key to its member, with nullptr at the integer keys 3, 11 and 12. Calling this
// with one of those would write through a null pointer, so callers test IsIntField first.
void Assign(LoginInfo& info, int key, std::string text) {
    std::string* fields[LoginInfo::kElements] = {&info.appId,
                                                 &info.deviceId,
                                                 &info.version,
                                                 nullptr,
                                                 &info.pkName,
                                                 &info.sdkVersion,
                                                 &info.deviceName,
                                                 &info.deviceModel,
                                                 &info.deviceType,
                                                 &info.operatingSystemFamily,
                                                 &info.processorType,
                                                 nullptr,
                                                 nullptr};
    *fields[key] = std::move(text);
}

void Assign(LoginInfo& info, int key, int64_t v) {
    // Any 32-bit value passes for os here; CheckLogin then narrows it to 1..3, so 7 gets the
    // message that names the allowed values.
    if (key == 3) info.os = IntInRange(v, INT32_MIN, Field(key));
    if (key == 11) info.processorCount = IntInRange(v, 0, Field(key));
    if (key == 12) info.systemMemorySize = IntInRange(v, 0, Field(key));
}

}  // namespace

// Takes the length from the lead byte, gathers six bits from each following byte, then checks the
// code point. E2 82 AC goes 2, 82, 20AC (hex) and passes; C0 80 decodes to 0, which one byte could
// hold, and fails. An empty text is valid.
bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte, so a text cut short is refused
        // before the loop below could read past its end.
        if (i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

LoginInfo LoginInfo::FromMsgPack(std::string_view body) {
    msgpack::object_handle handle = UnpackStrict(body, "LoginInfo");
    // root lives in memory owned by handle, so handle must stay until the values are copied into
    // info.
    const msgpack::object& root = handle.get();
    if (root.type != msgpack::type::ARRAY)
        throw HttpError(400, std::string("LoginInfo must be a MessagePack array of 13 elements, not ") +
                                 TypeName(root.type));
    if (root.via.array.size != kElements)
        throw HttpError(400, "LoginInfo must be a MessagePack array of 13 elements, not " +
                                 std::to_string(root.via.array.size));
    LoginInfo info;
    for (int key = 0; key < kElements; ++key) {
        const msgpack::object& e = root.via.array.ptr[key];
        if (IsIntField(key)) {
            if (e.type == msgpack::type::POSITIVE_INTEGER) {
                // Tested before the cast, which would turn a larger value negative.
                if (e.via.u64 > static_cast<uint64_t>(INT64_MAX))
                    throw HttpError(400, Field(key) + " is out of range");
                Assign(info, key, static_cast<int64_t>(e.via.u64));
            } else if (e.type == msgpack::type::NEGATIVE_INTEGER) {
                Assign(info, key, e.via.i64);
            } else {
                throw HttpError(400, Field(key) + " must be an integer, not " + TypeName(e.type));
            }
        } else if (e.type == msgpack::type::STR) {
            // MessagePack does not enforce the encoding of its strings, so it is checked here; the
            // JSON parser refuses bad UTF-8 by itself.
            std::string text(e.via.str.ptr, e.via.str.size);
            if (!IsValidUtf8(text)) throw HttpError(400, Field(key) + " is not UTF-8 text");
            Assign(info, key, std::move(text));
        } else if (e.type != msgpack::type::NIL) {  // nil is an absent string
            throw HttpError(400, Field(key) + " must be a string or nil, not " + TypeName(e.type));
        }
    }
    CheckLogin(info);
    return info;
}

// Stricter than the array form on absence: all thirteen members must be there, and null is refused
// where nil would leave the field as it was.
LoginInfo LoginInfo::FromJson(std::string_view body) {
    nlohmann::json doc = nlohmann::json::parse(body, nullptr, /*allow_exceptions*/ false);
    if (doc.is_discarded()) throw HttpError(400, "LoginInfo: the body is not valid JSON");
    if (!doc.is_object()) throw HttpError(400, "LoginInfo must be a JSON object");
    // Unknown names are looked for first, so a misspelt member is reported by its wrong name
    // rather than as a missing field.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        bool known = false;
        for (const char* name : kLoginFields) known = known || it.key() == name;
        if (!known) throw HttpError(400, "LoginInfo has an unknown member \"" + it.key() + "\"");
    }
    LoginInfo info;
    for (int key = 0; key < kElements; ++key) {
        auto it = doc.find(kLoginFields[key]);
        if (it == doc.end()) throw HttpError(400, Field(key) + " is missing");
        if (IsIntField(key)) {
            // is_number_integer is also true for unsigned numbers, so this test comes first to
            // keep values above INT64_MAX from being read as signed. 4.0 is a float to the parser
            // and is refused.
            if (it->is_number_unsigned()) {
                if (it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
                    throw HttpError(400, Field(key) + " is out of range");
                Assign(info, key, static_cast<int64_t>(it->get<uint64_t>()));
            } else if (it->is_number_integer()) {
                Assign(info, key, it->get<int64_t>());
            } else {
                throw HttpError(400, Field(key) + " must be an integer, not " + std::string(it->type_name()));
            }
        } else if (it->is_string()) {
            Assign(info, key, it->get<std::string>());
        } else {
            throw HttpError(400, Field(key) + " must be a string, not " + std::string(it->type_name()));
        }
    }
    CheckLogin(info);
    return info;
}

nlohmann::ordered_json LoginInfo::ToJson() const {
    return nlohmann::ordered_json{{"appId", appId},
                                  {"deviceId", deviceId},
                                  {"version", version},
                                  {"os", os},
                                  {"pkName", pkName},
                                  {"sdkVersion", sdkVersion},
                                  {"deviceName", deviceName},
                                  {"deviceModel", deviceModel},
                                  {"deviceType", deviceType},
                                  {"operatingSystemFamily", operatingSystemFamily},
                                  {"processorType", processorType},
                                  {"processorCount", processorCount},
                                  {"systemMemorySize", systemMemorySize}};
}

// The array has no names, so a reader knows a value by its place alone: the order is part of the
// format, and the 9 must equal the number of pack calls that follow.
std::string LoginResponse::ToMsgPack() const {
    msgpack::sbuffer out;
    msgpack::packer<msgpack::sbuffer> pk(out);
    pk.pack_array(9);
    pk.pack(accessToken);
    pk.pack(utcTime);
    pk.pack(userId);
    pk.pack(logBatchSize);
    pk.pack(delayTimeSendScore);
    pk.pack(delaySendTimePlay);
    pk.pack(isTest);
    pk.pack(isNew);
    pk.pack(allowTracking);
    return std::string(out.data(), out.size());
}

nlohmann::ordered_json LoginResponse::ToJson() const {
    return nlohmann::ordered_json{{"accessToken", accessToken},
                                  {"utcTime", utcTime},
                                  {"userId", userId},
                                  {"logBatchSize", logBatchSize},
                                  {"delayTimeSendScore", delayTimeSendScore},
                                  {"delaySendTimePlay", delaySendTimePlay},
                                  {"isTest", isTest},
                                  {"isNew", isNew},
                                  {"allowTracking", allowTracking}};
}

// Dispatch and Control in Server.cpp build their error answers with this, repeating the HTTP
// status in the body.
nlohmann::ordered_json ErrorMessageJson(int status, const std::string& message) {
    return nlohmann::ordered_json{{"StatusCode", status}, {"Message", message}};
}

}  // namespace devserver
