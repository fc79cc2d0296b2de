/*
 * Turns untrusted text from requests, command lines and seeding files into checked values. Bad
 * input ends in an HttpError with status 400 whose message names the culprit, except in
 * WholeNumber and Option, which return an empty optional and leave the decision to the caller. A
 * handler typically parses its body with JsonBody, rejects strangers with OnlyMembers and then
 * reads members one at a time. The functions keep no state between calls.
 */
#include "devserver/services/ServiceKit.h"

#include <charconv>
#include <ctime>
#include <fstream>
#include <sstream>

namespace devserver::kit {

Json JsonBody(const Call& call, JsonKind kind) {
    call.RequireContentType(kJsonType);
    // With exceptions switched off, a syntax error comes back as a discarded value, which the next
    // line turns into a 400.
    Json body = Json::parse(call.req.body, nullptr, false);
    if (body.is_discarded()) throw HttpError(400, "the body is not JSON");
    if (kind == JsonKind::Object && !body.is_object()) throw HttpError(400, "the body must be a JSON object");
    if (kind == JsonKind::Array && !body.is_array()) throw HttpError(400, "the body must be a JSON array");
    return body;
}

void ReplyText(Call& call, const std::string& text, int status) {
    call.ReplyBytes(text, "text/plain; charset=utf-8", status);
}

void ReplyEmpty(Call& call) {
    call.ReplyBytes("", kJsonType, 200);
}

// The fallback covers only an absent optional member. One that is present with another type, null
// included, is refused even when it is optional.
std::string StringMember(const Json& object, const char* name, const std::string& where, bool required,
                         const std::string& fallback) {
    auto it = object.find(name);
    if (it == object.end()) {
        if (required) throw HttpError(400, where + " needs the member \"" + name + "\"");
        return fallback;
    }
    if (!it->is_string()) throw HttpError(400, where + " member \"" + name + "\" must be a string");
    return it->get<std::string>();
}

int64_t IntegerMember(const Json& object, const char* name, const std::string& where, bool required,
                      int64_t fallback) {
    auto it = object.find(name);
    if (it == object.end()) {
        if (required) throw HttpError(400, where + " needs the member \"" + name + "\"");
        return fallback;
    }
    // The parser keeps non-negative integers as unsigned, so values above INT64_MAX must be caught
    // before the conversion: 9223372036854775807 passes, 9223372036854775808 does not. A number
    // written as 5.0 is a float and is refused too.
    if (!it->is_number_integer() || (it->is_number_unsigned() && it->get<uint64_t>() > INT64_MAX))
        throw HttpError(400, where + " member \"" + name + "\" must be an integer");
    return it->get<int64_t>();
}

void OnlyMembers(const Json& object, const std::vector<std::string>& names, const std::string& where) {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const std::string& n : names) known = known || n == key;
        if (!known) throw HttpError(400, where + " has an unknown member \"" + key + "\"");
    }
}

// from_chars takes a leading "-" but no "+", so a plus is skipped by hand. The whole text must be
// consumed: "+12" gives 12, while "12a", " 12", an empty text and a number too big for 64 bits
// give nullopt.
std::optional<int64_t> WholeNumber(const std::string& text) {
    int64_t v = 0;
    const char* begin = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
    auto [end, ec] = std::from_chars(begin, text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

Json ReadJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw HttpError(400, "cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    // An empty file also ends up here as a parse failure and is reported as not being JSON.
    Json doc = Json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) throw HttpError(400, path + " is not JSON");
    return doc;
}

int64_t TimeArgument(const std::string& text, const Clock& clock) {
    // Signed texts must be handled first, because WholeNumber would accept them as tick counts.
    // "+60" means now plus 600,000,000 ticks, whereas "60" is tick 60 itself.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        auto seconds = WholeNumber(text);
        if (!seconds) throw HttpError(400, "'" + text + "' is not +SECONDS or -SECONDS");
        return clock.NowTicks() + *seconds * kTicksPerSecond;
    }
    if (auto ticks = WholeNumber(text)) return *ticks;
    std::tm tm{};
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char zone = 0;
    // All seven conversions must succeed, so a date without a time or without the closing Z is
    // refused. Second 60 is let through for leap seconds, and timegm carries it into the next
    // minute.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second,
                    &zone) != 7 ||
        zone != 'Z' || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 60)
        throw HttpError(400, "'" + text + "' is not a time (2027-01-31T12:00:00Z, +SECONDS or ticks)");
    // tm counts years from 1900 and months from 0, so January 2027 becomes 127 and 0.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC; mktime would apply the machine's time zone.
    int64_t unix = static_cast<int64_t>(::timegm(&tm));
    return Clock::kUnixEpochTicks + unix * kTicksPerSecond;
}

// The first match wins when an option was given twice. An empty value is still a value, distinct
// from nullopt.
std::optional<std::string> CommandArgs::Option(const std::string& name) const {
    for (const auto& [key, value] : options)
        if (key == name) return value;
    return std::nullopt;
}

// With "end" known, the words f.json --end +60 give the positional f.json and the option end =
// "+60".
CommandArgs ParseCommandArgs(const std::vector<std::string>& args, const std::vector<std::string>& known) {
    CommandArgs out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            out.positional.push_back(a);
            continue;
        }
        std::string name = a.substr(2);
        bool ok = false;
        for (const std::string& k : known) ok = ok || k == name;
        if (!ok) throw HttpError(400, "unknown option " + a);
        if (i + 1 >= args.size()) throw HttpError(400, a + " needs a value");
        // The next word is taken as the value whatever it looks like, even with leading dashes,
        // and ++i keeps the loop from reading it again.
        out.options.emplace_back(name, args[++i]);
    }
    return out;
}

}  // namespace devserver::kit
