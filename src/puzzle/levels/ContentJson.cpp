/*
 * Writes a JSON value as text by trying the one-line form first and opening it up only when that
 * is too long. Write gets the one-line form from Compact; on a miss it puts each child on its own
 * line and calls itself, so the choice is made afresh at each depth. Object keys keep their
 * insertion order because the value is an ordered_json.
 */
#include "puzzle/levels/ContentJson.h"

namespace {

using Json = nlohmann::ordered_json;

std::string Compact(const Json& v) {
    if (v.is_object()) {
        if (v.empty()) return "{}";
        std::string out = "{";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            out += Json(it.key()).dump() + ": " + Compact(it.value());
        }
        return out + "}";
    }
    if (v.is_array()) {
        if (v.empty()) return "[]";
        std::string out = "[";
        bool first = true;
        for (const Json& e : v) {
            if (!first) out += ", ";
            first = false;
            out += Compact(e);
        }
        return out + "]";
    }
    return v.dump();
}

// `used` is what already stands on the line before the value (indentation plus a key).
void Write(const Json& v, int indent, int used, int width, std::string& out) {
    std::string compact = Compact(v);
    // The extra 1 leaves room for a comma after the value. With width 110 and 4 bytes used, a
    // 105-byte form just fits and a 106-byte one is split. Scalars and empty containers cannot be
    // split, so they are written whatever their length.
    if (!v.is_structured() || v.empty() || used + static_cast<int>(compact.size()) + 1 <= width) {
        out += compact;
        return;
    }
    const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    const bool object = v.is_object();
    out += object ? "{\n" : "[\n";
    std::size_t i = 0;
    for (auto it = v.begin(); it != v.end(); ++it, ++i) {
        out += pad;
        int lineUsed = indent + 2;
        if (object) {
            // dump() quotes and escapes the key. Only objects have iterator keys, hence the test
            // above.
            std::string key = Json(it.key()).dump() + ": ";
            out += key;
            lineUsed += static_cast<int>(key.size());
        }
        Write(it.value(), indent + 2, lineUsed, width, out);
        if (i + 1 < v.size()) out += ",";
        out += "\n";
    }
    out += std::string(static_cast<std::size_t>(indent), ' ') + (object ? "}" : "]");
}

}  // namespace

std::string FormatContentJson(const nlohmann::ordered_json& value, int lineWidth) {
    std::string out;
    Write(value, 0, 0, lineWidth, out);
    out += "\n";
    return out;
}
