/*
 * Registers one script command that turns its words into a jump of the fake clock's device time,
 * either to a given local time or by a signed number of seconds. The clock is touched only after
 * all arguments have been checked, so a command that returns an error has moved nothing.
 */
#include "platform/headless/ClockCommands.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/script/Script.h"

namespace platform {

namespace {

constexpr const char* kUsage = "clock SET \"yyyy-MM-dd HH:mm:ss\" | clock ADVANCE SECONDS";

std::string Upper(std::string s) {
    // The parameter is an `unsigned char` because `toupper` is undefined for the negative values a
    // plain `char` can hold.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

void RegisterClockCommands(std::weak_ptr<engine::FakeClock> weak) {
    using engine::ScriptResult;
    engine::ScriptCommands::Register(
        "clock", kUsage, [weak](engine::ScriptHost&, const engine::ScriptLine& line) {
            std::shared_ptr<engine::FakeClock> clock = weak.lock();
            if (!clock) return ScriptResult::Error("clock: this run has no virtual clock");
            // Both verbs need a third entry after the command word and the verb; this check is
            // what allows `args[1]` and `args[2]` to be read below.
            if (line.args.size() < 3) return ScriptResult::Error(std::string("usage: ") + kUsage);
            std::string verb = Upper(line.args[1]);
            if (verb == "SET") {
                // The date and time may be one quoted word or two plain ones.
                std::string text = line.args[2];
                if (line.args.size() == 4) text += " " + line.args[3];
                if (line.args.size() > 4) return ScriptResult::Error(std::string("usage: ") + kUsage);
                auto when = engine::DateTime::Parse(text);
                if (!when)
                    return ScriptResult::Error("clock SET needs a local time as yyyy-MM-dd HH:mm:ss, not '" +
                                               text + "'");
                clock->SetDeviceClock(*when);
                return ScriptResult::Ok();
            }
            if (verb == "ADVANCE") {
                double seconds = 0;
                // `clock ADVANCE 3600` moves an hour forward. Exactly one argument is accepted, so
                // `ADVANCE 1 hour` is refused and not taken as one second.
                if (line.args.size() != 3 || !engine::ParseNumber(line.args[2], seconds))
                    return ScriptResult::Error(
                        "clock ADVANCE needs a number of seconds (negative moves it back)");
                clock->MoveDeviceClock(engine::TimeSpan::FromSeconds(seconds));
                return ScriptResult::Ok();
            }
            return ScriptResult::Error("clock: unknown verb '" + line.args[1] + "' (" + kUsage + ")");
        });
}

}  // namespace platform
