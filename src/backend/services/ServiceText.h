// Small text rules the backend services share: how an argument goes into a URL, how the servers'
// text answers are read.
//
// Values that come from outside the game (ids the server handed out, codes and links the player
// typed or tapped) are escaped before they go into a path or a query, so that no value can change
// which endpoint or which parameters a request names; a plain value (letters, digits, "-", "_",
// ".", "~") goes in unchanged.
#pragma once

#include <optional>
#include <string>

namespace backend::services {

// Every byte but the unreserved ones as %XX (upper-case hex).
std::string EscapeUrlPart(const std::string& text);
// The same, except that escapes already in the text ("%" and two hex digits) are kept as they are:
// for texts that may arrive encoded already (install referrers).
std::string EscapeKeepingEscapes(const std::string& text);
// %XX decoded and "+" read as a space; a "%" without two hex digits stays as it is.
std::string UrlDecode(const std::string& text);
// The value of query parameter `name` of a link (decoded), or nullopt when the link has none.
std::optional<std::string> QueryParameter(const std::string& link, const std::string& name);
// The link's query without the leading "?" (and without a "#fragment"); "" when there is none.
std::string QueryOf(const std::string& link);

// A whole decimal integer, optionally signed; white space around it only when `allowSpace`.
std::optional<long long> ParseInteger(const std::string& text, bool allowSpace = false);
// An integer that fits an int.
std::optional<int> ParseInt(const std::string& text, bool allowSpace = false);

// Joined with ",".
template <class List, class Name>
std::string JoinNames(const List& items, Name name) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ',';
        out += name(item);
    }
    return out;
}

}  // namespace backend::services
