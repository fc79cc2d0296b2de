// Helpers the game-service groups share: strict JSON bodies, plain-text answers, numbers and times
// from the command line, and the files the seeding commands read.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "devserver/Http.h"

namespace devserver::kit {

using Json = nlohmann::ordered_json;

// The body as JSON (Content-Type application/json); 400 when it is not JSON or not of `kind`.
enum class JsonKind { Object, Array, Any };
Json JsonBody(const Call& call, JsonKind kind);
// Plain text ("1" for a confirmation, a number, a code).
void ReplyText(Call& call, const std::string& text, int status = 200);
// An answer with no body (200).
void ReplyEmpty(Call& call);

// A member of an object that must have this type; `where` names the object in the message.
std::string StringMember(const Json& object, const char* name, const std::string& where, bool required,
                         const std::string& fallback = "");
int64_t IntegerMember(const Json& object, const char* name, const std::string& where, bool required,
                      int64_t fallback = 0);
// 400 for members of `object` not in `names`.
void OnlyMembers(const Json& object, const std::vector<std::string>& names, const std::string& where);

std::optional<int64_t> WholeNumber(const std::string& text);
// A JSON file of a seeding command; 400 naming the file when it cannot be read or parsed.
Json ReadJsonFile(const std::string& path);
// A time on the command line or in a seeding file: an ISO 8601 UTC text ("2027-01-31T12:00:00Z"),
// "+S" or "-S" seconds from now on the server's clock, or a tick count. In ticks.
int64_t TimeArgument(const std::string& text, const Clock& clock);
// "--name value" options of a command (after the positional words); 400 for an unknown one.
struct CommandArgs {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    std::optional<std::string> Option(const std::string& name) const;
};
CommandArgs ParseCommandArgs(const std::vector<std::string>& args, const std::vector<std::string>& known);

// Seconds of a tick count since 0001-01-01 (the wire's time unit).
inline constexpr int64_t kTicksPerSecond = 10'000'000;

}  // namespace devserver::kit
