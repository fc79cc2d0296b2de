/*
 * Holds the byte-level rules for putting text into URLs and reading it back out of links and
 * answers. The two escapers share IsUnreserved and AppendEscaped, and QueryParameter builds on
 * QueryOf and UrlDecode. Nothing here throws on malformed text: stray percent signs are kept or
 * escaped, and the lookups and number parsers return nullopt.
 */
#include "backend/services/ServiceText.h"

#include <cctype>
#include <charconv>
#include <climits>

namespace backend::services {

namespace {

// Takes an unsigned char because isalnum is undefined for negative values, which a plain char may
// hold for bytes above 127.
bool IsUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~';
}

// Returns -1 for a character that is no hex digit, so callers test for >= 0 before they use the
// value.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The high four bits come first: "/" is 0x2F, so it becomes "%2F".
void AppendEscaped(std::string& out, unsigned char c) {
    static const char* hex = "0123456789ABCDEF";
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 15];
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace

std::string EscapeUrlPart(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (IsUnreserved(c))
            out += static_cast<char>(c);
        else
            AppendEscaped(out, c);
    }
    return out;
}

std::string EscapeKeepingEscapes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // Only the percent sign is copied here; its two digits follow in the next rounds as
        // unreserved characters. "%2F/" becomes "%2F%2F", and "100%" becomes "100%25".
        if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0)
            out += '%';
        else if (IsUnreserved(c))
            out += static_cast<char>(c);
        else
            AppendEscaped(out, c);
    }
    return out;
}

std::string UrlDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            // Skips the two digits just used. Decoded output is not scanned again, so "%2541"
            // gives "%41" and not "A".
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string QueryOf(const std::string& link) {
    std::size_t q = link.find('?');
    if (q == std::string::npos) return {};
    // The search starts at the "?", so in "x?a=1#b" q is 1, end is 5 and the result is the 3
    // characters "a=1".
    std::size_t end = link.find('#', q);
    return link.substr(q + 1, end == std::string::npos ? std::string::npos : end - q - 1);
}

// Splits at "&" and "=" before decoding, so an escaped separator stays inside its value: "b=x%26y"
// gives "x&y". The first match wins among duplicates, and a name without "=" gives an empty
// string, not nullopt.
std::optional<std::string> QueryParameter(const std::string& link, const std::string& name) {
    std::string query = QueryOf(link);
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(start, end - start);
        std::size_t eq = pair.find('=');
        std::string key = UrlDecode(pair.substr(0, eq));
        if (key == name) return eq == std::string::npos ? std::string() : UrlDecode(pair.substr(eq + 1));
        // When the last pair is done, end equals the query size, so start moves past it and the
        // loop ends.
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<long long> ParseInteger(const std::string& text, bool allowSpace) {
    std::size_t begin = 0, end = text.size();
    if (allowSpace) {
        while (begin < end && IsSpace(text[begin])) ++begin;
        while (end > begin && IsSpace(text[end - 1])) --end;
    }
    // "+5" reads as 5; "+-5" is no number.
    if (begin < end && text[begin] == '+') {
        // from_chars accepts a leading minus but no plus, so the plus is stepped over by hand.
        ++begin;
        if (begin == end || !std::isdigit(static_cast<unsigned char>(text[begin]))) return std::nullopt;
    }
    if (begin == end) return std::nullopt;
    long long value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, value);
    // The pointer test rejects trailing text such as "12a"; the error code covers text without
    // digits and values beyond long long.
    if (ec != std::errc() || ptr != text.data() + end) return std::nullopt;
    return value;
}

std::optional<int> ParseInt(const std::string& text, bool allowSpace) {
    auto value = ParseInteger(text, allowSpace);
    // The range is tested on the long long, before the cast could change the value: 3000000000
    // gives nullopt.
    if (!value || *value < INT_MIN || *value > INT_MAX) return std::nullopt;
    return static_cast<int>(*value);
}

}  // namespace backend::services
